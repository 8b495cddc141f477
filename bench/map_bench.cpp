// The cost of the map display: a full ShowMap (3000 vectors, 99 labels, 78
// stations with symbols and callsigns, the cursor readout) and one station
// update (the old position drawn over in the update colour, the new one
// plotted). A 60 Hz frame is 16.7 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/record.h"
#include "base/state.h"
#include "map/map_files.h"
#include "map/plot.h"
#include "platform/host.h"

namespace {

using namespace zolt;

// A wait asked of this driver moves the virtual clock on and returns at once, so no real time is
// spent sleeping inside a measurement.
class BenchDriver : public platform::Driver {
 public:
  explicit BenchDriver(platform::VirtualTimeSource& time) : time_(time) {}
  void Idle(double max_wait_s) override { time_.Advance(max_wait_s); }
  void Sleep(double seconds) override { time_.Advance(seconds); }

 private:
  // Not owned: the source belongs to the host's clock, so a new clock needs a new driver with it,
  // as SetUpStation does.
  platform::VirtualTimeSource& time_;
};

// A map of 3000 records around 40 N, 100 W: 150 segments of 19 points
// zig-zagging across the view, then 99 labels.
std::string BenchMap() {
  std::string text = " 40\n 100\n 600\n 40\n 100\n 600\n 3000\nbench map\n";
  const int colours[] = {3, 4, 6, 7, 8, 12, 14};
  int n = 0;
  // Each pass writes one header record and up to 19 points. The loop stops at 2999 records, which
  // leaves the last segment 18 points, and the closing " 0,-1,0" brings the total to the 3000
  // announced in the heading.
  for (int s = 0; n < 3000 - 1; ++s) {
    text += " 0,0," + std::to_string(colours[s % 7]) + "\n";
    ++n;
    for (int p = 0; p < 19 && n < 3000 - 1; ++p, ++n) {
      const int x = -1200 + p * 130 + (s % 3) * 7;
      const int y = -600 + s * 8 + (p % 2) * 60;
      // An x of 0 would give a point the same leading field as a segment header, so it is moved to
      // 1.
      text += " " + std::to_string(x == 0 ? 1 : x) + "," + std::to_string(y) + "\n";
    }
  }
  text += " 0,-1,0\n";
  for (int k = 1; k <= 99; ++k) {
    text += "TOWN" + std::to_string(k) + ", " + std::to_string(38.5 + (k % 10) * 0.3) + ", " +
            std::to_string(98 + (k / 10) * 0.4) + ", 512\n";
  }
  return text;
}

// Builds a record in fixed columns; the position must fill exactly the 18 from column 26, which
// the zero-padded formats ensure. Station 40 with no offset is at 39.8 N, 99.9 W, written as
// 3948.00N/09954.00W.
base::Record80 StationRecord(int i, float lat_offset) {
  static const char kSymbols[] = ">-/kjOY'Rs_ovb";
  char position[40];
  const float lat = 38.0f + (i % 9) * 0.45f + lat_offset;
  const float lon = 97.5f + (i / 9) * 0.6f;
  std::snprintf(position, sizeof position, "%02d%05.2fN/%03d%05.2fW", static_cast<int>(lat),
                (lat - static_cast<int>(lat)) * 60, static_cast<int>(lon), (lon - static_cast<int>(lon)) * 60);
  base::Record80 r;
  r.Put(1, 9, "K" + std::to_string(1000 + i));
  r.Put(10, 8, " 011200 ");
  r.Put(18, 8, "@011200/");
  r.Put(26, 18, position);
  r.SetAt(44, kSymbols[i % 14]);
  r.Put(45, 7, "090/025");
  return r;
}

void SetUpStation() {
  auto& h = platform::host();
  platform::ClockReading start;
  start.year = 2024;
  start.month = 6;
  start.day = 1;
  start.hour = 12;
  auto source = std::make_unique<platform::VirtualTimeSource>(start);
  // Taken before the move below empties the pointer; the object itself stays where it is, so the
  // driver can keep using it.
  auto& time = *source;
  h.clock = std::make_unique<platform::Clock>(std::move(source));
  h.driver = std::make_unique<BenchDriver>(time);
  h.ega.SetMode(platform::DisplayMode::kEga);
  h.ega.SetTextRows(25);
  const auto root = std::filesystem::temp_directory_path() / ("zolt-mapbench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "MAPS");
  std::ofstream(root / "MAPLIST.ZOL") << " 40\n 100\n 256\n 0\n* BEGIN *\nBENCH.MAP, 40, 100, 2000\n";
  std::ofstream(root / "MAPS" / "BENCH.MAP") << BenchMap();
  h.dir = std::make_unique<platform::StationDir>(root);
  // Clears whatever an earlier benchmark left, so it has to precede the assignments below and
  // LoadMapList.
  station = {};
  station.use_list_default = base::kTrue;
  station.stamp_posit = "@011210/";
  station.stamp_recv = "011210 ";
  for (int i = 0; i <= base::kPositCapacity; ++i) station.posit_list[i] = StationRecord(i, 0);
  station.posit_count = base::kPositCapacity;
  map::LoadMapList();
}

void BM_FullShowMap(benchmark::State& state) {
  SetUpStation();
  for (auto _ : state) {
    map::ShowMap();
    benchmark::DoNotOptimize(platform::host().ega.page(1).pixels().data());
  }
  state.counters["vectors"] = station.map_slots[0].point_count;
}
BENCHMARK(BM_FullShowMap)->Unit(benchmark::kMillisecond);

void BM_StationUpdate(benchmark::State& state) {
  SetUpStation();
  const int index = 40;
  const base::Record80 positions[2] = {StationRecord(index, 0), StationRecord(index, 0.01f)};
  int k = 0;
  for (auto _ : state) {
    const base::Record80 old = station.posit_list[index];
    // The first pass picks positions[1], since the list already holds positions[0]; from then on
    // the station alternates between 3948.00N and 3948.60N, so every update is a real move. The
    // old record is copied first because this line overwrites it.
    station.posit_list[index] = positions[++k & 1];
    map::PlotRecordOf(index, old, map::UpdateKind::kPrevious);
    map::PlotListedStation(index, map::UpdateKind::kFresh);
  }
}
BENCHMARK(BM_StationUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
