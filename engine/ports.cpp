#include "engine/ports.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <limits>

#include <nlohmann/json.hpp>

namespace tarot {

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

// --- AdNetwork ----------------------------------------------------------------------------

void AdNetwork::write_state(nlohmann::json& out) const {
  out = nlohmann::json{{"setup", nlohmann::json::array()}, {"banner", nlohmann::json::array()}, {"fullscreen", 0}};
}

}  // namespace tarot
