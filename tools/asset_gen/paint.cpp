/*
 * Wraps cairo in the operations the pictures share: colour sources, closed outlines, and light and
 * shadow effects. The outline helpers only add a path and leave filling to the caller, while the
 * effects paint at once. They build on each other: a star field is made of dots and sparkles, and
 * a sparkle is a star outline over a glow. Relief reuses one rendering as both shadow and picture,
 * whereas a soft shadow is blurred in a separate mask. The colour setters, glows and stars leave
 * their source set on the context; relief and soft shadow restore it.
 */
#include "paint.h"

#include <cmath>

namespace art {

void set_rgb(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void add_stop(cairo_pattern_t* p, double offset, Rgb c, double alpha) {
  cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, alpha);
}

cairo_pattern_t* gold_pattern(double y0, double y1) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  add_stop(p, 0.0, pal::gold_light);
  add_stop(p, 0.28, pal::gold);
  add_stop(p, 0.55, pal::gold_deep);
  add_stop(p, 0.78, pal::gold);
  add_stop(p, 1.0, pal::gold_mid);
  return p;
}

cairo_pattern_t* silver_pattern(double y0, double y1) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  add_stop(p, 0.0, pal::silver_light);
  add_stop(p, 0.45, pal::silver);
  add_stop(p, 0.7, pal::silver_dark);
  add_stop(p, 1.0, pal::silver);
  return p;
}

// The gradient is fixed in the user space in force at this call, so any translate or scale must
// come before it.
void set_gold(cairo_t* cr, double y0, double y1) {
  cairo_pattern_t* p = gold_pattern(y0, y1);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

void set_silver(cairo_t* cr, double y0, double y1) {
  cairo_pattern_t* p = silver_pattern(y0, y1);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // A radius over half the shorter side would make the corner arcs overlap: a 6 by 22 bar asked
  // for 5 gets 3.
  r = std::min(r, std::min(w, h) / 2);
  cairo_new_sub_path(cr);
  // cairo_arc draws a line from the current point to its own start, so the four corners, taken
  // clockwise, supply the straight sides as well.
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void star_path(cairo_t* cr, double cx, double cy, double r_out, double r_in, int points, double rot) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < points * 2; ++i) {
    // Corners alternate between the two radii at half the spacing of the points: a four-pointed
    // star turns 45 degrees a step, with even steps on r_out.
    const double a = rot - M_PI / 2 + i * M_PI / points;
    const double r = (i % 2 == 0) ? r_out : r_in;
    const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
    if (i == 0)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
}

void glow(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  add_stop(p, 0, c, alpha);
  add_stop(p, 0.35, c, alpha * 0.45);
  add_stop(p, 1, c, 0);
  cairo_set_source(cr, p);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void sparkle(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha) {
  glow(cr, cx, cy, r * 1.6, c, alpha * 0.35);
  // The colour has to be set after the glow, which leaves its own gradient as the source.
  set_rgb(cr, c, alpha);
  star_path(cr, cx, cy, r, r * 0.22, 4);
  cairo_fill(cr);
}

// Runs `draw` just once, into a group, then uses the result as the shadow's mask and as the
// picture, so the two match. The group also undoes state changes made by `draw`.
void with_relief(cairo_t* cr, double dx, double dy, double alpha, const std::function<void(cairo_t*)>& draw) {
  cairo_push_group(cr);
  draw(cr);
  cairo_pattern_t* art = cairo_pop_group(cr);
  cairo_save(cr);
  // The group pattern lives in user space; offset it for the shadow copy.
  cairo_matrix_t m;
  cairo_pattern_get_matrix(art, &m);
  cairo_matrix_t shifted = m;
  // A pattern matrix maps user space to the pattern, hence the minus signs: the user point at dx
  // must look up the group at 0.
  cairo_matrix_translate(&shifted, -dx, -dy);
  cairo_pattern_set_matrix(art, &shifted);
  cairo_set_source_rgba(cr, pal::night_deep.r, pal::night_deep.g, pal::night_deep.b, alpha);
  cairo_mask(cr, art);
  cairo_pattern_set_matrix(art, &m);
  cairo_set_source(cr, art);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_pattern_destroy(art);
}

void with_relief(cairo_t* cr, double dx, double dy, double alpha, double x0, double y0, double x1, double y1,
                 const std::function<void(cairo_t*)>& draw) {
  cairo_save(cr);
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  // The clip keeps the group small, but it cuts the shadow too, so the box needs room for the
  // offset.
  cairo_clip(cr);
  with_relief(cr, dx, dy, alpha, draw);
  cairo_restore(cr);
}

// The target must be an image surface, since its pixel size sets the mask's. `path` should only
// trace; the fill happens here.
void soft_shadow(cairo_t* cr, const std::function<void(cairo_t*)>& path, double dx, double dy, double radius,
                 double alpha, Rgb c) {
  cairo_surface_t* target = cairo_get_target(cr);
  const int w = cairo_image_surface_get_width(target);
  const int h = cairo_image_surface_get_height(target);
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // The square root of the determinant is the mean scale: 2 by 8 gives 4. Rotation drops out, so
  // the shadow's offset follows the device axes.
  const double scale = std::sqrt(std::fabs(m.xx * m.yy - m.xy * m.yx));
  // A shadow is soft, so its mask is made and blurred at half resolution.
  Surface mask((w + 1) / 2, (h + 1) / 2, CAIRO_FORMAT_A8);
  {
    Context mc(mask);
    cairo_scale(mc, 0.5, 0.5);
    // Points pass through the caller's matrix first and are halved after it; cairo_set_matrix here
    // would lose the halving.
    cairo_transform(mc, &m);
    path(mc);
    cairo_set_source_rgba(mc, 0, 0, 0, 1);
    cairo_fill(mc);
  }
  // Converts user units to mask pixels: radius 6 at scale 2 is 12 device pixels, 6 in the mask.
  blur_alpha(mask, radius * scale / 2);
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
  cairo_pattern_t* pat = cairo_pattern_create_for_surface(mask.get());
  cairo_matrix_t pm;
  cairo_matrix_init_scale(&pm, 0.5, 0.5);
  // Maps device pixels to the mask: with dx = 3 and scale 2, x = 106 looks up (106 - 6) / 2 = 50.
  cairo_matrix_translate(&pm, -dx * scale, -dy * scale);
  cairo_pattern_set_matrix(pat, &pm);
  cairo_pattern_set_filter(pat, CAIRO_FILTER_BILINEAR);
  cairo_mask(cr, pat);
  cairo_pattern_destroy(pat);
  cairo_restore(cr);
}

void star_field(cairo_t* cr, double x, double y, double w, double h, int count, uint64_t seed, double max_r,
                double max_alpha) {
  // Each star takes five random numbers in a fixed order. Adding or reordering draws changes the
  // whole sky, while a larger count only appends stars.
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    const double sx = x + rng.uniform() * w;
    const double sy = y + rng.uniform() * h;
    const double size = rng.uniform();
    const double a = max_alpha * (0.25 + 0.75 * rng.uniform());
    const Rgb tint = rng.uniform() < 0.2 ? pal::gold_light : pal::white;
    if (size > 0.93) {
      // The rare large stars exceed max_r: their points reach 2.2 times it and their glow 3.52
      // times, while plain dots stay below 0.67.
      sparkle(cr, sx, sy, max_r * 2.2, tint, a);
    } else {
      set_rgb(cr, tint, a * 0.8);
      cairo_arc(cr, sx, sy, max_r * (0.25 + 0.45 * size), 0, 2 * M_PI);
      cairo_fill(cr);
    }
  }
}

}  // namespace art
