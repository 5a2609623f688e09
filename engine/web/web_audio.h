// Sound in the browser through Web Audio: each sound is decoded by the browser
// into a buffer, off the page's main thread, and played by a buffer source, so
// no long task on the main thread can cut it (SDL's audio mixes on that thread).
// The page's side is Module.tarotSound (web/page/shell.js).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/ports.h"

namespace tarot {

class WebAudio final : public Audio {
 public:
  // A sound's file may still be on its way when it is loaded: it plays from the
  // first play after it has arrived (a looping one, such as the music, starts
  // by itself as soon as it is there). `seconds` is not needed here.
  bool load(const std::string& name, const std::string& path, double seconds, std::string& error) override;
  void play(const std::string& name, bool loop, int priority) override;
  bool is_playing(const std::string& name) const override;
  void stop(const std::string& name) override;
  void set_gain(double gain) override;
  double gain() const override { return gain_; }
  std::vector<std::string> playing() const override;

 private:
  std::map<std::string, std::uint64_t, std::less<>> started_;  // name -> play order, for playing()
  std::uint64_t plays_ = 0;
  double gain_ = 1;
};

}  // namespace tarot
