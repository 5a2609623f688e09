// The window fits the display it opens on, and is drawn again at the density of
// its new size: on a small display every button is on screen and answers a
// click; full screen on a large one the text is as sharp as the display allows,
// not the 1024 x 600 picture scaled up. The window cases are skipped only when
// the virtual display cannot start on this machine.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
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
#include "engine/sdl/desktop.h"
#include "engine/sdl/sdl_platform.h"

namespace tarot {
namespace {

using namespace std::chrono_literals;

TEST(OpeningWindowSize, TheLargestThatFitsInTheScreensShapeNoLargerThanItUnlessDense) {
  struct Case {
    const char* what;
    WindowSize usable;
    double dpi;
    WindowSize expected;
  };
  const Case cases[] = {
      {"a large plain display: the screen's own size", {1920, 1050}, 96, {1024, 600}},
      {"a small display: its width, in the screen's shape", {800, 480}, 96, {800, 468}},
      {"a small display less a panel: its height", {800, 440}, 96, {750, 440}},
      {"a laptop a little denser than plain", {1366, 740}, 110, {1024, 600}},
      {"a dense display without desktop scaling", {3840, 2100}, 192, {2048, 1200}},
      {"dense but small", {1600, 860}, 192, {1467, 860}},
      {"an unknown display", {0, 0}, 96, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WindowSize got = opening_window_size(c.usable, c.dpi);
    EXPECT_EQ(got.w, c.expected.w);
    EXPECT_EQ(got.h, c.expected.h);
  }
}

// Every program a test starts reads the leak check's suppressions.
pid_t spawn(const std::vector<std::string>& argv, int in, int out, const std::string& display = "") {
  return test_support::spawn(argv, in, out, display, TAROT_LSAN_SUPPRESSIONS);
}
using test_support::output_of;
using test_support::read_line;

// A process that is stopped when the test ends.
struct Child {
  pid_t pid = -1;
  ~Child() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

// Xvfb of the given size; name() is empty when it cannot start.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(const std::string& size) {
    int fds[2];
    if (pipe(fds) != 0) return;
    xvfb_.pid = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", size + "x24", "-nolisten", "tcp"},
                      -1, -1);
    close(fds[1]);
    const std::string number = read_line(fds[0], 5000ms);
    close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  const std::string& name() const { return name_; }
  std::string xdo() const { return "DISPLAY=" + name_ + " xdotool "; }
  // Starts a window manager on it, for full screen; false when it does not come up.
  bool start_window_manager() {
    const std::string ready = "/tmp/tarot_fit_wm_" + std::to_string(getpid());
    std::remove(ready.c_str());
    wm_.pid = spawn({"openbox", "--startup", "touch " + ready}, -1, -1, name_);
    bool up = false;
    for (int i = 0; i < 100 && !up; ++i) {
      up = std::ifstream(ready).good();
      if (!up) std::this_thread::sleep_for(100ms);
    }
    std::remove(ready.c_str());
    return up;
  }

 private:
  Child xvfb_, wm_;
  std::string name_;
};

// The program driven by a script through a pipe, in a window on `display`.
class Program : public test_support::PipedProgram {
 public:
  explicit Program(const std::string& display)
      : PipedProgram({TAROT_PROGRAM, "--assets", TAROT_ASSETS, "--lang", "en", "--date", "2026-12-23", "--seed", "1",
                      "--script", "-"},
                     display, TAROT_LSAN_SUPPRESSIONS) {}
  // Lets the window's events in: a few frames with pauses between them.
  void settle() {
    for (int i = 0; i < 3; ++i) {
      send("frames 2");
      state();
      std::this_thread::sleep_for(150ms);
    }
  }
};

struct Geometry {
  int x = -1, y = -1, w = 0, h = 0;
};

Geometry geometry(const VirtualDisplay& d, const std::string& window) {
  const std::string shell = output_of(d.xdo() + "getwindowgeometry --shell " + window);
  auto field = [&](const std::string& name) {
    const std::size_t at = shell.find(name + "=");
    return at == std::string::npos ? -1 : std::atoi(shell.c_str() + at + name.size() + 1);
  };
  return {field("X"), field("Y"), field("WIDTH"), field("HEIGHT")};
}

// Clicks the screen point (x, y) through the window's letterbox.
void click(const VirtualDisplay& d, Program& app, const std::string& window, const Geometry& g, double x, double y) {
  const ScreenMapping m = ScreenMapping::fit(g.w, g.h);
  const int wx = m.left() + static_cast<int>(x * m.width() / 1024), wy = m.top() + static_cast<int>(y * m.height() / 600);
  std::system((d.xdo() + "mousemove --window " + window + " " + std::to_string(wx) + " " + std::to_string(wy) +
               " click 1").c_str());
  app.settle();
  app.send("frames 60");
}

TEST(WindowFit, OnASmallDisplayTheWindowFitsAndEveryButtonAnswers) {
  VirtualDisplay display("800x480");
  if (display.name().empty()) GTEST_SKIP() << "Xvfb cannot start here";
  ASSERT_EQ(std::system("command -v xdotool >/dev/null"), 0) << "xdotool is missing: run scripts/setup.sh";
  Program app(display.name());
  app.send("frames 70");
  ASSERT_EQ(app.state()["room"], "rm_main");
  const std::string window = output_of(display.xdo() + "search --sync --onlyvisible --pid " + std::to_string(app.pid()));
  ASSERT_FALSE(window.empty());
  const Geometry g = geometry(display, window);
  EXPECT_GE(g.x, 0);
  EXPECT_GE(g.y, 0);
  EXPECT_LE(g.x + g.w, 800);
  EXPECT_LE(g.y + g.h, 480);
  EXPECT_EQ(g.w, 800) << "as large as fits";

  // The corner buttons, the first to fall off a window too large for its display.
  const double gain = app.state()["audio"]["gain"];
  click(display, app, window, g, 56, 50);  // the sound switch
  EXPECT_NE(app.state()["audio"]["gain"], gain);
  click(display, app, window, g, 716, 416);  // "Tarot wiki"
  EXPECT_EQ(app.state()["room"], "rm_tarotwiki");
  click(display, app, window, g, 964, 45);  // the wiki's home button
  EXPECT_EQ(app.state()["room"], "rm_main");
  click(display, app, window, g, 968, 50);  // the close button
  EXPECT_TRUE(app.state().value("ended", false) || app.state().is_null());
}

// Luminance of a 0xAARRGGBB pixel.
double luma(std::uint32_t p) { return 0.299 * ((p >> 16) & 0xFF) + 0.587 * ((p >> 8) & 0xFF) + 0.114 * (p & 0xFF); }

// The main menu moves a little every frame (its logo turns, two buttons pulse):
// the window draws and shows only what changed, and what it shows is still the
// whole frame, the same as the headless program draws.
TEST(WindowFit, AtRestOnlyWhatChangedIsDrawnYetTheWindowShowsTheWholeFrame) {
  VirtualDisplay display("1920x1080");
  if (display.name().empty()) GTEST_SKIP() << "Xvfb cannot start here";
  ASSERT_EQ(std::system("command -v xdotool >/dev/null && command -v import >/dev/null"), 0)
      << "xdotool or import is missing: run scripts/setup.sh";
  const std::string dir = testing::TempDir() + "tarot_rest_" + std::to_string(getpid());
  std::system(("rm -rf " + dir + " && mkdir -p " + dir).c_str());
  const std::string head = dir + "/headless.png", shot = dir + "/window.png";
  ASSERT_EQ(std::system(("printf 'frames 130\\nscreenshot " + head + "\\n' | " TAROT_PROGRAM
                         " --headless --assets " TAROT_ASSETS " --lang en --date 2026-12-23 --seed 1 --script - >/dev/null")
                            .c_str()),
            0);
  Program app(display.name());
  app.send("frames 100");
  ASSERT_EQ(app.state()["room"], "rm_main");
  const std::string window = output_of(display.xdo() + "search --sync --onlyvisible --pid " + std::to_string(app.pid()));
  ASSERT_FALSE(window.empty());
  const std::string target = dir + "/target.png";
  app.send("frames 30");
  app.send("screenshot " + target);
  app.state();
  std::this_thread::sleep_for(300ms);
  ASSERT_EQ(std::system(("DISPLAY=" + display.name() + " import -window " + window + " " + shot).c_str()), 0);

  Picture win, drawn, frame;
  std::string error;
  ASSERT_TRUE(read_picture(shot, win, error)) << error;
  ASSERT_TRUE(read_picture(target, drawn, error)) << error;
  ASSERT_TRUE(read_picture(head, frame, error)) << error;
  ASSERT_EQ(win.width, 1024);
  ASSERT_EQ(win.height, 600);
  // Pixels of `a` unlike those of `b`.
  auto unlike = [](const Picture& a, const Picture& b) {
    int off = 0;
    for (std::size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) {
      if (std::fabs(luma(a.pixels[i]) - luma(b.pixels[i])) > 24) ++off;
    }
    return off;
  };
  // The window shows all of what was drawn: nothing of an earlier frame stays.
  EXPECT_LT(unlike(win, drawn), 20);
  // And what was drawn in parts is the headless frame (the scaled label of the
  // pulsing button is rasterised a little differently in a window).
  EXPECT_LT(unlike(drawn, frame), 1000);
  std::system(("rm -rf " + dir).c_str());
}


// Edge sharpness of a region: the mean square of the step between neighbours
// across a row. A soft edge spreads one step over several pixels, and the
// squares of small steps add up to less than the square of one large one.
template <class At>
double edge_energy(int x0, int y0, int w, int h, At at) {
  double sum = 0;
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w - 1; ++x) {
      const double d = at(x + 1, y) - at(x, y);
      sum += d * d;
    }
  }
  return sum / (static_cast<double>(w - 1) * h);
}

TEST(WindowFit, FullScreenOnALargeDisplayTheTextIsDrawnAtItsSizeNotScaledUp) {
  VirtualDisplay display("1920x1080");
  if (display.name().empty()) GTEST_SKIP() << "Xvfb cannot start here";
  ASSERT_EQ(std::system("command -v xdotool >/dev/null && command -v openbox >/dev/null && command -v import >/dev/null"),
            0)
      << "xdotool, openbox or import is missing: run scripts/setup.sh";
  ASSERT_TRUE(display.start_window_manager());
  const std::string dir = testing::TempDir() + "tarot_fit_" + std::to_string(getpid());
  std::system(("rm -rf " + dir + " && mkdir -p " + dir).c_str());

  // The headless frame of the same screen, the picture the window showed
  // scaled up before it drew at its own size.
  const std::string head = dir + "/headless.png";
  const std::string script = "frames 70\\ntap 716 324\\nframes 65\\nscreenshot " + head + "\\n";
  ASSERT_EQ(std::system(("printf '" + script + "' | " TAROT_PROGRAM " --headless --assets " TAROT_ASSETS
                         " --lang en --date 2026-12-23 --seed 1 --script - >/dev/null")
                            .c_str()),
            0);

  Program app(display.name());
  app.send("frames 70");
  ASSERT_EQ(app.state()["room"], "rm_main");
  const std::string window = output_of(display.xdo() + "search --sync --onlyvisible --pid " + std::to_string(app.pid()));
  ASSERT_FALSE(window.empty());
  ASSERT_EQ(std::system((display.xdo() + "windowactivate --sync " + window).c_str()), 0);
  ASSERT_EQ(std::system((display.xdo() + "key F11").c_str()), 0);
  app.settle();
  const Geometry g = geometry(display, window);
  ASSERT_EQ(g.w, 1920);
  ASSERT_EQ(g.h, 1080);
  click(display, app, window, g, 716, 324);  // "Card of the day"
  ASSERT_EQ(app.state()["room"], "rm_cardoftheday");
  app.settle();
  const std::string shot = dir + "/window.png";
  ASSERT_EQ(std::system(("DISPLAY=" + display.name() + " import -window root " + shot).c_str()), 0);

  Picture win, small;
  std::string error;
  ASSERT_TRUE(read_picture(shot, win, error)) << error;
  ASSERT_TRUE(read_picture(head, small, error)) << error;
  ASSERT_EQ(win.width, 1920);
  const ScreenMapping m = ScreenMapping::fit(1920, 1080);
  const double s = m.scale();
  // The first lines of the body, in window pixels.
  const int x0 = m.left() + static_cast<int>(345 * s), y0 = m.top() + static_cast<int>(125 * s);
  const int w = static_cast<int>(480 * s), h = static_cast<int>(110 * s);
  const double drawn = edge_energy(x0, y0, w, h, [&](int x, int y) { return luma(win.pixels[y * win.width + x]); });
  // The headless frame scaled to the letterbox by linear interpolation.
  const double scaled = edge_energy(x0, y0, w, h, [&](int x, int y) {
    const double sx = std::clamp((x - m.left() + 0.5) / s - 0.5, 0.0, 1022.999);
    const double sy = std::clamp((y - m.top() + 0.5) / s - 0.5, 0.0, 598.999);
    const int ix = static_cast<int>(sx), iy = static_cast<int>(sy);
    const double fx = sx - ix, fy = sy - iy;
    auto p = [&](int px, int py) { return luma(small.pixels[py * small.width + px]); };
    return (p(ix, iy) * (1 - fx) + p(ix + 1, iy) * fx) * (1 - fy) + (p(ix, iy + 1) * (1 - fx) + p(ix + 1, iy + 1) * fx) * fy;
  });
  RecordProperty("edge_energy_window", std::to_string(drawn));
  RecordProperty("edge_energy_scaled_up", std::to_string(scaled));
  EXPECT_GT(drawn, scaled * 1.5) << "window " << drawn << ", the 1024 x 600 frame scaled up " << scaled;
  std::system(("rm -rf " + dir).c_str());
}

}  // namespace
}  // namespace tarot
