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

#include "core/errors.h"
#include "core/state.h"
#include "map/map_files.h"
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
    auto path = std::filesystem::temp_directory_path() / ("zolt-mapfuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path / "MAPS");
    return path;
  }();
  return root;
}

void Write(const std::filesystem::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
}

void ResetHost() {
  auto& h = platform::host();
  platform::ClockReading start;
  start.year = 2024;
  start.month = 6;
  start.day = 1;
  start.hour = 12;
  auto source = std::make_unique<platform::VirtualTimeSource>(start);
  auto& time = *source;
  h.clock = std::make_unique<platform::Clock>(std::move(source));
  h.driver = std::make_unique<FuzzDriver>(time);
  h.ega.SetMode(platform::DisplayMode::kEga);
  h.ega.SetTextRows(25);
  h.dir = std::make_unique<platform::StationDir>(Root());
  station = {};
  station.use_list_default = core::kTrue;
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
  } catch (const core::ProgramEnd&) {
  }
  return 0;
}
