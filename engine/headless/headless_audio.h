// Sound without a device: the clock a headless run and the tests hear by.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/ports.h"

namespace tarot {

// A sound plays for its length rounded up to whole frames at 60 frames a
// second, counted from the frame in which it was started; a loop plays until
// stopped. Nothing reaches a device.
class HeadlessAudio final : public Audio {
 public:
  bool load(const std::string& name, const std::string& path, double seconds, std::string& error) override;
  void play(const std::string& name, bool loop, int priority) override;
  bool is_playing(const std::string& name) const override;
  void stop(const std::string& name) override;
  void set_gain(double gain) override { gain_ = gain; }
  double gain() const override { return gain_; }
  void advance_frame() override;
  std::vector<std::string> playing() const override;

 private:
  struct Voice {
    std::string name;
    long frames_left;  // -1 for a loop
  };
  std::map<std::string, long, std::less<>> length_frames_;
  std::vector<Voice> voices_;
  double gain_ = 1;
};

}  // namespace tarot
