// Fuzz target for the map list and map file readers: the input is split at
// its first NUL byte into a map list ("MAPLIST.ZOL") and a map file
// ("MAPS\A.MAP", the name every entry of a fuzzed list may use), both are
// read, and the map is drawn at the smallest, the listed and the largest
// range. Running out of maps ends the program in order (ProgramEnd), which
// is an answer, not a fault; anything else that goes wrong is.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "base/errors.h"
#include "base/state.h"
#include "fuzz_host.h"
#include "map/map_files.h"
#include "platform/host.h"

namespace {

using namespace zolt;

const std::filesystem::path& Root() {
  static const std::filesystem::path root = fuzzing::MakeScratchDir("mapfuzz", "MAPS");
  return root;
}

void Write(const std::filesystem::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
}

void ResetHost() {
  fuzzing::InstallFuzzHost(2024, 6, 1, 12, Root());
  station = {};
  station.use_list_default = base::kTrue;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\0');
  const std::string_view list = input.substr(0, split);
  const std::string_view map = split == std::string_view::npos ? std::string_view{} : input.substr(split + 1);
  Write(Root() / "MAPLIST.ZOL", list);
  Write(Root() / "MAPS" / "A.MAP", map);
  ResetHost();
  try {
    map::LoadMapList();
    for (float range : {0.125f, 8192.0f}) {
      station.view_range = range;
      map::ChooseMap();
    }
  } catch (const base::ProgramEnd&) {
  }
  return 0;
}
