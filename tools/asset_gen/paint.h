// Shared palette and drawing helpers: the gold, night-blue and parchment of the
// theme, and the shapes every picture is built from.
#pragma once

#include <cairo.h>

#include <functional>

#include "image.h"

namespace art {

struct Rgb {
  double r, g, b;
};

constexpr Rgb hex(unsigned v) {
  return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
}

namespace pal {
inline constexpr Rgb night_deep = hex(0x060a1c);
inline constexpr Rgb night_top = hex(0x0b1333);
inline constexpr Rgb night = hex(0x14214b);
inline constexpr Rgb night_bottom = hex(0x22346b);
inline constexpr Rgb gold_light = hex(0xfff1b8);
inline constexpr Rgb gold = hex(0xe2b955);
inline constexpr Rgb gold_mid = hex(0xc99a3b);
inline constexpr Rgb gold_deep = hex(0x9c7024);
inline constexpr Rgb gold_dark = hex(0x5e3f10);
inline constexpr Rgb parch_light = hex(0xfbf1d6);
inline constexpr Rgb parch = hex(0xf1deb0);
inline constexpr Rgb parch_dark = hex(0xd9b97f);
inline constexpr Rgb parch_edge = hex(0xa77d46);
inline constexpr Rgb ink = hex(0x3b2a18);
inline constexpr Rgb silver_light = hex(0xf4f7fb);
inline constexpr Rgb silver = hex(0xc3ccd8);
inline constexpr Rgb silver_dark = hex(0x6c7889);
inline constexpr Rgb crimson = hex(0xa3283a);
inline constexpr Rgb crimson_dark = hex(0x5e1220);
inline constexpr Rgb rose = hex(0xd9677a);
inline constexpr Rgb sky = hex(0x5d8fd6);
inline constexpr Rgb sky_dark = hex(0x28467e);
inline constexpr Rgb leaf = hex(0x5f9a48);
inline constexpr Rgb leaf_dark = hex(0x2f5a25);
inline constexpr Rgb wood = hex(0x9a6433);
inline constexpr Rgb wood_dark = hex(0x5a3516);
inline constexpr Rgb white = hex(0xfffdf6);
inline constexpr Rgb flame = hex(0xf08a2c);
inline constexpr Rgb violet = hex(0x6b4fa0);
}  // namespace pal

void set_rgb(cairo_t* cr, Rgb c, double alpha = 1.0);
void add_stop(cairo_pattern_t* p, double offset, Rgb c, double alpha = 1.0);

// Metallic gold running from top (y0) to bottom (y1); the caller owns the pattern.
cairo_pattern_t* gold_pattern(double y0, double y1);
cairo_pattern_t* silver_pattern(double y0, double y1);
// Sets the gold gradient as source for the shape spanning y0..y1.
void set_gold(cairo_t* cr, double y0, double y1);
void set_silver(cairo_t* cr, double y0, double y1);

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r);
// A star of `points` points centred on (cx, cy); `rot` in radians, 0 = a point up.
void star_path(cairo_t* cr, double cx, double cy, double r_out, double r_in, int points, double rot = 0);
// Four-pointed sparkle, the faint stars of the sky.
void sparkle(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha);
// Radial glow fading from `alpha` at the centre to nothing at radius r.
void glow(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha);

// Paints `draw` twice: first as a flat dark copy offset by (dx, dy) at `alpha`,
// then as itself; gives the line work a little relief.
void with_relief(cairo_t* cr, double dx, double dy, double alpha, const std::function<void(cairo_t*)>& draw);
// The same, for a drawing that stays within the box (x0, y0)-(x1, y1) of user
// space; the work is limited to that box.
void with_relief(cairo_t* cr, double dx, double dy, double alpha, double x0, double y0, double x1, double y1,
                 const std::function<void(cairo_t*)>& draw);

// A soft shadow of the shape that `path` traces in the current user space,
// blurred by `radius` and offset by (dx, dy), both in user units.
void soft_shadow(cairo_t* cr, const std::function<void(cairo_t*)>& path, double dx, double dy, double radius,
                 double alpha, Rgb c = pal::night_deep);

// Faint stars scattered over a rectangle (seeded, so the same on every run).
void star_field(cairo_t* cr, double x, double y, double w, double h, int count, uint64_t seed, double max_r,
                double max_alpha);

}  // namespace art
