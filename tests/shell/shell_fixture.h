// The whole app in-process for the shell's end-to-end tests: start-up, the main
// menu, and taps on objects found in the state dump rather than at fixed points,
// so the tests follow the layout wherever it puts things.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "tests/support/app_harness.h"

namespace tarot::testing {

class ShellTest : public ::testing::Test {
 protected:
  void start(HarnessOptions options = {}) { harness_ = std::make_unique<AppHarness>(std::move(options)); }
  // Start-up, then the 60 frames of the splash.
  void start_at_main(HarnessOptions options = {}) {
    start(std::move(options));
    frames(60);
    ASSERT_EQ(current_screen(), "rm_main");
  }

  AppHarness& h() { return *harness_; }
  nlohmann::json state() { return h().state(); }
  nlohmann::json globals() { return state()["globals"]; }
  // The screen shown, as the state dump names it ("room").
  std::string current_screen() { return state()["room"]; }
  bool ended() { return state()["ended"]; }

  void run(const std::string& script) { ASSERT_EQ(h().run(script), "") << script; }
  void frames(int n) { run("frames " + std::to_string(n)); }

  // Jumps to a screen as a switch would: at the end of the next frame.
  void open(std::string_view screen) {
    h().game().screens().goto_screen(screen);
    frames(1);
    ASSERT_EQ(current_screen(), screen);
  }

  // The one object of `kind` in the state dump.
  nlohmann::json one(std::string_view kind) {
    auto all = h().objects(kind);
    EXPECT_EQ(all.size(), 1u) << kind << " on " << current_screen();
    return all.empty() ? nlohmann::json::object() : all.front();
  }

  static std::string at(const nlohmann::json& o) {
    return std::to_string(o["x"].get<double>()) + " " + std::to_string(o["y"].get<double>());
  }
  // A tap on the middle of the one object of `kind`: down, a frame, up, a frame.
  void tap(std::string_view kind) { run("tap " + at(one(kind))); }
  void down_on(std::string_view kind) { run("down " + at(one(kind))); }

  // Each loop keeps the state in a local: a range-for over a part of the
  // temporary state would outlive it.
  bool playing(std::string_view sound) {
    const nlohmann::json st = state();
    for (const auto& s : st["audio"]["playing"]) {
      if (s == sound) return true;
    }
    return false;
  }

  // Whether a text was drawn in the last frame.
  bool drawn(std::string_view text) {
    const nlohmann::json st = state();
    for (const auto& t : st["texts"]) {
      if (t["text"] == text) return true;
    }
    return false;
  }

 private:
  std::unique_ptr<AppHarness> harness_;
};

}  // namespace tarot::testing
