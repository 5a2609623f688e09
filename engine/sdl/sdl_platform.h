// The SDL platform: one start-up for the program, the tests and the benchmarks
// (SdlPlatform), sound through SDL_mixer, the device services, and the event
// pump that turns mouse, touch and keys into the framework's input.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/game.h"
#include "engine/log_sink.h"
#include "engine/ports.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace tarot {

class Game;
class SdlRenderer;

// Sounds on an audio device. Falls back to nothing audible, never to a failure,
// when the device cannot be opened: the app goes on silently.
class MixerAudio final : public Audio {
 public:
  MixerAudio();
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  bool open(std::string& error);
  bool load(const std::string& name, const std::string& path, double seconds, std::string& error) override;
  void play(const std::string& name, bool loop, int priority) override;
  bool is_playing(const std::string& name) const override;
  void stop(const std::string& name) override;
  void set_gain(double gain) override;
  double gain() const override { return gain_; }
  std::vector<std::string> playing() const override;
  // Holds every sound where it is (a paused sound still counts as playing) or lets it go on.
  void pause(bool paused);

 private:
  // Sounds this long or longer are streamed as the music (one at a time).
  static constexpr double kStreamedSeconds = 20;
  struct Sound {
    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;  // or streamed
    int channel = -1;
    std::uint64_t started = 0;
  };
  std::map<std::string, Sound, std::less<>> sounds_;
  bool open_ = false;
  bool music_loaded_ = false;
  double gain_ = 1;
  std::uint64_t plays_ = 0;
};

struct DeviceOptions {
  std::optional<std::string> language;  // overrides the system's
  std::optional<Date> date;             // overrides the local date
  bool headless = false;                // record addresses instead of opening them
};

class SdlDevice final : public Device {
 public:
  // Debug lines go to `log`, which outlives the device.
  SdlDevice(DeviceOptions options, LogSink& log);
  SdlDevice(const SdlDevice&) = delete;
  SdlDevice& operator=(const SdlDevice&) = delete;

  std::string language() const override;
  Date today() const override;
  void open_url(const std::string& url) override;
  const std::vector<std::string>& opened_urls() const override { return urls_; }
  void log(const std::string& line) override;

 private:
  DeviceOptions options_;
  std::vector<std::string> urls_;
  LogSink& log_;
};

// Parses YYYY-MM-DD into a date with its day of the year; nullopt when it is not a real date.
std::optional<Date> parse_date(const std::string& text);
// Digits only, so that " -5" or "+5" is no seed; at most 20 of them, within 64
// bits; nullopt otherwise.
std::optional<std::uint64_t> parse_seed(const std::string& text);

struct WindowState {
  bool open = true;     // false once the window was closed
  bool visible = true;  // false while minimised, hidden or in the background
  // The app has one touch: the first finger down owns it until it lifts.
  std::optional<std::int64_t> finger;
};

// Feeds the window's pending events into the game: mouse and touch as the one
// touch, Backspace, Escape and the phone's back button as the back key, and a
// render reset as lost canvases; F11 and Alt+Enter switch full screen, and a
// second launch's request raises the window; the window's closing and
// visibility go to `window`.
void pump_events(SdlRenderer& renderer, Game& game, WindowState& window);

struct PlatformOptions {
  bool headless = false;  // no window and no audio device: a picture in memory
  std::optional<std::string> language;
  std::optional<Date> date;
  std::optional<std::uint64_t> seed;
  std::string title = "Tarot";
};

// Everything the framework needs from the machine, started in one place: SDL,
// the window (or, headless, a picture in memory), the renderer, sound, the
// device services and the ad network. One platform per process at a time.
class SdlPlatform {
 public:
  // Null, with `error`, when no window can be shown (the message then suggests
  // --headless) or the renderer cannot start. `log` receives every debug line
  // and must outlive the platform.
  static std::unique_ptr<SdlPlatform> start(const PlatformOptions& options, LogSink& log, std::string& error);
  ~SdlPlatform();
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  Game::Services services();
  SdlRenderer& renderer();
  Device& device();

  // Gives the window the program's icon from the asset folder; true, doing
  // nothing, headless. False, with `error`, when the picture cannot be read: the
  // window keeps the desktop's default.
  bool set_icon(const std::string& assets_dir, std::string& error);
  // Keeps the window from shrinking below the size at which the smallest font
  // loaded so far stays readable (minimum_window_size, engine/sdl/desktop.h);
  // nothing headless.
  void keep_text_readable();

  // One frame: the window's pending events, then the game's frame. For a loop
  // the platform does not own, such as a browser's animation callback, and for
  // scripts. False once the window was closed or the app ended.
  bool step(Game& game);
  // Frames at 60 a second until the window is closed or the app ends. While
  // nobody can see the window, no frame runs, the sounds pause and the process
  // sleeps until an event comes; then everything goes on where it stood.
  void run(Game& game);

 private:
  struct Parts;
  explicit SdlPlatform(std::unique_ptr<Parts> parts);
  void frame(Game& game);
  std::unique_ptr<Parts> parts_;
};

// A PNG read back as 0xAARRGGBB pixels, row by row; for tests that look at screenshots.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
};
// False, with `error`, when the file is missing or not a picture.
bool read_picture(const std::string& path, Picture& out, std::string& error);

}  // namespace tarot
