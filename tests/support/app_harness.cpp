#include "tests/support/app_harness.h"

#include <SDL.h>
#include <SDL_image.h>

#include <sstream>
#include <stdexcept>

#include "engine/assets.h"
#include "engine/sdl/sdl_platform.h"

namespace tarot::testing {
namespace {

class MemoryDevice final : public Device {
 public:
  MemoryDevice(std::string lang, Date date) : lang_(std::move(lang)), date_(date) {}
  std::string language() const override { return lang_; }
  Date today() const override { return date_; }
  void open_url(const std::string& url) override {
    if (is_web_address(url)) {
      urls_.push_back(url);
    } else {
      log("open_url: refused, not an http or https address: " + url);
    }
  }
  const std::vector<std::string>& opened_urls() const override { return urls_; }
  void log(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;

 private:
  std::string lang_;
  Date date_;
  std::vector<std::string> urls_;
};

}  // namespace

struct AppHarness::Parts {
  std::unique_ptr<SdlRenderer> renderer;
  HeadlessAudio audio;
  std::unique_ptr<MemoryDevice> device;
  std::unique_ptr<RecordingAdNetwork> ads;
  std::ostringstream out;
};

AppHarness::AppHarness(HarnessOptions o) : parts_(std::make_unique<Parts>()) {
  static bool sdl_started = [] {
    SDL_Init(0);
    IMG_Init(IMG_INIT_PNG);
    return true;
  }();
  (void)sdl_started;
  std::string error;
  parts_->renderer = SdlRenderer::headless(error);
  if (!parts_->renderer) throw std::runtime_error(error);
  auto date = parse_date(o.date);
  if (!date) throw std::runtime_error("bad date " + o.date);
  parts_->device = std::make_unique<MemoryDevice>(o.lang, *date);
  parts_->device->set_fixed_seed(o.seed);
  MemoryDevice* dev = parts_->device.get();
  parts_->ads = std::make_unique<RecordingAdNetwork>([dev](const std::string& l) { dev->log(l); });
  game_ = std::make_unique<Game>(Game::Services{parts_->renderer.get(), &parts_->audio, dev, parts_->ads.get()});
  if (!load_assets(*game_, o.assets, error)) throw std::runtime_error(error);
  app_ = install_app(*game_, o.assets);
  game_->start();
  runner_ = std::make_unique<ScriptRunner>(*game_, [this] { game_->run_frame(); }, parts_->out);
}

AppHarness::~AppHarness() = default;

std::string AppHarness::run(std::string_view script) {
  std::istringstream in{std::string(script)};
  std::ostringstream err;
  if (runner_->run(in, err) != 0) return err.str();
  return "";
}

bool AppHarness::run_until_room(std::string_view room, int limit) {
  for (int i = 0; i < limit && game_->screen_name() != room && !game_->ended(); ++i) game_->run_frame();
  return game_->screen_name() == room;
}

const std::vector<std::string>& AppHarness::log() const { return parts_->device->lines; }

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
