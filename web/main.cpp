// The app in a browser: the desktop program's start-up on the SDL platform, with
// the frame loop driven by the page's animation callbacks, and the script
// commands of docs/automation.md offered to the page (shell.js: tarot.run).
//
// The page builds the arguments from its address (see web/page/shell.js):
//   --lang CODE --date YYYY-MM-DD --seed N   as on the desktop
//   --automation   no live frames, and sound counted as the headless program
//                  counts it with no sound device: frames run only through
//                  tarot.run, so the state equals the headless program's for
//                  the same script, date and seed.
#include <emscripten.h>
#include <malloc.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/app_root.h"
#include "engine/assets.h"
#include "engine/game.h"
#include "engine/headless/headless_audio.h"
#include "engine/log_sink.h"
#include "engine/script.h"
#include "engine/sdl/sdl_platform.h"
#include "engine/sdl/sdl_renderer.h"
#include "engine/web/frame_pacer.h"
#include "engine/web/web_audio.h"
#include "web/access.h"

namespace {

using tarot::Game;

struct Session {
  tarot::FileLog log;  // the debug log goes to the browser's console
  std::unique_ptr<tarot::SdlPlatform> platform;
  // Automation only: a device that records addresses instead of opening them,
  // and the headless sound clock.
  std::unique_ptr<tarot::SdlDevice> device;
  tarot::HeadlessAudio counted_sound;
  // Live: the browser's own Web Audio. SDL's audio is never opened (it would
  // mix on the page's main thread): see engine/web/no_mixer.cpp.
  tarot::WebAudio web_sound;
  std::unique_ptr<Game> game;
  std::shared_ptr<void> installed;
  bool automation = false;
  tarot::FramePacer pacer;
  std::string first_screen;
  bool first_screen_left = false;
  // Live: until the pictures that came before the program are textures, no
  // frame runs and the page's loading bar stays, so that the first frame
  // draws the splash whole rather than hold the page while it decodes them.
  bool warming = false;
  double warm_until_ms = 0;
  static constexpr double kWarmAtMostMs = 3000;
  static constexpr double kWarmSliceMs = 6;
  // How long the last callbacks that ran updates took, for the tests' figures.
  static constexpr int kTimed = 120;
  double took_ms[kTimed] = {};
  int timed = 0;
};

std::unique_ptr<Session> session;

bool parse(int argc, char** argv, tarot::PlatformOptions& o, bool& automation, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool has_value = i + 1 < argc;
    if (a == "--automation") {
      automation = true;
    } else if (a == "--lang" && has_value) {
      o.language = argv[++i];
      if (o.language->size() > 8) return error = "--lang: not a language code", false;
    } else if (a == "--date" && has_value) {
      o.date = tarot::parse_date(argv[++i]);
      if (!o.date) return error = "--date: not a date YYYY-MM-DD", false;
    } else if (a == "--seed" && has_value) {
      o.seed = tarot::parse_seed(argv[++i]);
      if (!o.seed) return error = "--seed: not a whole number", false;
    } else {
      return error = "unknown option " + a, false;
    }
  }
  return true;
}

std::unique_ptr<Session> start(int argc, char** argv, std::string& error) {
  auto s = std::make_unique<Session>();
  tarot::PlatformOptions options;
  if (!parse(argc, argv, options, s->automation, error)) return nullptr;
  if (!s->log.open("-", error)) return nullptr;
  s->platform = tarot::SdlPlatform::start(options, s->log, error);
  if (!s->platform) return nullptr;
  // Pictures still downloading draw nothing until they are there (the page
  // knows); a script run starts only once everything has arrived.
  s->platform->renderer().set_waiting_check([](const std::string& path) {
    return EM_ASM_INT({ return Module.tarotFiles.waiting(UTF8ToString($0)) ? 1 : 0; }, path.c_str()) != 0;
  });
  Game::Services services = s->platform->services();
  services.audio = &s->web_sound;
  if (s->automation) {
    s->device = std::make_unique<tarot::SdlDevice>(tarot::DeviceOptions{options.language, options.date, true}, s->log);
    if (options.seed) s->device->set_fixed_seed(*options.seed);
    services.device = s->device.get();
    services.audio = &s->counted_sound;
  }
  s->game = std::make_unique<Game>(services);
  tarot::web_access_attach(*s->game);  // the page's accessible mirror (web/page/mirror.js)
  const std::string assets = "/assets";  // the data package puts them there
  if (!tarot::load_assets(*s->game, assets, error, tarot::app_assets())) return nullptr;
  s->installed = tarot::install_app(*s->game, assets);
  s->game->start();
  s->first_screen = s->game->screens().screen_name();
  if (!s->automation) {
    // Sheets are decoded a slice at a time from the start (there are no threads
    // here): decoded whole when first drawn, the splash's would hold the page for
    // a tenth of a second, the card sheet's for most of a second on a slow phone.
    s->platform->renderer().decode_in_slices(true);
    s->warming = true;
    s->warm_until_ms = emscripten_get_now() + Session::kWarmAtMostMs;
  }
  return s;
}

// One animation callback: the updates due at 60 a second, drawing only the last.
void tick() {
  Session& s = *session;
  if (s.automation) return;  // only tarot.run moves the app on
  const double now = emscripten_get_now();
  if (s.warming) {
    // A few milliseconds a callback until what has arrived is decoded (at most
    // a few seconds: a picture that never decodes is then decoded when drawn).
    tarot::SdlRenderer& r = s.platform->renderer();
    if (now < s.warm_until_ms && r.decoding_arrived()) {
      // No frame runs meanwhile, so slices go on for a little longer than
      // beside frames, each well inside a task a slow phone can take.
      do {
        r.decode_ahead();
      } while (r.decoding_arrived() && emscripten_get_now() - now < Session::kWarmSliceMs);
      return;
    }
    s.warming = false;
    s.pacer.pause();  // the time spent here is not caught up
    EM_ASM({ if (Module.onAppStarted) Module.onAppStarted(); });
  }
  const int due = s.pacer.due(now);
  for (int i = 0; i < due; ++i) {
    s.game->set_drawing(i + 1 == due);
    if (!s.platform->step(*s.game)) break;
  }
  s.game->set_drawing(true);
  // What is left of a few milliseconds goes to the pictures not yet decoded.
  s.platform->renderer().decode_ahead();
  if (due > 0) s.took_ms[s.timed++ % Session::kTimed] = emscripten_get_now() - now;
  // The first screen (the splash) has given way to the next (the main menu):
  // the page may fetch the rest now, without slowing what came first.
  if (!s.first_screen_left && s.game->screens().screen_name() != s.first_screen) {
    s.first_screen_left = true;
    EM_ASM({ if (Module.onFirstScreenLeft) Module.onFirstScreenLeft(); });
  }
  if (s.game->screens().ended()) {
    emscripten_cancel_main_loop();
    // A picture found damaged when first drawn ends the run, as on the desktop;
    // here the page says so rather than leave as if the user had closed the app.
    const std::string damaged = s.platform->renderer().damaged_sheet();
    if (!damaged.empty()) {
      EM_ASM({ if (Module.onAppFailed) Module.onAppFailed(UTF8ToString($0)); }, damaged.c_str());
    } else {
      EM_ASM({ if (Module.onAppEnded) Module.onAppEnded(); });
    }
  }
}

}  // namespace

extern "C" {

// Runs script lines; returns {"ok": true, "output": what `state -` printed} or
// {"ok": false, "error": "line N: reason", "output": ...}. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* tarot_run(const char* lines) {
  static std::string result;
  if (!session) return R"({"ok":false,"error":"the app has not started","output":""})";
  Session& s = *session;
  std::ostringstream out, err;
  std::istringstream in(lines ? lines : "");
  // Script frames are frames as the desktop's script runs them: input from the
  // script alone, every frame drawn.
  tarot::ScriptRunner runner(*s.game, [&s] { s.game->run_frame(); }, out);
  const int status = runner.run(in, err);
  std::string error = err.str();
  while (!error.empty() && error.back() == '\n') error.pop_back();
  nlohmann::json j{{"ok", status == 0}, {"output", out.str()}};
  if (status != 0) j["error"] = error;
  result = j.dump();
  return result.c_str();
}

// The browser's back gesture or button: the device back key.
EMSCRIPTEN_KEEPALIVE void tarot_back() {
  if (session) session->game->input().press_back();
}

// The page was hidden or shown again: no frames meanwhile, and the time away is
// not caught up afterwards (the page pauses the sound itself).
EMSCRIPTEN_KEEPALIVE void tarot_set_hidden(int hidden) {
  if (!session) return;
  if (hidden) {
    emscripten_pause_main_loop();
  } else {
    session->pacer.pause();
    emscripten_resume_main_loop();
  }
}

// The mean (`max` 0) or longest (`max` 1) time, in milliseconds, of the last
// 120 animation callbacks that ran updates: their updates and one drawing.
EMSCRIPTEN_KEEPALIVE double tarot_callback_ms(int max) {
  if (!session || session->timed == 0) return 0;
  const int n = std::min(session->timed, Session::kTimed);
  double sum = 0, longest = 0;
  for (int i = 0; i < n; ++i) {
    sum += session->took_ms[i];
    longest = std::max(longest, session->took_ms[i]);
  }
  return max ? longest : sum / n;
}

// Bytes the app's allocations hold now, for the memory figure of the tests.
EMSCRIPTEN_KEEPALIVE double tarot_heap_bytes() { return static_cast<double>(mallinfo().uordblks); }

}  // extern "C"

int main(int argc, char** argv) {
  std::string error;
  session = start(argc, argv, error);
  if (!session) {
    EM_ASM({ if (Module.onAppFailed) Module.onAppFailed(UTF8ToString($0)); }, error.c_str());
    return 1;
  }
  // Live, the page hears of the start once the first pictures are decoded (tick).
  if (session->automation) EM_ASM({ if (Module.onAppStarted) Module.onAppStarted(); });
  // 0: at the display's own rate; the pacer makes that 60 updates a second.
  emscripten_set_main_loop(tick, 0, false);
  return 0;
}
