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

// Phones and windows as browsers and desktops report them: a canvas of CSS
// pixels times the device pixel ratio. The picture fills the letterbox of the
// device pixels at every ratio, a tap lands on the screen point drawn under it,
// and the density is 2 exactly where the letterbox has 1.25 device
// pixels per screen pixel or more.
TEST(ScreenMapping, EveryShapeAndRatioFillsItsLetterboxAtTheRuleDensity) {
  struct Case {
    int css_w, css_h;
    double ratio;
    int density;
  };
  const Case cases[] = {
      {915, 412, 1, 1},     {915, 412, 1.5, 1},   {915, 412, 1.75, 1},  {915, 412, 2, 2},
      {915, 412, 2.625, 2}, {915, 412, 3, 2},     {915, 412, 3.5, 2},   {667, 375, 2, 2},
      {640, 360, 3, 2},     {740, 360, 4, 2},     {932, 430, 3, 2},     {1024, 768, 1, 1},
      {1024, 768, 2, 2},    {1180, 820, 2, 2},    {820, 1180, 2, 2},    {1920, 1080, 1, 2},
      {1024, 600, 1, 1},    {1270, 744, 1, 1},    {1280, 750, 1, 2},    {800, 469, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.css_w) + " x " + std::to_string(c.css_h) + " at " + std::to_string(c.ratio));
    const int pw = static_cast<int>(std::lround(c.css_w * c.ratio)), ph = static_cast<int>(std::lround(c.css_h * c.ratio));
    const ScreenMapping m = ScreenMapping::fit(pw, ph, c.css_w, c.css_h);
    EXPECT_EQ(m.density(), c.density);
    // The letterbox touches two opposite sides of the canvas and is centred.
    EXPECT_TRUE(m.width() == pw || m.height() == ph);
    EXPECT_LE(std::abs(m.left() * 2 + m.width() - pw), 1);
    EXPECT_LE(std::abs(m.top() * 2 + m.height() - ph), 1);
    // A tap in CSS pixels on a button as drawn (the main menu's "Tarot wiki"
    // at 716, 416) reaches that point of the screen.
    const double css_x = (m.left() + 716.0 * m.width() / 1024) / c.ratio;
    const double css_y = (m.top() + 416.0 * m.height() / 600) / c.ratio;
    const ScreenPoint p = m.to_screen(css_x, css_y);
    EXPECT_NEAR(p.x, 716, 1);
    EXPECT_NEAR(p.y, 416, 1);
  }
}

TEST(ScreenMapping, ADegenerateWindowGivesFiniteResults) {
  ScreenMapping m = ScreenMapping::fit(0, 0, 0, 0);
  ScreenPoint p = m.to_screen(10, 10);
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

}  // namespace
}  // namespace tarot
