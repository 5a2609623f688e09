/*
 * Paints one square picture for each size in kWebIconSizes and saves it as a PNG under the given
 * directory. Each size is drawn afresh from the same 100-unit design, so small icons are not
 * shrunken copies of large ones. The first failed write ends the run, and icons written before it
 * stay on disk.
 */
#include "web_icons.h"

#include <cairo.h>

#include <cmath>
#include <filesystem>

#include "app_icons.h"
#include "image.h"
#include "paint.h"

namespace art {

namespace {

void draw_icon(cairo_t* cr, double size) {
  // Drawn on a 100-unit square, scaled to the icon's size.
  cairo_scale(cr, size / 100.0, size / 100.0);
  cairo_pattern_t* sky = cairo_pattern_create_radial(50, 38, 4, 50, 50, 75);
  add_stop(sky, 0, pal::night_bottom);
  add_stop(sky, 0.6, pal::night);
  add_stop(sky, 1, pal::night_deep);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);
  star_field(cr, 0, 0, 100, 100, 28, 0x7a207, 0.9, 0.7);
  glow(cr, 50, 50, 34, pal::gold, 0.35);

  // A ring and an eight-pointed star inside the 80-unit circle that masks keep.
  cairo_set_line_width(cr, 2.2);
  // With its 2.2-unit line the ring reaches 31.1 units from the centre, inside the 40-unit radius
  // that masks keep.
  cairo_arc(cr, 50, 50, 30, 0, 2 * M_PI);
  set_gold(cr, 20, 80);
  cairo_stroke(cr);
  star_path(cr, 50, 50, 26, 9, 8, 0);
  set_gold(cr, 24, 76);
  cairo_fill_preserve(cr);
  set_rgb(cr, pal::gold_dark, 0.8);
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);
  star_path(cr, 50, 50, 14, 5, 4, 0);
  set_rgb(cr, pal::gold_light, 0.9);
  cairo_fill(cr);
  sparkle(cr, 24, 24, 3.2, pal::gold_light, 0.9);
  sparkle(cr, 77, 30, 2.2, pal::gold_light, 0.8);
  sparkle(cr, 72, 76, 2.6, pal::gold_light, 0.8);
}

}  // namespace

bool write_web_icons(const std::string& dir, std::string* error) {
  // The error code keeps a failure here from throwing; a missing directory then shows up as a
  // failed PNG write below.
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  for (int size : kWebIconSizes) {
    Surface s(size, size);
    {
      Context cr(s);
      draw_icon(cr, size);
    }
    const std::string path = (std::filesystem::path(dir) / ("icon-" + std::to_string(size) + ".png")).string();
    if (cairo_surface_write_to_png(s.get(), path.c_str()) != CAIRO_STATUS_SUCCESS) {
      if (error) *error = "cannot write " + path;
      return false;
    }
  }
  return true;
}

}  // namespace art
