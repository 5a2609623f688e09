// The app on one of the reading screens, reached the way the app reaches it:
// start-up, the main menu, then the switch, with the app-wide variables that the
// screen before would have left.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "tests/support/app_harness.h"

namespace tarot::testing {

class ReadingScreen : public ::testing::Test {
 protected:
  void SetUp() override { start({}); }

  void start(HarnessOptions options) {
    harness_ = std::make_unique<AppHarness>(std::move(options));
    ASSERT_TRUE(harness_->run_until_screen("rm_main"));
  }

  AppHarness& h() { return *harness_; }
  AppState& globals() { return harness_->app().state; }

  // Switches at the end of the next frame; frame 1 of the screen is the one after.
  void open(std::string_view screen) {
    h().game().screens().goto_screen(screen);
    run("frames 1");
    ASSERT_EQ(h().game().screens().screen_name(), screen);
  }

  void run(const std::string& script) { ASSERT_EQ(h().run(script), "") << script; }
  void frames(int n) { run("frames " + std::to_string(n)); }

  // The one object of `kind` in the state dump.
  nlohmann::json one(std::string_view kind) {
    auto all = h().objects(kind);
    EXPECT_EQ(all.size(), 1u) << kind;
    return all.empty() ? nlohmann::json::object() : all.front();
  }

  bool playing(std::string_view sound) {
    const nlohmann::json state = h().state();
    for (const auto& s : state["audio"]["playing"]) {
      if (s == sound) return true;
    }
    return false;
  }

  // A finger held on (x, y): down now, seen by the next frame.
  void hold(double x, double y) { run("down " + std::to_string(x) + " " + std::to_string(y)); }
  void lift() { run("up"); }

 private:
  std::unique_ptr<AppHarness> harness_;
};

}  // namespace tarot::testing
