// The machine the fuzz targets run on: a virtual clock whose waits pass at
// once, the EGA at 25 rows, a speaker that drops its tones (a recording one
// would grow for the whole run), and a station directory.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/state.h"
#include "platform/host.h"
#include "platform/speaker.h"

namespace zolt::fuzzing {

class FuzzDriver : public platform::Driver {
 public:
  explicit FuzzDriver(platform::VirtualTimeSource& time) : time_(time) {}
  // A wait of nothing still moves the clock, so no waiting loop can spin.
  // Nobody types at a fuzzed station: a wait for a key that lasts an hour
  // of virtual time is ended as a user closing the window would end it.
  void Idle(double max_wait_s) override {
    idle_s_ += max_wait_s > 0 ? max_wait_s : 0.01;
    time_.Advance(max_wait_s > 0 ? max_wait_s : 0.01);
    if (idle_s_ > kLongestIdle_s) platform::host().quit_requested = true;
  }
  void Sleep(double seconds) override { time_.Advance(seconds); }

 private:
  static constexpr double kLongestIdle_s = 3600;
  platform::VirtualTimeSource& time_;
  double idle_s_ = 0;
};

// A station directory in the temporary folder, named by `tag` and this
// process, with `folder` made inside it when given.
inline std::filesystem::path MakeScratchDir(const std::string& tag, const std::string& folder = "") {
  auto path = std::filesystem::temp_directory_path() / ("zolt-" + tag + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder.empty() ? path : path / folder);
  return path;
}

// A fresh station as the fuzzed inputs find it: the receipt stamps of
// 14 10:20 and the own station N0CALL, its report `own_report` (what follows
// the stamp in its PositList record) and its beacon text.
inline void StartFreshStation(const std::string& own_report) {
  auto& s = base::station;
  s = {};
  s.stamp_recv = "141020 ";
  s.stamp_posit = "@141020/";
  s.posit_list[0].Assign("N0CALL    141020 " + own_report);
  s.latest_list[0].Assign("N0CALL    141020 @141020/ZOLT 6.5 on line.");
}

class SilentSpeaker : public platform::Speaker {
 public:
  void Play(const platform::Tone&) override {}
};

// Installs the clock at `start` with its driver, the EGA at 25 rows, the
// silent speaker and the station directory `root`.
inline void InstallFuzzHost(const platform::ClockReading& start, const std::filesystem::path& root) {
  auto& h = platform::host();
  auto source = std::make_unique<platform::VirtualTimeSource>(start);
  auto& time = *source;
  h.clock = std::make_unique<platform::Clock>(std::move(source));
  h.driver = std::make_unique<FuzzDriver>(time);
  h.quit_requested = false;
  h.ega.SetMode(platform::DisplayMode::kEga);
  h.ega.SetTextRows(25);
  h.speaker = std::make_unique<SilentSpeaker>();
  h.dir = std::make_unique<platform::StationDir>(root);
}

inline void InstallFuzzHost(int year, int month, int day, int hour, const std::filesystem::path& root) {
  InstallFuzzHost(platform::ClockReading{year, month, day, hour, 0, 0, 0.0}, root);
}

}  // namespace zolt::fuzzing
