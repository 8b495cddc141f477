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

#include "base/errors.h"
#include "base/file_lines.h"
#include "base/state.h"
#include "files/backup.h"
#include "fuzz_host.h"
#include "platform/host.h"

namespace {

using namespace zolt;

const std::filesystem::path& Root() {
  static const std::filesystem::path root = fuzzing::MakeScratchDir("backupfuzz", "BAKS");
  return root;
}

void ResetHost() {
  fuzzing::InstallFuzzHost(2026, 12, 22, 14, Root());
  auto& s = base::station;
  s = {};
  s.quiet_on = base::kTrue;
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
  const auto& s = base::station;
  Check(Within(s.posit_count, base::kPositCapacity));
  Check(Within(s.latest_count, base::kLatestCapacity));
  Check(Within(s.all_count, base::kAllCapacity));
  Check(Within(s.out_msg_count, 8));
  Check(Within(s.traffic_count, 22));
  Check(Within(s.mail_ring_index, base::kMailRingSlots));
  Check(Within(s.hour_index, base::kHourColumns - 1));
  Check(s.view_range > 0);
}

void Load(const std::string& dos_name, bool replace) {
  files::BackupReader reader(replace);
  base::ReadLines(dos_name, [&](const std::string& line) {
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
  } catch (const base::ProgramEnd&) {
    std::abort();  // loading a backup never ends the program
  }
  return 0;
}
