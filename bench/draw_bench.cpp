// Cost of the EGA primitives a map redraw and a list screen lean on: many
// short line segments, a flood fill of the whole page, a page of text.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ega.h"

namespace zolt::platform {
namespace {

struct Segment {
  int x1, y1, x2, y2;
};

// A fixed pseudo-random walk of 3000 segments, some running off the page as
// map vectors do near the edges.
std::vector<Segment> MapLikeSegments() {
  std::vector<Segment> segments;
  uint32_t seed = 12345;
  auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<uint32_t>(range));
  };
  int x = 320, y = 175;
  for (int i = 0; i < 3000; ++i) {
    const int nx = x + next(81) - 40;
    const int ny = y + next(61) - 30;
    segments.push_back({x, y, nx, ny});
    x = (nx < -50 || nx > 690) ? 320 : nx;
    y = (ny < -50 || ny > 400) ? 175 : ny;
  }
  return segments;
}

void BM_Draw3000LineSegments(benchmark::State& state) {
  Ega ega;
  const std::vector<Segment> segments = MapLikeSegments();
  const uint16_t pattern = state.range(0) ? 0x00FF : 0xFFFF;
  for (auto _ : state) {
    for (const Segment& s : segments) ega.Line(s.x1, s.y1, s.x2, s.y2, 10, pattern);
    benchmark::DoNotOptimize(ega.page(0).pixels().data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(segments.size()));
}
BENCHMARK(BM_Draw3000LineSegments)->Arg(0)->Arg(1)->ArgName("dashed");

// The whole page filled from its centre, around a few shapes; the page is
// reset with a plain clear between fills (outside the timing).
void BM_FullPageFloodFill(benchmark::State& state) {
  Ega ega;
  const bool fill_is_border = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    ega.Cls();
    ega.Circle(200, 100, 40, 4);
    ega.Box(400, 200, 500, 300, 4);
    state.ResumeTiming();
    ega.Paint(320, 175, fill_is_border ? 4 : 2, 4);
    benchmark::DoNotOptimize(ega.page(0).pixels().data());
  }
  state.SetItemsProcessed(state.iterations() * Ega::kWidth * 350);
}
BENCHMARK(BM_FullPageFloodFill)->Arg(0)->Arg(1)->ArgName("fill_is_border");

void BM_Print80x25Text(benchmark::State& state) {
  Ega ega;
  std::string line;
  for (int c = 0; c < Ega::kColumns; ++c) line += static_cast<char>(32 + (c * 7) % 95);
  for (auto _ : state) {
    ega.Locate(1, 1);
    for (int row = 1; row <= 25; ++row) ega.PrintLine(line);
    benchmark::DoNotOptimize(ega.page(0).pixels().data());
  }
  state.SetItemsProcessed(state.iterations() * 80 * 25);
}
BENCHMARK(BM_Print80x25Text);

// What the reception path draws for each line on the map screen: a 79-
// character row above the status row, its frame, and a 4-character tag on
// the status row.
void BM_PrintStatusRows(benchmark::State& state) {
  Ega ega;
  std::string row = " Bcn:";
  for (int c = 0; c < 74; ++c) row += static_cast<char>(32 + (c * 11) % 95);
  for (auto _ : state) {
    ega.Locate(24, 1);
    ega.Print(row);
    ega.Box(0, 23 * 14 - 1, 639, 24 * 14, 10);
    ega.Locate(25, 2);
    ega.Print("BCN:");
    benchmark::DoNotOptimize(ega.page(0).pixels().data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(row.size() + 4));
}
BENCHMARK(BM_PrintStatusRows);

}  // namespace
}  // namespace zolt::platform
