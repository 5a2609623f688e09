// A frame of the app's own screens, headless (the software renderer's pixel
// fill included) and with a recording renderer (the app and framework alone).
// The Celtic cross with all ten cards turned and the popup open is the busiest.
#include <benchmark/benchmark.h>

#include "bench/app/app_run.h"
#include "engine/sdl/sdl_renderer.h"

namespace tarot {
namespace {

using bench::AppRun;
using bench::open_celtic_cross;

enum class Draw { recorded, as_it_runs, in_full };

void screen(benchmark::State& state, Draw draw, const char* name) {
  AppRun r(draw != Draw::recorded);
  if (std::string(name) == "popup") {
    open_celtic_cross(r);
  } else {
    r.go(name, 300);
  }
  for (auto _ : state) {
    // In full: the screen drawn every frame as if something on it had changed.
    if (draw == Draw::in_full) r.platform->renderer().redraw_next_frame();
    r.game->run_frame();
  }
  state.SetLabel(r.game->screens().screen_name() + (r.game->objects().count("popup") ? " + popup" : ""));
}

#define SCREEN_BENCH(fn, name)                                                       \
  void BM_App_##fn(benchmark::State& s) { screen(s, Draw::recorded, name); }         \
  void BM_Headless_##fn(benchmark::State& s) { screen(s, Draw::as_it_runs, name); }  \
  void BM_HeadlessFull_##fn(benchmark::State& s) { screen(s, Draw::in_full, name); } \
  BENCHMARK(BM_App_##fn)->Unit(benchmark::kMicrosecond);                            \
  BENCHMARK(BM_Headless_##fn)->Unit(benchmark::kMicrosecond);                       \
  BENCHMARK(BM_HeadlessFull_##fn)->Unit(benchmark::kMicrosecond)

SCREEN_BENCH(Main, "rm_main");
SCREEN_BENCH(SelectOneCard, "rm_selectonecard");
SCREEN_BENCH(CardOfTheDay, "rm_cardoftheday");
SCREEN_BENCH(TarotWiki, "rm_tarotwiki");
SCREEN_BENCH(CelticCrossWithPopup, "popup");

}  // namespace
}  // namespace tarot

BENCHMARK_MAIN();
