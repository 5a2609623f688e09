// The program in a real window on a virtual X display, used with the keyboard
// alone, as a person who cannot use a pointer would: a topic reading, the card
// of the day, the card browser and a spread, with Tab, Shift+Tab, Enter, Space
// and Escape sent by xdotool. Skipped only when the virtual display cannot start.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "tests/support/child_process.h"

namespace {

using namespace std::chrono_literals;

// Every program a test starts reads the leak check's suppressions.
pid_t spawn(const std::vector<std::string>& argv, int in, int out, const std::string& display = "") {
  return tarot::test_support::spawn(argv, in, out, display, TAROT_LSAN_SUPPRESSIONS);
}
using tarot::test_support::output_of;
using tarot::test_support::read_line;

class KeyboardWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    xvfb_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x800x24", "-nolisten", "tcp"},
                  -1, -1);
    close(fds[1]);
    const std::string number = read_line(fds[0], 5000ms);
    close(fds[0]);
    if (number.empty()) GTEST_SKIP() << "Xvfb cannot start here";
    display_ = ":" + number;
    ASSERT_EQ(std::system("command -v xdotool >/dev/null"), 0) << "xdotool is missing: run scripts/setup.sh";
    xdo_ = "DISPLAY=" + display_ + " xdotool ";

    app_ = std::make_unique<tarot::test_support::PipedProgram>(
        std::vector<std::string>{TAROT_PROGRAM, "--assets", TAROT_ASSETS, "--lang", "en", "--date", "2026-12-23",
                                 "--seed", "1", "--script", "-"},
        display_, TAROT_LSAN_SUPPRESSIONS);
    ASSERT_GT(app_->pid(), 0);
    frames(70);
    ASSERT_EQ(state()["room"], "rm_main");
    window_ = output_of(xdo_ + "search --sync --onlyvisible --pid " + std::to_string(app_->pid()));
    ASSERT_FALSE(window_.empty());
    // No window manager: the window is given the keyboard directly.
    ASSERT_EQ(std::system((xdo_ + "windowfocus --sync " + window_ + " >/dev/null 2>&1").c_str()), 0);
  }
  void TearDown() override {
    app_.reset();  // ends its script, or kills it if it is stuck
    if (xvfb_ <= 0) return;
    kill(xvfb_, SIGTERM);
    waitpid(xvfb_, nullptr, 0);
  }

  void send(const std::string& line) { app_->send(line); }
  nlohmann::json state() { return app_->state(); }
  void frames(int n) {
    send("frames " + std::to_string(n));
    state();  // waits for them to run
  }
  // Keys reach the app in the frames after they are sent.
  void key(const std::string& chord, int times = 1) {
    for (int i = 0; i < times; ++i) {
      ASSERT_EQ(std::system((xdo_ + "key --delay 30 " + chord).c_str()), 0);
      std::this_thread::sleep_for(60ms);
      frames(3);
    }
  }
  std::string room() { return state()["room"]; }
  int count(const std::string& kind) {
    int n = 0;
    const nlohmann::json s = state();  // kept: a loop over part of a temporary would outlive it
    for (const auto& o : s["objects"]) n += o["kind"] == kind ? 1 : 0;
    return n;
  }

  pid_t xvfb_ = -1;
  std::unique_ptr<tarot::test_support::PipedProgram> app_;
  std::string display_, xdo_, window_;
};

// The buttons of each screen in reading order (rows from the top, each from the
// left) fix how many Tabs reach a button.
TEST_F(KeyboardWindow, ATopicReadingTheCardOfTheDayTheBrowserAndASpreadWithKeysAlone) {
  // Main menu: sound, close, choose your question, the logo, tarot spreads, card of the day, tarot wiki.
  key("Tab", 3);
  key("Return");
  ASSERT_EQ(room(), "rm_chooseyourquestion");
  key("Tab", 2);  // the way back, then Health
  key("space");
  ASSERT_EQ(room(), "rm_selectonecard");
  EXPECT_EQ(state()["globals"]["prediccion"], "salud");
  frames(300);  // the pile and the deal
  key("Tab", 2);  // a face-down card
  key("Return");
  frames(150);
  EXPECT_EQ(count("carta_selectonecard"), 1);
  key("shift+Tab");  // the continue button, the last row
  key("Return");
  ASSERT_EQ(room(), "rm_cardselected");
  key("Tab");
  key("Return");  // the way back, first of every screen
  ASSERT_EQ(room(), "rm_main");

  key("Tab", 6);
  key("Return");
  ASSERT_EQ(room(), "rm_cardoftheday");
  // Space held on the arrow that shows the later lines holds the touch on it.
  key("Tab", 3);
  ASSERT_EQ(std::system((xdo_ + "keydown space").c_str()), 0);
  std::this_thread::sleep_for(60ms);
  frames(10);
  ASSERT_EQ(std::system((xdo_ + "keyup space").c_str()), 0);
  std::this_thread::sleep_for(60ms);
  frames(3);
  EXPECT_LT(state()["globals"]["scroll"].get<double>(), -20);
  key("Tab", 1);  // round to the way back
  key("Return");
  ASSERT_EQ(room(), "rm_main");

  key("Tab", 7);
  key("Return");
  ASSERT_EQ(room(), "rm_tarotwiki");
  key("Tab", 2);  // the way back (top right), then the first card
  key("Return");
  ASSERT_EQ(room(), "rm_cardselected");
  EXPECT_EQ(state()["globals"]["cartaelegida"], 1);
  key("Tab");
  key("Return");
  ASSERT_EQ(room(), "rm_main");

  key("Tab", 5);
  key("Return");
  ASSERT_EQ(room(), "rm_tarotreading");
  key("Tab", 2);  // the way back, then the five-card spread
  key("Return");
  ASSERT_EQ(room(), "rm_fivecards_explain");
  key("Tab", 2);  // the way back, then continue under the parchment
  key("Return");
  ASSERT_EQ(room(), "rm_fivecards");
  frames(260);  // every back faded in
  key("Tab", 3);  // the way back, restart, then card 5 at the top
  key("Return");
  frames(100);
  EXPECT_EQ(count("fivecards_cartas"), 1);
  key("Return");  // the turned card opens its popup
  frames(40);
  EXPECT_EQ(count("popup"), 1);
  EXPECT_FALSE(state()["globals"]["textopopup"].get<std::string>().empty());

  // Escape is the back key: it ends the app on the main menu only.
  key("Escape");
  EXPECT_EQ(room(), "rm_fivecards");
}

}  // namespace
