/*
 * Each request is stored before it is logged, so the log callback, and later write_state, already
 * finds it in the public members.
 */
#include "engine/headless/recording_ads.h"

#include <nlohmann/json.hpp>

namespace tarot {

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

// Replaces whatever `out` held; before any call it gives two empty arrays and 0.
void RecordingAdNetwork::write_state(nlohmann::json& out) const {
  out = nlohmann::json{{"setup", setups}, {"banner", banners}, {"fullscreen", fullscreens}};
}

}  // namespace tarot
