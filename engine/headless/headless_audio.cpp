#include "engine/headless/headless_audio.h"

#include <algorithm>
#include <cmath>

#include "engine/game.h"

namespace tarot {

bool HeadlessAudio::load(const std::string& name, const std::string&, double seconds, std::string& error) {
  if (!(seconds >= 0)) {
    error = "sound " + name + " has no length";
    return false;
  }
  // A tiny allowance so that a length of exactly 2.0 s gives 120 frames, not 121.
  length_frames_[name] = static_cast<long>(std::ceil(seconds * kFramesPerSecond - 1e-6));
  return true;
}

void HeadlessAudio::play(const std::string& name, bool loop, int) {
  auto it = length_frames_.find(name);
  if (it == length_frames_.end()) return;
  // Playing a sound that plays already starts it again from its beginning.
  stop(name);
  if (loop || it->second > 0) voices_.push_back(Voice{name, loop ? -1 : it->second});
}

bool HeadlessAudio::is_playing(const std::string& name) const {
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.name == name; });
}

void HeadlessAudio::stop(const std::string& name) {
  std::erase_if(voices_, [&](const Voice& v) { return v.name == name; });
}

void HeadlessAudio::advance_frame() {
  for (Voice& v : voices_) {
    if (v.frames_left > 0) --v.frames_left;
  }
  std::erase_if(voices_, [](const Voice& v) { return v.frames_left == 0; });
}

std::vector<std::string> HeadlessAudio::playing() const {
  std::vector<std::string> out;
  for (const Voice& v : voices_) out.push_back(v.name);
  return out;
}

}  // namespace tarot
