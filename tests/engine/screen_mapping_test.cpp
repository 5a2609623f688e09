// The one mapping from a window to the app's screen, at the sizes people use.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/screen_mapping.h"

namespace tarot {
namespace {

TEST(ScreenMapping, WindowPointsLandOnTheScreenPointsShownThere) {
  struct Case {
    const char* what;
    int pixel_w, pixel_h, point_w, point_h;
    int left, top, width, height;  // the screen's rectangle in window pixels
    double px, py;                 // a window point ...
    double sx, sy;                 // ... and the screen point drawn under it
  };
  const Case cases[] = {
      {"the design size", 1024, 600, 1024, 600, 0, 0, 1024, 600, 512, 300, 512, 300},
      {"wider, letterboxed left and right", 1900, 1000, 1900, 1000, 96, 0, 1707, 1000, 96 + 1707 / 2.0, 500, 512, 300},
      {"larger, nearly the same shape", 1600, 938, 1600, 938, 0, 0, 1600, 938, 0, 0, 0, 0},
      {"smaller", 640, 375, 640, 375, 0, 0, 640, 375, 320, 187.5, 512, 300},
      {"square, letterboxed above and below", 900, 900, 900, 900, 0, 186, 900, 527, 450, 186, 512, 0},
      {"high density: twice the pixels of its points", 2048, 1200, 1024, 600, 0, 0, 2048, 1200, 256, 150, 256, 150},
      {"high density, maximised", 3800, 2000, 1900, 1000, 193, 0, 3413, 2000, 950, 500, 512, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenMapping m = ScreenMapping::fit(c.pixel_w, c.pixel_h, c.point_w, c.point_h);
    EXPECT_EQ(m.left(), c.left);
    EXPECT_EQ(m.top(), c.top);
    EXPECT_EQ(m.width(), c.width);
    EXPECT_EQ(m.height(), c.height);
    ScreenPoint p = m.to_screen(c.px, c.py);
    EXPECT_NEAR(p.x, c.sx, 0.5);
    EXPECT_NEAR(p.y, c.sy, 0.5);
    // The corners of the picture are the corners of the screen, at every size.
    ScreenPoint top_left = m.to_screen(c.left / m.pixels_per_point(), c.top / m.pixels_per_point());
    ScreenPoint bottom_right = m.to_screen((c.left + c.width) / m.pixels_per_point(),
                                           (c.top + c.height) / m.pixels_per_point());
    EXPECT_NEAR(top_left.x, 0, 1e-9);
    EXPECT_NEAR(top_left.y, 0, 1e-9);
    EXPECT_NEAR(bottom_right.x, 1024, 1e-9);
    EXPECT_NEAR(bottom_right.y, 600, 1e-9);
    // A touch reports a fraction of the window, which maps the same way.
    ScreenPoint f = m.fraction_to_screen(c.px / c.point_w, c.py / c.point_h);
    EXPECT_NEAR(f.x, p.x, 1e-9);
    EXPECT_NEAR(f.y, p.y, 1e-9);
  }
}

TEST(ScreenMapping, ADegenerateWindowGivesFiniteResults) {
  ScreenMapping m = ScreenMapping::fit(0, 0, 0, 0);
  ScreenPoint p = m.to_screen(10, 10);
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

}  // namespace
}  // namespace tarot
