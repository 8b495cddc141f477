// Fuzz target for the backup reader: the input is a backup file in "BAKS",
// loaded into lists that already hold stations, replacing them when its
// first byte is even and appending otherwise. Every count stays inside its
// table, and the lists it leaves save and load again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/errors.h"
#include "core/state.h"
#include "files/backup.h"
#include "files/file_lines.h"
#include "platform/host.h"

namespace {

using namespace zolt;

class FuzzDriver : public platform::Driver {
 public:
  explicit FuzzDriver(platform::VirtualTimeSource& time) : time_(time) {}
  void Idle(double max_wait_s) override { time_.Advance(max_wait_s); }
  void Sleep(double seconds) override { time_.Advance(seconds); }

 private:
  platform::VirtualTimeSource& time_;
};

const std::filesystem::path& Root() {
  static const std::filesystem::path root = [] {
    auto path = std::filesystem::temp_directory_path() / ("zolt-backupfuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path / "BAKS");
    return path;
  }();
  return root;
}

void ResetHost() {
  auto& h = platform::host();
  platform::ClockReading start;
  start.year = 2026;
  start.month = 12;
  start.day = 22;
  start.hour = 14;
  auto source = std::make_unique<platform::VirtualTimeSource>(start);
  auto& time = *source;
  h.clock = std::make_unique<platform::Clock>(std::move(source));
  h.driver = std::make_unique<FuzzDriver>(time);
  h.ega.SetMode(platform::DisplayMode::kEga);
  h.ega.SetTextRows(25);
  h.dir = std::make_unique<platform::StationDir>(Root());
  auto& s = core::station;
  s = {};
  s.quiet_on = core::kTrue;
  s.latest_list[0].Assign("N0ZLT     221405 @221405/ZOLT 6.5 on line.");
  for (int i = 1; i <= 3; ++i) {
    s.posit_list[i].Assign("K" + std::to_string(i) + "OLD      221405 !******/3858.40N/07629.80W-");
    s.latest_list[i].Assign("K" + std::to_string(i) + "OLD      221405 old");
    s.all_list[i].Assign("K" + std::to_string(i) + "OLD      221405 old");
  }
  s.posit_count = s.latest_count = s.all_count = 3;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

bool Within(float count, int top) { return count >= 0 && count <= static_cast<float>(top); }

void CheckCounts() {
  const auto& s = core::station;
  Check(Within(s.posit_count, core::kPositCapacity));
  Check(Within(s.latest_count, core::kLatestCapacity));
  Check(Within(s.all_count, core::kAllCapacity));
  Check(Within(s.out_msg_count, 8));
  Check(Within(s.traffic_count, 22));
  Check(Within(s.mail_ring_index, core::kMailRingSlots));
  Check(Within(s.hour_index, core::kHourColumns - 1));
  Check(s.view_range > 0);
}

void Load(const std::string& dos_name, bool replace) {
  files::BackupReader reader(replace);
  files::ReadLines(dos_name, [&](const std::string& line) {
    reader.Take(line);
    return true;
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResetHost();
  std::ofstream(Root() / "BAKS" / "FUZZ.BK", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  const bool replace = size == 0 || data[0] % 2 == 0;
  try {
    Load("BAKS\\FUZZ.BK", replace);
    CheckCounts();
    files::SaveQuitBackup();
    Load("BAKS\\BACKUP.BK", true);
    CheckCounts();
  } catch (const core::ProgramEnd&) {
    std::abort();  // loading a backup never ends the program
  }
  return 0;
}
