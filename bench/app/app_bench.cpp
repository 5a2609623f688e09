// A frame of the app's own screens, headless (the software renderer's pixel
// fill included) and with a recording renderer (the app and framework alone).
// The Celtic cross with all ten cards turned and the popup open is the busiest.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/assets.h"
#include "engine/game.h"
#include "engine/sdl/sdl_platform.h"
#include "engine/sdl/sdl_renderer.h"
#include "shell/app.h"
#include "tests/engine/fake_renderer.h"

namespace tarot {
namespace {

struct Run {
  FileLog log;  // opened nowhere: the lines are dropped
  std::unique_ptr<SdlPlatform> platform;
  testing::FakeRenderer fake;
  std::unique_ptr<Game> game;
  std::unique_ptr<App> app;

  explicit Run(bool pixels) {
    std::string error;
    platform = SdlPlatform::start(PlatformOptions{true, "en", Date{}, 5}, log, error);
    if (!platform) std::abort();
    Game::Services services = platform->services();
    if (!pixels) services.renderer = &fake;
    game = std::make_unique<Game>(services);
    if (!load_assets(*game, TAROT_BENCH_ASSETS, error)) std::abort();
    app = install_app(*game, TAROT_BENCH_ASSETS);
    game->start();
    frames(61);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) game->run_frame();
  }
  void go(const char* screen, int settle) {
    game->goto_screen(screen);
    frames(settle);
  }
};

// Every back of the spread turned, then the popup opened by a turned card.
void open_celtic_cross(Run& r) {
  r.go("rm_thecelticcross", 520);
  for (Object* o : r.game->all("thecelticcross_cardback")) r.game->change_kind(*o, "thecelticcross_cartas");
  r.frames(95);
  Object* card = r.game->first("thecelticcross_cartas");
  if (card) {
    r.game->touch_down(card->x, card->y);
    r.game->touch_up();
  }
  r.frames(40);
}

enum class Draw { recorded, as_it_runs, in_full };

void screen(benchmark::State& state, Draw draw, const char* name) {
  Run r(draw != Draw::recorded);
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
  state.SetLabel(r.game->screen_name() + (r.game->count("popup") ? " + popup" : ""));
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
