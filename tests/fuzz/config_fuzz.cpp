// Fuzz target for the configuration reader: the input is the configuration
// file "\CFIG63A.ZOL" as start-up reads it. Whatever it holds, it is either
// taken as missing (no callsign on its first line) or the settings that later
// arithmetic relies on stay usable, and the settings read write out again as
// lines that read back without harm.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>

#include "base/errors.h"
#include "base/state.h"
#include "files/config_file.h"
#include "fuzz_host.h"
#include "platform/host.h"

namespace {

using namespace zolt;

const std::filesystem::path& Root() {
  static const std::filesystem::path root = fuzzing::MakeScratchDir("configfuzz");
  return root;
}

void ResetHost() {
  fuzzing::InstallFuzzHost(2026, 12, 22, 14, Root());
  base::station = {};
  base::station.quiet_on = base::kTrue;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

// The settings whose bad values would break later arithmetic.
void CheckUsable() {
  const auto& s = base::station;
  Check(s.view_range > 0 && std::isfinite(s.view_range));
  Check(std::fabs(s.time_zone) < 24);
  Check(s.cw_speed > 0 && std::isfinite(s.cw_speed));
  for (const base::ViewKey& v : s.view_keys)
    Check(std::isfinite(v.lat) && std::isfinite(v.lon) && v.range >= 0);
  Check(s.my_call.size() == 9);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResetHost();
  std::ofstream(Root() / "CFIG63A.ZOL", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  try {
    files::ReadConfig();
    // A file with no callsign on its first line is taken as missing: the
    // first-run questions follow and nothing of it was applied.
    if (base::station.error_code == zolt::platform::file_error::kNotFound) return 0;
    Check(base::station.error_code == 0);
    CheckUsable();
    Check(files::ConfigLines().size() == static_cast<size_t>(files::kConfigLineCount));
    Check(files::WriteConfig() == 0);
    base::station = {};
    files::ReadConfig();
    CheckUsable();
  } catch (const base::ProgramEnd&) {
    std::abort();  // reading a configuration never ends the program
  }
  return 0;
}
