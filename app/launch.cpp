// The program's launch: the catalogue export, the one copy per display, the
// platform, the assets, the app installed on its Game, and the run from a script
// or in the window. SDL itself stays in engine/sdl/, behind SdlPlatform and the
// desktop's one-copy rule.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "app/app_root.h"
#include "engine/assets.h"
#include "engine/game.h"
#include "engine/log_sink.h"
#include "engine/script.h"
#include "engine/sdl/desktop.h"
#include "engine/sdl/sdl_platform.h"
#include "engine/sdl/sdl_renderer.h"
#include "engine/startup_trace.h"

namespace tarot {

namespace {

// True, with the message written, when a picture turned out damaged.
bool damaged(SdlPlatform& platform) {
  const std::string error = platform.renderer().damaged_sheet();
  if (error.empty()) return false;
  std::cerr << "tarot: " << error << "\n";
  return true;
}

}  // namespace

int launch(const LaunchOptions& o) {
  if (!o.export_dir.empty()) {
    std::string error;
    if (!export_catalogue(o.export_dir, error)) {
      std::cerr << "tarot: " << error << "\n";
      return 2;
    }
    return 0;
  }

  const std::string assets = o.assets.empty() ? default_assets_dir(o.program_path) : o.assets;
  if (assets.empty()) {
    std::cerr << "tarot: no assets found beside the program; give them with --assets DIR\n";
    return 2;
  }

  std::string error;
  FileLog log;
  if (!log.open(o.log, error)) {
    std::cerr << "tarot: " << error << "\n";
    return 2;
  }
  // One window per user and display. Scripts and headless runs are tools: any
  // number of them run beside each other and beside a person's window.
  SingleInstance::Claim one_copy;
  if (!o.headless && o.script.empty()) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    one_copy = SingleInstance::claim(runtime ? runtime : "", display_session(), post_raise_request);
    if (one_copy.role == SingleInstance::Role::other_raised) {
      std::cout << "tarot: already running; its window was brought to the front\n";
      return 0;
    }
  }
  trace_startup("main");
  std::unique_ptr<SdlPlatform> platform =
      SdlPlatform::start(PlatformOptions{o.headless, o.language, o.date, o.seed}, log, error);
  if (!platform) {
    std::cerr << "tarot: " << error << "\n";
    return 2;
  }
  trace_startup("platform");
  // The listener posts into SDL's queue: it stops before the platform does.
  struct StopListening {
    std::unique_ptr<SingleInstance>& instance;
    ~StopListening() { instance.reset(); }
  } stop_listening{one_copy.instance};
  if (!one_copy.note.empty()) platform->device().log("one copy: not checked, " + one_copy.note);
  if (!platform->set_icon(assets, error)) platform->device().log("window icon: " + error);
  Game game(platform->services());
  if (!load_assets(game, assets, error, app_assets())) {
    std::cerr << "tarot: " << error << "\n";
    return 2;
  }
  // The smallest face loaded is the smallest text drawn: the card texts' 21 px.
  // Only the pulsing profile label is drawn scaled down, its 24 px face to 0.9.
  platform->keep_text_readable();
  trace_startup("assets");
  const std::unique_ptr<App> app = install_app(game, assets);
  trace_startup("app");
  game.start();
  // Every picture whole before the first frame: one found damaged only when a
  // screen drew it would end the app in the middle of its use.
  if (const std::string damaged = platform->renderer().check_sheets(); !damaged.empty()) {
    std::cerr << "tarot: " << damaged << "\n";
    return 2;
  }

  if (!o.script.empty()) {
    std::unique_ptr<std::streambuf> source = open_script(o.script, error);
    if (!source) {
      std::cerr << "tarot: " << error << "\n";
      return 2;
    }
    std::istream in(source.get());
    ScriptRunner runner(game, [&] { platform->step(game); }, std::cout);
    const int status = runner.run(in, std::cerr);
    return damaged(*platform) ? 2 : status;
  }
  if (o.headless) return 0;  // nothing drives a headless run without a script
  platform->run(game);
  return damaged(*platform) ? 2 : 0;
}

}  // namespace tarot
