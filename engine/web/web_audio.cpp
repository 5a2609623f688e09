/*
 * Passes each sound call on to the page's JavaScript, keeping only the gain and a play counter
 * here. playing() combines that counter with the page's answers to list sounds by latest start.
 */
#include "engine/web/web_audio.h"

#include <emscripten.h>

#include <algorithm>

namespace tarot {

bool WebAudio::load(const std::string& name, const std::string& path, double, std::string&) {
  EM_ASM({ Module.tarotSound.load(UTF8ToString($0), UTF8ToString($1)); }, name.c_str(), path.c_str());
  return true;
}

void WebAudio::play(const std::string& name, bool loop, int) {
  EM_ASM({ Module.tarotSound.play(UTF8ToString($0), !!$1); }, name.c_str(), loop ? 1 : 0);
  // A replay takes a new number: a, b, a leaves b at 2 and a at 3.
  started_[name] = ++plays_;
}

bool WebAudio::is_playing(const std::string& name) const {
  return EM_ASM_INT({ return Module.tarotSound.playing(UTF8ToString($0)) ? 1 : 0; }, name.c_str()) != 0;
}

void WebAudio::stop(const std::string& name) {
  EM_ASM({ Module.tarotSound.stop(UTF8ToString($0)); }, name.c_str());
}

void WebAudio::set_gain(double gain) {
  // Kept unclamped: after 1.5, gain() returns 1.5 while the page gets 1.
  gain_ = gain;
  EM_ASM({ Module.tarotSound.gain($0); }, std::clamp(gain, 0.0, 1.0));
}

std::vector<std::string> WebAudio::playing() const {
  std::vector<std::pair<std::uint64_t, std::string>> on;
  for (const auto& [name, order] : started_) {
    if (is_playing(name)) on.emplace_back(order, name);
  }
  std::sort(on.begin(), on.end());
  std::vector<std::string> out;
  for (auto& [order, name] : on) out.push_back(name);
  return out;
}

}  // namespace tarot
