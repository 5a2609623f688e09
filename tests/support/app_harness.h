// Runs the whole app in-process, headless, on the real assets: the same frame
// loop, drawing and script commands as `tarot --headless --script`, with the
// debug log kept in memory.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/game.h"
#include "engine/state_dump.h"
#include "engine/script.h"
#include "shell/app.h"

namespace tarot::testing {

struct HarnessOptions {
  std::string lang = "en";
  std::string date = "2026-12-23";
  std::uint64_t seed = 1;
  std::string assets = TAROT_TEST_ASSETS;  // the build's asset folder
};

class AppHarness {
 public:
  explicit AppHarness(HarnessOptions options = {});
  ~AppHarness();

  // Runs script commands, one per line. Returns "" or the first error, as
  // "line N: reason".
  std::string run(std::string_view script);
  // Runs frames until the screen is `screen` or `limit` frames have passed.
  bool run_until_screen(std::string_view screen, int limit = 600);
  nlohmann::json state() const { return state_json(*game_); }

  Game& game() { return *game_; }
  App& app() { return *app_; }
  const std::vector<std::string>& log() const;
  // The objects of a kind in the state dump, in update order.
  std::vector<nlohmann::json> objects(std::string_view kind) const;

 private:
  struct Backend;  // the headless platform, its log and the script's output
  std::unique_ptr<Backend> backend_;
  std::unique_ptr<Game> game_;
  std::unique_ptr<App> app_;
  std::unique_ptr<ScriptRunner> runner_;
};

}  // namespace tarot::testing
