// Fuzz target for plotting received stations: each line is received as
// the radio would hand it over, and the position record its decoder leaves
// is plotted on the map; the line itself is also plotted as a record, so
// that every column of a record can hold anything. The first input byte
// chooses the plot settings (plot mode, headings, dead reckoning, fading,
// labels, the DF signal level and the view's range). Every input starts
// from the same station, so a run is repeatable.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/number.h"
#include "base/state.h"
#include "decode/receive.h"
#include "fuzz_host.h"
#include "map/plot.h"
#include "map/symbols.h"

namespace {

using namespace zolt;

constexpr std::size_t kMostLines = 32;

void SetUpHostOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  fuzzing::InstallFuzzHost(platform::ClockReading{2024, 3, 14, 10, 20, 0, 0.0},
                           fuzzing::MakeScratchDir("plot-fuzz"));
  map::FillGlyphTable();
}

const base::State& BaseStation() {
  static const base::State base = [] {
    fuzzing::StartFreshStation("@141020/3900.00N/07600.00W-NewUser");
    station.view_lat = 39;
    station.view_long = 76;
    return station;
  }();
  return base;
}

void ResetStation(uint8_t settings) {
  auto& s = station;
  s = BaseStation();
  s.plot_mode = static_cast<float>(settings & 3) == 1 ? -1.0f : static_cast<float>(settings & 3);
  s.feature_headings = base::Flag(settings & 4);
  s.dr_on = base::Flag(settings & 8);
  s.fade_on = base::Flag(settings & 16);
  s.feature_calls = base::Flag(settings & 32);
  s.view_range = (settings & 64) ? 2.0f : 128.0f;
  s.cos_view_lat = 0.777f;
  s.pixels_per_degree = 10000 / s.view_range;
  s.x_scale = 1.3714286f * s.cos_view_lat;
  s.vertical_ppd = s.pixels_per_degree;
  base::Randomize(1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  SetUpHostOnce();
  if (size == 0) return 0;
  ResetStation(data[0]);
  const float signal_level = static_cast<float>(data[0] >> 7) * 1e30f + static_cast<float>(data[0] & 15);
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::size_t start = 0;
  for (std::size_t n = 0; n < kMostLines && start <= input.size(); ++n) {
    std::size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    const std::string line = input.substr(start, end - start);
    start = end + 1;
    if (line.rfind("*** CONN", 0) == 0) continue;

    base::Record80 record;
    record.Assign(line);
    map::PlotStation(false, record, 0, "", signal_level, map::UpdateKind::kNormal);

    station.new_posit = base::Record80{};
    decode::ParseHeader(line);
    decode::DoRcvPkt(line);
    map::PlotStation(false, station.new_posit, 0, "", signal_level, map::UpdateKind::kFresh);
    map::PlotStation(true, station.new_posit, 1, "", signal_level, map::UpdateKind::kPrevious);
  }
  return 0;
}
