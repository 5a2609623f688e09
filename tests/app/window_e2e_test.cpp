// The program in a real window on a virtual X display, used as a person would:
// the window is resized and a button is clicked with the pointer, and the click
// must land on the button drawn under it at every size. Skipped only when the
// virtual display cannot start on this machine.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "tests/support/child_process.h"

#include "engine/screen_mapping.h"

namespace {

using namespace std::chrono_literals;

// Every program a test starts reads the leak check's suppressions.
pid_t spawn(const std::vector<std::string>& argv, int in, int out, const std::string& display = "") {
  return tarot::test_support::spawn(argv, in, out, display, TAROT_LSAN_SUPPRESSIONS);
}
using tarot::test_support::output_of;
using tarot::test_support::read_line;

class VirtualDisplay {
 public:
  VirtualDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"},
                 -1, -1);
    close(fds[1]);
    std::string number = read_line(fds[0], 5000ms);
    close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// The program with a script fed line by line through a pipe, or, given a log
// file, in its own frame loop as a person starts it.
std::vector<std::string> program_args(const std::string& log) {
  std::vector<std::string> args = {TAROT_PROGRAM, "--assets", TAROT_ASSETS, "--lang", "en", "--date", "2026-12-23",
                                   "--seed", "1"};
  for (const std::string& a : log.empty() ? std::vector<std::string>{"--script", "-"}
                                          : std::vector<std::string>{"--log", log}) {
    args.push_back(a);
  }
  return args;
}

class Program : public tarot::test_support::PipedProgram {
 public:
  explicit Program(const std::string& display, const std::string& log = "")
      : PipedProgram(program_args(log), display, TAROT_LSAN_SUPPRESSIONS) {}
};

TEST(Window, AClickLandsOnTheButtonDrawnUnderItAtEverySize) {
  VirtualDisplay display;
  if (display.name().empty()) GTEST_SKIP() << "Xvfb cannot start here";
  ASSERT_EQ(std::system("command -v xdotool >/dev/null"), 0) << "xdotool is missing: run scripts/setup.sh";
  const std::string xdo = "DISPLAY=" + display.name() + " xdotool ";

  Program app(display.name());
  app.send("frames 70");
  ASSERT_EQ(app.state()["room"], "rm_main");
  const std::string window = output_of(xdo + "search --sync --onlyvisible --pid " + std::to_string(app.pid()));
  ASSERT_FALSE(window.empty());

  struct Size {
    int w, h;
  };
  // The sizes at which clicks used to miss, and the design size.
  for (Size s : {Size{640, 375}, Size{1024, 600}, Size{1600, 938}, Size{1900, 1000}, Size{900, 900}}) {
    SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h));
    // At the display's corner, so that the whole window can be pointed at.
    ASSERT_EQ(std::system((xdo + "windowmove --sync " + window + " 0 0 >/dev/null 2>&1").c_str()), 0);
    ASSERT_EQ(std::system((xdo + "windowsize --sync " + window + " " + std::to_string(s.w) + " " +
                           std::to_string(s.h) + " >/dev/null 2>&1").c_str()),
              0);
    std::this_thread::sleep_for(200ms);
    app.send("frames 5");
    // A click at a point of the screen, through the letterbox as a person sees it.
    const tarot::ScreenMapping m = tarot::ScreenMapping::fit(s.w, s.h);
    auto click = [&](double x, double y) {
      const int wx = m.left() + static_cast<int>(x * m.width() / 1024);
      const int wy = m.top() + static_cast<int>(y * m.height() / 600);
      std::system((xdo + "mousemove --window " + window + " " + std::to_string(wx) + " " + std::to_string(wy) +
                   " mousedown 1").c_str());
      std::this_thread::sleep_for(150ms);
      app.send("frames 3");
      std::system((xdo + "mouseup 1").c_str());
      std::this_thread::sleep_for(150ms);
      app.send("frames 60");
    };
    click(716, 416);  // "Tarot wiki", on the main menu
    EXPECT_EQ(app.state()["room"], "rm_tarotwiki");
    click(964, 45);  // the wiki's menu button, near the top right corner
    ASSERT_EQ(app.state()["room"], "rm_main");
  }
}

// True once `file` holds a line containing `text`, waiting at most 10 s.
bool log_says(const std::string& file, const std::string& text) {
  for (int i = 0; i < 100; ++i) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
      if (line.find(text) != std::string::npos) return true;
    }
    std::this_thread::sleep_for(100ms);
  }
  return false;
}

TEST(Window, RestsOutOfSightAndGoesOnWhenShownAgain) {
  VirtualDisplay display;
  if (display.name().empty()) GTEST_SKIP() << "Xvfb cannot start here";
  ASSERT_EQ(std::system("command -v xdotool >/dev/null"), 0) << "xdotool is missing: run scripts/setup.sh";
  const std::string xdo = "DISPLAY=" + display.name() + " xdotool ";
  const std::string log = "/tmp/tarot_window_log_" + std::to_string(getpid()) + ".txt";
  std::remove(log.c_str());

  Program app(display.name(), log);
  const std::string window = output_of(xdo + "search --sync --onlyvisible --pid " + std::to_string(app.pid()));
  ASSERT_FALSE(window.empty());
  std::this_thread::sleep_for(500ms);
  ASSERT_EQ(std::system((xdo + "windowunmap --sync " + window).c_str()), 0);
  EXPECT_TRUE(log_says(log, "window: out of sight, resting"));
  // (What resting costs is measured in bench/window/.)
  std::this_thread::sleep_for(500ms);
  ASSERT_EQ(std::system((xdo + "windowmap --sync " + window).c_str()), 0);
  EXPECT_TRUE(log_says(log, "window: in sight again, going on"));
  EXPECT_EQ(app.terminate(), 0);
  std::remove(log.c_str());
}

// A window manager on the display, for what only one can do: full screen, and
// holding a window to its minimum size.
class WindowManager {
 public:
  explicit WindowManager(const std::string& display) {
    const std::string ready = "/tmp/tarot_wm_ready_" + std::to_string(getpid());
    std::remove(ready.c_str());
    pid_ = spawn({"openbox", "--startup", "touch " + ready}, -1, -1, display);
    for (int i = 0; i < 100 && !up_; ++i) {
      up_ = std::ifstream(ready).good();
      if (!up_) std::this_thread::sleep_for(100ms);
    }
    std::remove(ready.c_str());
  }
  ~WindowManager() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool up() const { return up_; }

 private:
  pid_t pid_ = -1;
  bool up_ = false;
};

// The window's size as the display has it, "W x H".
std::string window_size(const std::string& xdo, const std::string& window) {
  const std::string shell = output_of(xdo + "getwindowgeometry --shell " + window);
  auto field = [&](const std::string& name) {
    const std::size_t at = shell.find(name + "=");
    return at == std::string::npos ? std::string("?") : shell.substr(at + name.size() + 1, shell.find('\n', at) - at - name.size() - 1);
  };
  return field("WIDTH") + " x " + field("HEIGHT");
}

TEST(Window, F11AndAltEnterSwitchFullScreenWhereClicksStillLand) {
  VirtualDisplay display;
  if (display.name().empty()) GTEST_SKIP() << "Xvfb cannot start here";
  ASSERT_EQ(std::system("command -v xdotool >/dev/null && command -v openbox >/dev/null"), 0)
      << "xdotool or openbox is missing: run scripts/setup.sh";
  WindowManager wm(display.name());
  ASSERT_TRUE(wm.up());
  const std::string xdo = "DISPLAY=" + display.name() + " xdotool ";

  Program app(display.name());
  app.send("frames 70");
  ASSERT_EQ(app.state()["room"], "rm_main");
  const std::string window = output_of(xdo + "search --sync --onlyvisible --pid " + std::to_string(app.pid()));
  ASSERT_FALSE(window.empty());
  ASSERT_EQ(std::system((xdo + "windowactivate --sync " + window).c_str()), 0);
  // Keys and the window manager's answers reach the app between frames.
  auto settle = [&] {
    for (int i = 0; i < 3; ++i) {
      app.send("frames 2");
      app.state();
      std::this_thread::sleep_for(150ms);
    }
  };

  auto press = [&](const char* chord) {
    EXPECT_EQ(std::system((xdo + "key " + chord).c_str()), 0);
    settle();
    return window_size(xdo, window);
  };

  ASSERT_EQ(press("F11"), "1920 x 1080");
  // The screen is letterboxed into the display; a click lands through it.
  const tarot::ScreenMapping m = tarot::ScreenMapping::fit(1920, 1080);
  auto click = [&](int x, int y) {
    std::system((xdo + "mousemove --window " + window + " " + std::to_string(m.left() + x * m.width() / 1024) + " " +
                 std::to_string(m.top() + y * m.height() / 600) + " click 1").c_str());
    settle();
    app.send("frames 60");
  };
  click(716, 416);  // "Tarot wiki", on the main menu
  EXPECT_EQ(app.state()["room"], "rm_tarotwiki");
  click(964, 45);  // the wiki's menu button
  EXPECT_EQ(app.state()["room"], "rm_main");
  EXPECT_EQ(press("F11"), "1024 x 600") << "back to the window it was";
  EXPECT_EQ(press("alt+Return"), "1920 x 1080");
  EXPECT_EQ(press("alt+Return"), "1024 x 600");

  // No smaller than keeps the card texts readable.
  std::system((xdo + "windowsize --sync " + window + " 200 120 >/dev/null 2>&1").c_str());
  settle();
  EXPECT_EQ(window_size(xdo, window), "586 x 343");
}

TEST(Window, ASecondLaunchRaisesTheFirstInsteadOfOpeningAnother) {
  VirtualDisplay display;
  if (display.name().empty()) GTEST_SKIP() << "Xvfb cannot start here";
  ASSERT_EQ(std::system("command -v xdotool >/dev/null"), 0) << "xdotool is missing: run scripts/setup.sh";
  const std::string xdo = "DISPLAY=" + display.name() + " xdotool ";
  // A runtime folder of this test's own, as a desktop session gives each user.
  const std::string runtime = "/tmp/tarot_runtime_" + std::to_string(getpid());
  std::system(("rm -rf " + runtime + " && mkdir -m 700 " + runtime).c_str());
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  const std::string log = "/tmp/tarot_window_log_" + std::to_string(getpid()) + ".txt";
  std::remove(log.c_str());

  Program first(display.name(), log);
  const std::string window = output_of(xdo + "search --sync --onlyvisible --pid " + std::to_string(first.pid()));
  ASSERT_FALSE(window.empty());
  // Out of sight and resting, as a minimised window is.
  ASSERT_EQ(std::system((xdo + "windowunmap --sync " + window).c_str()), 0);
  ASSERT_TRUE(log_says(log, "window: out of sight, resting"));

  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t second = spawn({TAROT_PROGRAM, "--assets", TAROT_ASSETS}, -1, out[1], display.name());
  close(out[1]);
  const std::string said = read_line(out[0], 10000ms);
  close(out[0]);
  int status = -1;
  for (int i = 0; i < 100 && waitpid(second, &status, WNOHANG) == 0; ++i) std::this_thread::sleep_for(100ms);
  ASSERT_TRUE(WIFEXITED(status)) << "the second copy stayed";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(said.find("already running"), std::string::npos) << said;

  EXPECT_TRUE(log_says(log, "window: raised for a second launch"));
  std::string shown;
  for (int i = 0; i < 50 && shown.empty(); ++i) {
    shown = output_of(xdo + "search --onlyvisible --pid " + std::to_string(first.pid()));
    if (shown.empty()) std::this_thread::sleep_for(100ms);
  }
  EXPECT_EQ(shown, window) << "the first window is on screen again";
  EXPECT_EQ(first.terminate(), 0) << "and it still ends cleanly, its listener with it";
  std::remove(log.c_str());
  std::system(("rm -rf " + runtime).c_str());
}

}  // namespace
