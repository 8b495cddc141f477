// Cost of showing a changed page in the window at the sizes a desktop gives
// it: a whole factor (columns repeated, rows stretched by nearest
// neighbour) and sizes between factors (the page scaled smoothly), under
// SDL's dummy video driver so that only the conversion is measured.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include "platform/host.h"
#include "platform/sdl_window.h"

namespace zolt::platform {
namespace {

void PresentChangedPage(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("XDG_CONFIG_HOME", "/tmp/zolt-window-bench", 1);
  host().ega.SetMode(DisplayMode::kEga);
  auto window = MakeSdlWindowDriver({1});
  if (!window) {
    state.SkipWithError("no window");
    return;
  }
  SDL_SetWindowSize(window->sdl_window(), static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  window->PumpEvents();
  Page& page = host().ega.page(host().ega.visible_page());
  int n = 0;
  for (auto _ : state) {
    page.Set(n % 640, (n / 640) % 350, static_cast<uint8_t>(n % 16));  // one pixel changed: a full conversion
    ++n;
    window->Present();
  }
  state.counters["frame_w"] = window->frame().w;
  state.counters["whole_factor"] = window->picture().WholeFactor();
}
BENCHMARK(PresentChangedPage)
    ->Args({640, 480})
    ->Args({1280, 960})
    ->Args({1000, 750})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zolt::platform
