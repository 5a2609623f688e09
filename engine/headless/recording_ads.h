// The ad network of a machine that has none: each call is recorded, written to
// the debug log and shown nowhere.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ports.h"

namespace tarot {

class RecordingAdNetwork final : public AdNetwork {
 public:
  explicit RecordingAdNetwork(std::function<void(const std::string&)> log) : log_(std::move(log)) {}
  void setup(const std::string& app_key) override;
  void show_banner(const std::string& placement) override;
  void show_fullscreen() override;
  void write_state(nlohmann::json& out) const override;

  std::vector<std::string> setups, banners;
  int fullscreens = 0;

 private:
  std::function<void(const std::string&)> log_;
};

}  // namespace tarot
