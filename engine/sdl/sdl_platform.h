// The rest of the SDL backend: sound through SDL_mixer, the device services, and
// the event pump that turns mouse, touch and keys into the framework's input.
#pragma once

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/ports.h"

struct Mix_Chunk;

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

 private:
  struct Sound {
    Mix_Chunk* chunk = nullptr;
    int channel = -1;
    std::uint64_t started = 0;
  };
  std::map<std::string, Sound, std::less<>> sounds_;
  bool open_ = false;
  double gain_ = 1;
  std::uint64_t plays_ = 0;
};

struct DeviceOptions {
  std::optional<std::string> language;  // overrides the system's
  std::optional<Date> date;             // overrides the local date
  bool headless = false;                // record addresses instead of opening them
  std::string log_path;                 // "" none, "-" standard output
};

class SdlDevice final : public Device {
 public:
  explicit SdlDevice(DeviceOptions options);
  ~SdlDevice() override;
  SdlDevice(const SdlDevice&) = delete;
  SdlDevice& operator=(const SdlDevice&) = delete;

  // False, with `error`, when the log file cannot be opened.
  bool open_log(std::string& error);
  std::string language() const override;
  Date today() const override;
  void open_url(const std::string& url) override;
  const std::vector<std::string>& opened_urls() const override { return urls_; }
  void log(const std::string& line) override;

 private:
  DeviceOptions options_;
  std::vector<std::string> urls_;
  std::FILE* log_ = nullptr;
};

// Parses YYYY-MM-DD into a date with its day of the year; nullopt when it is not a real date.
std::optional<Date> parse_date(const std::string& text);

// Feeds the window's pending events into the game: mouse and touch as the one
// touch, Backspace, Escape and the phone's back button as the back key, and a
// render reset as lost canvases. False once the window was closed.
bool pump_events(SdlRenderer& renderer, Game& game);

}  // namespace tarot
