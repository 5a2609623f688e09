#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iostream>
#include <thread>
#include <vector>

#include "engine/assets.h"
#include "engine/headless/headless_audio.h"
#include "engine/headless/recording_ads.h"
#include "engine/script.h"
#include "engine/startup_trace.h"
#include "engine/sdl/sdl_platform.h"
#include "engine/sdl/sdl_renderer.h"

namespace tarot {

struct SdlPlatform::Parts {
  bool headless = false;
  Uint32 subsystems = 0;  // what this platform started and quits again
  std::unique_ptr<SdlRenderer> renderer;
  std::unique_ptr<SdlDevice> device;
  std::unique_ptr<Audio> audio;
  std::unique_ptr<RecordingAdNetwork> ads;
  MixerAudio* mixer = nullptr;  // the audio above, in a window
  WindowState window;
  bool paused = false;  // the sounds, while resting

  ~Parts() {
    ads.reset();
    audio.reset();
    device.reset();
    renderer.reset();
    // A window's platform is the process's only one; SDL_Quit also frees what
    // the video drivers started (the desktop bus connection), which quitting
    // the subsystems alone leaves behind.
    if (subsystems) SDL_Quit();
  }
};

SdlPlatform::SdlPlatform(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
SdlPlatform::~SdlPlatform() = default;

namespace {

// SDL falls back to drivers that show nothing when no display answers; a
// window nobody can see would run for ever, so those count as no display.
bool shows_nothing(const char* driver) {
  // evdev is the dummy driver reading input devices.
  for (const char* none : {"offscreen", "dummy", "evdev"}) {
    if (driver && SDL_strcasecmp(driver, none) == 0) return true;
  }
  return false;
}

// Starts video on the first driver that can show a window: the one asked for
// in SDL_VIDEODRIVER, else each one SDL knows in its own order, except those
// that show nothing, which SDL would otherwise end up on.
bool start_video(std::string& error) {
  std::vector<std::string> drivers;
  if (const char* asked = SDL_getenv("SDL_VIDEODRIVER"); asked && *asked) {
    drivers.emplace_back(asked);
  } else {
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) drivers.emplace_back(SDL_GetVideoDriver(i));
  }
  // A failed start can leave the desktop bus open; SDL_Quit closes it with this.
  SDL_SetHint("SDL_SHUTDOWN_DBUS_ON_QUIT", "1");
  std::string reason;  // the first driver's, which says most: "x11 not available"
  for (const std::string& d : drivers) {
    if (shows_nothing(d.c_str())) continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, d.c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) return true;
    if (reason.empty()) reason = d + ": " + SDL_GetError();
  }
  SDL_Quit();
  error = "no display to open a window on (" + (reason.empty() ? "no video driver" : reason) + "); use --headless";
  return false;
}

// The pictures laid one over the other, centred, scaled to fit size x size; null on failure.
SDL_Surface* layered(const std::vector<std::string>& layers, int size) {
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  SDL_FillRect(out, nullptr, 0);
  for (const std::string& path : layers) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    SDL_Surface* layer = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    SDL_FreeSurface(raw);
    if (!layer) {
      SDL_FreeSurface(out);
      return nullptr;
    }
    const double scale = std::min(static_cast<double>(size) / layer->w, static_cast<double>(size) / layer->h);
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, static_cast<int>(layer->w * scale)),
                                                         std::max(1, static_cast<int>(layer->h * scale)), 32,
                                                         SDL_PIXELFORMAT_ARGB8888);
    if (scaled && SDL_SoftStretchLinear(layer, nullptr, scaled, nullptr) == 0) {
      SDL_SetSurfaceBlendMode(scaled, SDL_BLENDMODE_BLEND);
      SDL_Rect at{(size - scaled->w) / 2, (size - scaled->h) / 2, scaled->w, scaled->h};
      SDL_BlitSurface(scaled, nullptr, out, &at);
    }
    SDL_FreeSurface(scaled);
    SDL_FreeSurface(layer);
  }
  return out;
}

}  // namespace

std::unique_ptr<SdlPlatform> SdlPlatform::start(const PlatformOptions& o, LogSink& log, std::string& error) {
  auto p = std::make_unique<Parts>();
  p->headless = o.headless;
  if (o.headless) {
    SDL_Init(0);  // no subsystem: the headless picture needs none
  } else {
    if (!start_video(error)) return nullptr;
    p->subsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
  }
  // Repeated starts (the tests make one platform per case) only count up.
  IMG_Init(IMG_INIT_PNG);

  p->renderer = o.headless ? SdlRenderer::headless(error) : SdlRenderer::windowed(o.title, error);
  if (!p->renderer) {
    if (!o.headless) error += "; use --headless";
    return nullptr;
  }
  if (!o.headless && !o.icon_layers.empty()) {
    if (SDL_Surface* icon = layered(o.icon_layers, 128)) {
      SDL_SetWindowIcon(p->renderer->window(), icon);
      SDL_FreeSurface(icon);
    }
  }
  p->device = std::make_unique<SdlDevice>(DeviceOptions{o.language, o.date, o.headless}, log);
  if (o.seed) p->device->set_fixed_seed(*o.seed);
  if (o.headless) {
    p->audio = std::make_unique<HeadlessAudio>();
  } else {
    auto mixer = std::make_unique<MixerAudio>();
    std::string audio_error;
    if (!mixer->open(audio_error)) p->device->log(audio_error + "; the app goes on without sound");
    p->mixer = mixer.get();
    p->audio = std::move(mixer);
  }
  SdlDevice* device = p->device.get();
  p->ads = std::make_unique<RecordingAdNetwork>([device](const std::string& line) { device->log(line); });
  return std::unique_ptr<SdlPlatform>(new SdlPlatform(std::move(p)));
}

Game::Services SdlPlatform::services() {
  return {parts_->renderer.get(), parts_->audio.get(), parts_->device.get(), parts_->ads.get()};
}

SdlRenderer& SdlPlatform::renderer() { return *parts_->renderer; }
Device& SdlPlatform::device() { return *parts_->device; }
bool SdlPlatform::headless() const { return parts_->headless; }

bool SdlPlatform::resting() const { return !parts_->window.visible; }

void SdlPlatform::frame(Game& game) {
  game.run_frame();
  trace_startup("first-frame");
  // A picture found damaged only when decoded ends the run; launch() reports it.
  if (!parts_->renderer->damaged_sheet().empty()) game.end_app();
}

bool SdlPlatform::step(Game& game) {
  if (!parts_->headless) pump_events(*parts_->renderer, game, parts_->window);
  frame(game);
  return parts_->window.open && !game.ended();
}

void SdlPlatform::run(Game& game) {
  using clock = std::chrono::steady_clock;
  const auto period = std::chrono::microseconds(1000000 / kFramesPerSecond);
  auto next = clock::now();
  Parts& p = *parts_;
  while (p.window.open && !game.ended()) {
    if (!p.headless) pump_events(*p.renderer, game, p.window);
    if (p.window.visible == p.paused) {
      p.paused = !p.window.visible;
      if (p.mixer) p.mixer->pause(p.paused);
      p.device->log(p.paused ? "window: out of sight, resting" : "window: in sight again, going on");
    }
    if (p.paused) {
      // Nothing to draw for: sleep until the window manager or the user says something.
      SDL_WaitEventTimeout(nullptr, 1000);
      next = clock::now();
      continue;
    }
    if (!p.window.open) break;
    frame(game);
    next += period;
    auto now = clock::now();
    if (next > now) {
      std::this_thread::sleep_until(next);
    } else if (now - next > period * 5) {
      next = now;  // fell far behind (a pause, a debugger): do not race to catch up
    }
  }
}

namespace {

std::vector<std::string> icon_paths(const std::string& assets, const AppEntry& app) {
  std::vector<std::string> out;
  for (const std::string& layer : app.icon_layers) out.push_back(assets + "/" + layer);
  return out;
}

// True, with the message written, when a picture turned out damaged.
bool damaged(SdlPlatform& platform) {
  const std::string error = platform.renderer().damaged_sheet();
  if (error.empty()) return false;
  std::cerr << "tarot: " << error << "\n";
  return true;
}

}  // namespace

int launch(const LaunchOptions& o, const AppEntry& app) {
  if (!o.export_dir.empty()) {
    std::string error;
    if (!app.export_catalogue(o.export_dir, error)) {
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
  trace_startup("main");
  std::unique_ptr<SdlPlatform> platform =
      SdlPlatform::start(PlatformOptions{o.headless, o.language, o.date, o.seed, "Tarot", icon_paths(assets, app)},
                         log, error);
  if (!platform) {
    std::cerr << "tarot: " << error << "\n";
    return 2;
  }
  trace_startup("platform");
  Game game(platform->services());
  if (!load_assets(game, assets, error, app.assets)) {
    std::cerr << "tarot: " << error << "\n";
    return 2;
  }
  trace_startup("assets");
  std::shared_ptr<void> installed = app.install(game, assets);
  trace_startup("app");
  game.start();

  if (!o.script.empty()) {
    std::ifstream file;
    std::istream* in = &std::cin;
    if (o.script != "-") {
      file.open(o.script);
      if (!file) {
        std::cerr << "tarot: cannot read the script " << quoted_excerpt(o.script) << "\n";
        return 2;
      }
      in = &file;
    }
    ScriptRunner runner(game, [&] { platform->step(game); }, std::cout);
    const int status = runner.run(*in, std::cerr);
    return damaged(*platform) ? 2 : status;
  }
  if (o.headless) return 0;  // nothing drives a headless run without a script
  platform->run(game);
  return damaged(*platform) ? 2 : 0;
}

bool write_layered_icon(const std::vector<std::string>& layers, int size, const std::string& path,
                        std::string& error) {
  IMG_Init(IMG_INIT_PNG);
  SDL_Surface* icon = layered(layers, size);
  if (!icon) {
    error = std::string("cannot make the icon: ") + SDL_GetError();
    return false;
  }
  const bool ok = IMG_SavePNG(icon, path.c_str()) == 0;
  if (!ok) error = path + ": " + IMG_GetError();
  SDL_FreeSurface(icon);
  return ok;
}

bool read_picture(const std::string& path, Picture& out, std::string& error) {
  SDL_Surface* raw = IMG_Load(path.c_str());
  if (!raw) {
    error = path + ": " + IMG_GetError();
    return false;
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  if (!s) {
    error = path + ": " + SDL_GetError();
    return false;
  }
  out.width = s->w;
  out.height = s->h;
  out.pixels.resize(static_cast<std::size_t>(s->w) * s->h);
  for (int y = 0; y < s->h; ++y) {
    std::memcpy(&out.pixels[static_cast<std::size_t>(y) * s->w], static_cast<const char*>(s->pixels) + y * s->pitch,
                static_cast<std::size_t>(s->w) * 4);
  }
  SDL_FreeSurface(s);
  return true;
}

}  // namespace tarot
