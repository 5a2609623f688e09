// Where the app's 1024 x 600 screen lies in a window: scaled to fit, centred,
// letterboxed. Drawing places the screen by it and input (mouse, touch, a
// browser's pointer) is mapped back through it, so a tap lands where it is seen.
#pragma once

namespace tarot {

struct ScreenPoint {
  double x = 0, y = 0;
};

class ScreenMapping {
 public:
  // `pixel_w` x `pixel_h`: the window's drawable size in pixels; `point_w` x
  // `point_h`: its size in the units its events report (the same on most
  // desktops; half the pixels on a high-density display or browser canvas).
  static ScreenMapping fit(int pixel_w, int pixel_h, int point_w, int point_h);
  static ScreenMapping fit(int pixel_w, int pixel_h) { return fit(pixel_w, pixel_h, pixel_w, pixel_h); }

  // An event's position in window points to the app's screen space.
  ScreenPoint to_screen(double point_x, double point_y) const;
  // A touch's position as a fraction (0..1) of the window to the screen space.
  ScreenPoint fraction_to_screen(double fx, double fy) const;

  // The screen's rectangle in window pixels, whole pixels.
  int left() const { return left_; }
  int top() const { return top_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Window pixels per window point (2 on a high-density display).
  double pixels_per_point() const { return pixels_per_point_; }
  // Window pixels per screen pixel in the letterbox.
  double scale() const;
  // Pixels to draw per screen pixel so that the letterbox shows them one to
  // one or nearly: 2 once the letterbox is kDenseScale times the screen or
  // more, else 1. The pictures are made at 2, so above that nothing is gained.
  int density() const { return density_for_scale(scale()); }
  static int density_for_scale(double scale) { return scale >= kDenseScale - 1e-9 ? 2 : 1; }
  // Below this, a picture drawn at twice the screen and shrunk to the letterbox
  // looks no sharper than one drawn at the screen's size, and costs four times
  // the pixels.
  static constexpr double kDenseScale = 1.25;

 private:
  int pixel_w_ = 1, pixel_h_ = 1;
  int left_ = 0, top_ = 0, width_ = 1, height_ = 1;
  double pixels_per_point_x_ = 1, pixels_per_point_y_ = 1, pixels_per_point_ = 1;
};

}  // namespace tarot
