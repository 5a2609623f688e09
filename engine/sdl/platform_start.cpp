#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/headless/headless_audio.h"
#include "engine/headless/recording_ads.h"
#include "engine/sdl/desktop.h"
#include "engine/sdl/sdl_platform.h"
#include "engine/sdl/sdl_renderer.h"
#include "engine/startup_trace.h"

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

bool SdlPlatform::set_icon(const std::string& assets_dir, std::string& error) {
  return set_window_icon(parts_->renderer->window(), assets_dir, error);
}

void SdlPlatform::keep_text_readable() {
  set_minimum_window_size(parts_->renderer->window(), parts_->renderer->smallest_font_size());
}
void SdlPlatform::frame(Game& game) {
  game.run_frame();
  if (game.frame() == 1) trace_startup("first-frame");
  // A picture found damaged only when decoded ends the run; the program's launch (app/launch.cpp) reports it.
  if (!parts_->renderer->damaged_sheet().empty()) game.screens().end_app();
}

bool SdlPlatform::step(Game& game) {
  if (!parts_->headless) pump_events(*parts_->renderer, game, parts_->window);
  frame(game);
  return parts_->window.open && !game.screens().ended();
}

void SdlPlatform::run(Game& game) {
  using clock = std::chrono::steady_clock;
  const auto period = std::chrono::microseconds(1000000 / kFramesPerSecond);
  auto next = clock::now();
  Parts& p = *parts_;
  while (p.window.open && !game.screens().ended()) {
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
