// Fuzz target for the weather decoders: each input line as U-II raw data,
// as a record for the alarm test and the readout, and as the information
// field of a packet from a known weather station; then the whole input as
// the weather-service sites file and as an observation file. The first
// byte chooses the rain gauge, the metric readout and the map view. Every
// input starts from the same station, so a run is repeatable.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/number.h"
#include "base/state.h"
#include "decode/nws.h"
#include "decode/receive.h"
#include "decode/station_update.h"
#include "decode/weather.h"
#include "fuzz_host.h"
#include "map/map_files.h"
#include "platform/files.h"
#include "platform/host.h"
#include "screens/weather_pages.h"

namespace {

using namespace zolt;

constexpr std::size_t kMostLines = 64;
constexpr float kGauges[] = {0, 10, 100, 99};
constexpr float kRanges[] = {16, 64, 256, 8192};

std::filesystem::path Root() {
  static const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("zolt-weather-fuzz-" + std::to_string(::getpid()));
  return root;
}

void WriteFile(const std::string& name, const std::string& text) {
  std::ofstream(Root() / name, std::ios::binary) << text;
}

void SetUpHostOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  std::filesystem::create_directories(Root() / "MAPS");
  WriteFile("MAPLIST.ZOL", " 39\n 76\n 64\n 0\nfree text\n* BEGIN *\nA.MAP, 39, 76, 20000\n");
  WriteFile("MAPS/A.MAP",
            "0, origin lat\n0, origin long\n100, units\n0\n0\n0\n7\ntitle line\n 0,0,15\n 10,10\n");
  fuzzing::InstallFuzzHost(platform::ClockReading{2024, 3, 14, 10, 20, 0, 0.0}, Root());
}

const base::State& BaseStation() {
  static const base::State base = [] {
    fuzzing::StartFreshStation("@141020/3900.00N/07600.00W_090/010/T065/U-II(auto)");
    station.posit_list[1].Assign("W3WX      141000 @141000/3910.00N/07630.00W_180/005/T050/U-II(remote)");
    station.posit_count = 1;
    map::LoadMapList();
    return station;
  }();
  return base;
}

void CheckBounds() {
  const auto& s = station;
  const bool counts_ok =
      s.posit_count >= 0 && s.posit_count <= 79 && s.latest_count >= 0 && s.latest_count <= 79;
  const bool slot_ok = s.rain_ten[7] == 9 || (s.rain_ten[7] >= 0 && s.rain_ten[7] <= 5);
  const bool hour_ok = s.rain_hour[26] >= 0 && s.rain_hour[26] <= 23;
  if (!counts_ok || !slot_ok || !hour_ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  SetUpHostOnce();
  if (size == 0) return 0;
  station = BaseStation();
  const uint8_t settings = data[0];
  const float gauge = kGauges[settings & 3];
  station.wx_metric_entry = base::Flag(settings & 4);
  station.view_range = kRanges[(settings >> 3) & 3];
  station.cursor_lat = station.view_lat = 39;
  station.cursor_long = station.view_long = 76;
  base::Randomize(1);

  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::size_t start = 0;
  for (std::size_t n = 0; n < kMostLines && start <= input.size(); ++n) {
    std::size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    const std::string line = input.substr(start, end - start);
    start = end + 1;
    decode::DecodeUII(line, gauge);
    const base::Record80 record(line);
    decode::WxAlarmTest(record);
    screens::ShowWxOf(record);
    station.posit_pending = base::kFalse;
    decode::DoRcvPkt("W3WX>ZOLT:" + line);
    if (base::On(station.posit_pending) && station.found_index > 0) {
      station.update_record = station.new_posit;
      decode::UpdateStation();
    }
    CheckBounds();
  }

  WriteFile("NWSposns.dat", input);
  WriteFile("NWSDATA.TXT", input);
  decode::GetNWSsites();
  CheckBounds();
  platform::host().keyboard.Push("\r");
  decode::LoadWXfile();
  CheckBounds();
  return 0;
}
