// The cost of the symbol pictures: every symbol once, the largest pictures
// one by one, and a fill that escapes its outline and is taken back (the
// gale pennants), on the 640 x 350 and the 640 x 200 screens. A symbol's
// cost must not grow with the screen.
#include <benchmark/benchmark.h>

#include "base/state.h"
#include "map/symbols.h"
#include "platform/host.h"

namespace {

using namespace zolt;

void SetUp(platform::DisplayMode mode) {
  auto& ega = platform::host().ega;
  ega.SetMode(mode);
  base::station = {};
  base::station.aspect = mode == platform::DisplayMode::kEga ? 1.0f : 4.0f / 7.0f;
  base::station.view_range = 1024;
  map::FillGlyphTable();
}

void BM_EverySymbol(benchmark::State& state) {
  SetUp(static_cast<platform::DisplayMode>(state.range(0)));
  for (auto _ : state) {
    for (int c = 32; c <= 126; ++c) map::DrawSymbol(static_cast<char>(c), 0, 0, 320, 100, 14);
  }
  state.SetItemsProcessed(state.iterations() * 95);
}
BENCHMARK(BM_EverySymbol)
    ->Arg(static_cast<int>(platform::DisplayMode::kEga))
    ->Arg(static_cast<int>(platform::DisplayMode::kCga))
    ->Unit(benchmark::kMicrosecond);

void BM_OneSymbol(benchmark::State& state) {
  SetUp(platform::DisplayMode::kEga);
  const char symbol = static_cast<char>(state.range(0));
  for (auto _ : state) map::DrawSymbol(symbol, 0, 0, 320, 175, 14);
  state.SetLabel(std::string(1, symbol));
}
// Clouds with the bolt, fire, quake, island, gale (escaping fill), car.
BENCHMARK(BM_OneSymbol)
    ->Arg('T')
    ->Arg(':')
    ->Arg('Q')
    ->Arg('i')
    ->Arg('g')
    ->Arg('>')
    ->Unit(benchmark::kMicrosecond);

}  // namespace
