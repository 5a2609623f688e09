#include "engine/ports.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/game.h"

namespace tarot {

// --- HeadlessAudio --------------------------------------------------------------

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

// --- Device -------------------------------------------------------------------------

void Device::reseed() {
  std::uint64_t seed;
  if (has_fixed_seed_) {
    // splitmix64 of the seed and the count of reseeds: repeatable, and well spread.
    std::uint64_t z = fixed_seed_ + 0x9E3779B97F4A7C15ULL * (++reseeds_);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    seed = z ^ (z >> 31);
  } else {
    seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           (0x9E3779B97F4A7C15ULL * (++reseeds_));
  }
  rng_.seed(seed);
}

int Device::random_int(int lo, int hi) {
  if (hi < lo) std::swap(lo, hi);
  // Drawn by rejection so that every value is equally likely, the same on every platform.
  std::uint64_t range = static_cast<std::uint64_t>(hi - lo) + 1;
  std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % range;
  std::uint64_t v;
  do {
    v = rng_();
  } while (v >= limit);
  return lo + static_cast<int>(v % range);
}

bool is_web_address(std::string_view url) {
  auto starts = [&](std::string_view p) {
    if (url.size() <= p.size()) return false;
    for (std::size_t i = 0; i < p.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
    }
    return true;
  };
  if (!starts("https://") && !starts("http://")) return false;
  // No control characters or spaces: an address, not a command line.
  return std::none_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; });
}

// --- RecordingAdNetwork --------------------------------------------------------------------

void RecordingAdNetwork::setup(const std::string& app_key) {
  setups.push_back(app_key);
  log_("ads: set-up called");
}

void RecordingAdNetwork::show_banner(const std::string& placement) {
  banners.push_back(placement);
  log_("ads: banner asked for placement " + placement);
}

void RecordingAdNetwork::show_fullscreen() {
  ++fullscreens;
  log_("ads: full-screen ad asked for");
}

}  // namespace tarot
