// The whole app on the one platform start-up, headless, for the benchmarks that
// time its frames: with the software renderer's pixels, or with a recording
// renderer (the app and framework alone).
#pragma once

#include <cstdlib>
#include <memory>

#include "app/app_root.h"
#include "engine/assets.h"
#include "engine/game.h"
#include "engine/sdl/sdl_platform.h"
#include "tests/engine/fake_renderer.h"

namespace tarot::bench {

struct AppRun {
  FileLog log;  // opened nowhere: the lines are dropped
  std::unique_ptr<SdlPlatform> platform;
  testing::FakeRenderer fake;
  std::unique_ptr<Game> game;
  std::unique_ptr<App> app;

  // Started on the main menu, its splash run out.
  explicit AppRun(bool pixels) {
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
    game->screens().goto_screen(screen);
    frames(settle);
  }
};

// The busiest screen: the Celtic cross, every back turned, its popup opened by a
// turned card.
inline void open_celtic_cross(AppRun& r) {
  r.go("rm_thecelticcross", 520);
  Objects& objects = r.game->objects();
  for (Object* o : objects.all("thecelticcross_cardback")) objects.change_kind(*o, "thecelticcross_cartas");
  r.frames(95);
  Object* card = r.game->objects().first("thecelticcross_cartas");
  if (card) {
    r.game->input().touch_down(card->x, card->y);
    r.game->input().touch_up();
  }
  r.frames(40);
}

}  // namespace tarot::bench
