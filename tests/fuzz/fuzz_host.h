// The machine the file-reading fuzz targets run on: a virtual clock whose
// waits pass at once, the EGA at 25 rows, and a scratch station directory of
// this process.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/host.h"

namespace zolt::fuzzing {

class FuzzDriver : public platform::Driver {
 public:
  explicit FuzzDriver(platform::VirtualTimeSource& time) : time_(time) {}
  void Idle(double max_wait_s) override { time_.Advance(max_wait_s); }
  void Sleep(double seconds) override { time_.Advance(seconds); }

 private:
  platform::VirtualTimeSource& time_;
};

// A station directory in the temporary folder, named by `tag` and this
// process, with `folder` made inside it when given.
inline std::filesystem::path MakeScratchDir(const std::string& tag, const std::string& folder = "") {
  auto path = std::filesystem::temp_directory_path() / ("zolt-" + tag + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder.empty() ? path : path / folder);
  return path;
}

// Installs the clock at `start` with its driver, the EGA at 25 rows and the
// station directory `root`.
inline void InstallFuzzHost(int year, int month, int day, int hour, const std::filesystem::path& root) {
  auto& h = platform::host();
  platform::ClockReading start;
  start.year = year;
  start.month = month;
  start.day = day;
  start.hour = hour;
  auto source = std::make_unique<platform::VirtualTimeSource>(start);
  auto& time = *source;
  h.clock = std::make_unique<platform::Clock>(std::move(source));
  h.driver = std::make_unique<FuzzDriver>(time);
  h.ega.SetMode(platform::DisplayMode::kEga);
  h.ega.SetTextRows(25);
  h.dir = std::make_unique<platform::StationDir>(root);
}

}  // namespace zolt::fuzzing
