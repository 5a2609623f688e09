/*
 * Boots the complete app headless and lets a test drive it by script or by frames. The constructor
 * goes in strict order: date, platform, game on the platform's services, assets, app, start, and
 * last the script runner. A failure on the way throws. Scripts advance through the platform's
 * step, while waiting for a screen runs game frames directly.
 */
#include "tests/support/app_harness.h"

#include <sstream>
#include <stdexcept>

#include "app/app_root.h"
#include "engine/assets.h"
#include "engine/log_sink.h"
#include "engine/sdl/sdl_platform.h"

namespace tarot::testing {

struct AppHarness::Backend {
  MemoryLog log;
  std::unique_ptr<SdlPlatform> platform;
  std::ostringstream out;
};

AppHarness::AppHarness(HarnessOptions o) : backend_(std::make_unique<Backend>()) {
  auto date = parse_date(o.date);
  if (!date) throw std::runtime_error("bad date " + o.date);
  std::string error;
  backend_->platform = SdlPlatform::start(PlatformOptions{true, o.lang, *date, o.seed}, backend_->log, error);
  if (!backend_->platform) throw std::runtime_error(error);
  game_ = std::make_unique<Game>(backend_->platform->services());
  if (!load_assets(*game_, o.assets, error, app_assets())) throw std::runtime_error(error);
  app_ = install_app(*game_, o.assets);
  game_->start();
  runner_ = std::make_unique<ScriptRunner>(*game_, [this] { backend_->platform->step(*game_); }, backend_->out);
}

// Defaulted here because Backend is complete only in this file. Members go in reverse order, so
// the platform outlives the game built on its services.
AppHarness::~AppHarness() = default;

std::string AppHarness::run(std::string_view script) {
  std::istringstream in{std::string(script)};
  std::ostringstream err;
  if (runner_->run(in, err) != 0) return err.str();
  return "";
}

bool AppHarness::run_until_screen(std::string_view screen, int limit) {
  const Screens& screens = game_->screens();
  // With a limit of 0 no frame runs and the current screen alone decides the result.
  for (int i = 0; i < limit && screens.screen_name() != screen && !screens.ended(); ++i) game_->run_frame();
  return screens.screen_name() == screen;
}

const std::vector<std::string>& AppHarness::log() const { return backend_->log.lines; }

std::vector<nlohmann::json> AppHarness::objects(std::string_view kind) const {
  std::vector<nlohmann::json> out;
  // Kept in a local: a range-for over a part of the temporary state would
  // outlive it.
  const nlohmann::json s = state();
  for (const auto& o : s["objects"]) {
    if (o["kind"] == kind) out.push_back(o);
  }
  return out;
}

}  // namespace tarot::testing
