/*
 * Fits the app's screen into a window once, in fit, and keeps the resulting rectangle and unit
 * ratios, which the conversions then invert to turn input positions into screen coordinates.
 */
#include "engine/screen_mapping.h"

#include <algorithm>
#include <cmath>

#include "engine/game.h"

namespace tarot {

ScreenMapping ScreenMapping::fit(int pixel_w, int pixel_h, int point_w, int point_h) {
  ScreenMapping m;
  m.pixel_w_ = std::max(pixel_w, 1);
  m.pixel_h_ = std::max(pixel_h, 1);
  m.pixels_per_point_x_ = static_cast<double>(m.pixel_w_) / std::max(point_w, 1);
  m.pixels_per_point_y_ = static_cast<double>(m.pixel_h_) / std::max(point_h, 1);
  m.pixels_per_point_ = std::max(m.pixels_per_point_x_, m.pixels_per_point_y_);
  // The tighter axis sets the scale: a 1000 x 700 window gives min(0.977, 1.167), so the picture
  // is 1000 x 586 with top_ at 57.
  const double scale = std::min(static_cast<double>(m.pixel_w_) / kScreenWidth,
                                static_cast<double>(m.pixel_h_) / kScreenHeight);
  // Whole pixels, so the picture is placed exactly where input maps from.
  m.width_ = std::max(1, static_cast<int>(std::lround(kScreenWidth * scale)));
  m.height_ = std::max(1, static_cast<int>(std::lround(kScreenHeight * scale)));
  m.width_ = std::min(m.width_, m.pixel_w_);
  m.height_ = std::min(m.height_, m.pixel_h_);
  m.left_ = (m.pixel_w_ - m.width_) / 2;
  m.top_ = (m.pixel_h_ - m.height_) / 2;
  return m;
}

double ScreenMapping::scale() const { return static_cast<double>(width_) / kScreenWidth; }

ScreenPoint ScreenMapping::to_screen(double point_x, double point_y) const {
  const double px = point_x * pixels_per_point_x_, py = point_y * pixels_per_point_y_;
  // Dividing by the rounded size, not by scale(), maps the rectangle's edges to 0 and the full
  // screen size; points in the bars fall outside that range, unclamped.
  return {(px - left_) * kScreenWidth / width_, (py - top_) * kScreenHeight / height_};
}

ScreenPoint ScreenMapping::fraction_to_screen(double fx, double fy) const {
  return {(fx * pixel_w_ - left_) * kScreenWidth / width_, (fy * pixel_h_ - top_) * kScreenHeight / height_};
}

}  // namespace tarot
