/*
 * Builds shapes as cairo paths and paints them with gradients, flat colours and outlines. The path
 * functions and tower_body() only append closed subpaths, so several can be gathered before one
 * fill_ or stroke_ call paints them together and leaves the path empty. rose(), rays() and
 * sunburst() do both halves themselves. Anything the caller left in the current path is painted
 * along with the next fill or stroke, so finish one shape before starting an unrelated one.
 */
#include "ink.h"

#include <algorithm>
#include <cmath>

namespace art {

void fill_gold(cairo_t* cr, const Pen& p, double y0, double y1, double outline) {
  set_gold(cr, y0, y1);
  // The path is kept so that the outline can follow the same edge. Stroking second lays the inner
  // half of the line over the fill, and cairo_stroke() then clears the path.
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, p.lw(outline));
  set_rgb(cr, pal::gold_dark, 0.9);
  cairo_stroke(cr);
}

void fill_silver(cairo_t* cr, const Pen& p, double y0, double y1, double outline) {
  set_silver(cr, y0, y1);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, p.lw(outline));
  set_rgb(cr, pal::gold_dark, 0.9);
  cairo_stroke(cr);
}

// `alpha` applies to the fill alone; the outline keeps its own 0.9 even around a faint shape.
void fill_ink(cairo_t* cr, const Pen& p, Rgb fill, double outline, double alpha) {
  set_rgb(cr, fill, alpha);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, p.lw(outline));
  set_rgb(cr, pal::gold_dark, 0.9);
  cairo_stroke(cr);
}

void fill_grad(cairo_t* cr, const Pen& p, Rgb top, Rgb bottom, double y0, double y1, double outline) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
  add_stop(g, 0, top);
  add_stop(g, 1, bottom);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  // The context holds its own reference to the gradient, so ours can go before the stroke. Beyond
  // y0 and y1 cairo extends the end colours.
  cairo_pattern_destroy(g);
  cairo_set_line_width(cr, p.lw(outline));
  set_rgb(cr, pal::gold_dark, 0.9);
  cairo_stroke(cr);
}

void stroke_gold(cairo_t* cr, const Pen& p, double w, double y0, double y1) {
  set_gold(cr, y0, y1);
  cairo_set_line_width(cr, p.lw(w));
  cairo_stroke(cr);
}

void stroke_ink(cairo_t* cr, const Pen& p, double w, Rgb c, double alpha) {
  set_rgb(cr, c, alpha);
  cairo_set_line_width(cr, p.lw(w));
  cairo_stroke(cr);
}

void lemniscate_path(cairo_t* cr, double cx, double cy, double half_w, double half_h) {
  // Lemniscate of Gerono, x = cos t, y = sin t cos t.
  cairo_new_sub_path(cr);
  const int n = 96;
  for (int i = 0; i <= n; ++i) {
    const double t = 2 * M_PI * i / n;
    const double x = cx + half_w * std::cos(t);
    // sin t cos t peaks at 1/2, so the factor 2 makes the curve reach half_h, at t = pi/4. The two
    // lobes wind in opposite directions, yet both fill under cairo's default winding rule.
    const double y = cy + half_h * 2 * std::sin(t) * std::cos(t);
    if (i == 0)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
}

void heart_path(cairo_t* cr, double cx, double cy, double w, double h) {
  const double hw = w / 2;
  const double top = cy - h / 2, bot = cy + h / 2;
  cairo_new_sub_path(cr);
  // Runs from the bottom tip up the left side to the notch, then mirrors back down the right. For
  // a 10 x 10 heart at the origin the tip is (0, 5), the left side reaches x = -5 at y = -2 and
  // the notch is (0, -2.8).
  cairo_move_to(cr, cx, bot);
  cairo_curve_to(cr, cx - hw * 0.35, bot - h * 0.28, cx - hw, cy + h * 0.05, cx - hw, top + h * 0.3);
  cairo_curve_to(cr, cx - hw, top - h * 0.02, cx - hw * 0.15, top - h * 0.05, cx, top + h * 0.22);
  cairo_curve_to(cr, cx + hw * 0.15, top - h * 0.05, cx + hw, top - h * 0.02, cx + hw, top + h * 0.3);
  cairo_curve_to(cr, cx + hw, cy + h * 0.05, cx + hw * 0.35, bot - h * 0.28, cx, bot);
  cairo_close_path(cr);
}

void crescent_path(cairo_t* cr, double cx, double cy, double r, double dir, double thickness) {
  // The outer circle less an inner circle shifted towards the opening.
  const double d = r * thickness;
  const double r2 = r * 0.92;
  // The circles cross at (a, h) and (a, -h), measured from the outer centre. With r = 10 and
  // thickness 0.55, d = 5.5 and r2 = 9.2, so a is about 4.15 and h about 9.1. `thickness` must not
  // be 0, which would divide by zero; the circles cross only between 0.08 and 1.92, and outside
  // that the max() keeps the root real.
  const double a = (r * r - r2 * r2 + d * d) / (2 * d);
  const double h = std::sqrt(std::max(0.0, r * r - a * a));
  const double t = std::atan2(h, a);
  const double f = std::atan2(h, a - d);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // Mirrors the shape for dir <= 0. The matrix is restored before anyone strokes, so line widths
  // are unaffected.
  cairo_scale(cr, dir > 0 ? 1 : -1, 1);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, r, t, 2 * M_PI - t);
  // The outer arc ended at (a, -h), which is angle -f seen from the inner centre. Going backwards
  // from there returns along the inner circle's far left side to (a, h), leaving the sickle
  // between the arcs.
  cairo_arc_negative(cr, d, 0, r2, -f, f - 2 * M_PI);
  cairo_close_path(cr);
  cairo_restore(cr);
}

void cloud_path(cairo_t* cr, double cx, double cy, double w, double h) {
  const double r = h * 0.5;
  cairo_new_sub_path(cr);
  // Four arcs run from the bottom of the left lobe over the top to the bottom of the right one.
  // Cairo joins them with straight lines, and closing the path draws the nearly flat base.
  cairo_arc(cr, cx - w * 0.3, cy + h * 0.1, r * 0.75, M_PI * 0.5, M_PI * 1.5);
  cairo_arc(cr, cx - w * 0.1, cy - h * 0.15, r * 0.85, M_PI * 1.0, M_PI * 1.85);
  cairo_arc(cr, cx + w * 0.18, cy - h * 0.05, r * 0.8, M_PI * 1.2, M_PI * 2.0);
  cairo_arc(cr, cx + w * 0.34, cy + h * 0.15, r * 0.6, M_PI * 1.5, M_PI * 2.5);
  cairo_close_path(cr);
}

void rose(cairo_t* cr, const Pen& p, double cx, double cy, double r, Rgb petal, Rgb heart) {
  for (int i = 0; i < 5; ++i) {
    const double a = -M_PI / 2 + i * 2 * M_PI / 5;
    // A new subpath for each petal stops cairo_arc() from drawing a line from the previous one.
    // The first petal points up, since y runs downwards.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx + std::cos(a) * r * 0.52, cy + std::sin(a) * r * 0.52, r * 0.5, 0, 2 * M_PI);
  }
  fill_ink(cr, p, petal, 0.6);
  cairo_arc(cr, cx, cy, r * 0.38, 0, 2 * M_PI);
  fill_ink(cr, p, heart, 0.5);
  if (p.detail) {
    for (int i = 0; i < 5; ++i) {
      // The extra pi/5 turns the lines by half a petal step, so they run between the petals.
      const double a = -M_PI / 2 + M_PI / 5 + i * 2 * M_PI / 5;
      cairo_move_to(cr, cx + std::cos(a) * r * 0.15, cy + std::sin(a) * r * 0.15);
      cairo_line_to(cr, cx + std::cos(a) * r * 0.8, cy + std::sin(a) * r * 0.8);
    }
    stroke_ink(cr, p, 0.4, pal::gold_dark, 0.5);
  }
}

void rays(cairo_t* cr, const Pen& p, double cx, double cy, double r0, double r1, int n, double w, double rot) {
  for (int i = 0; i < n; ++i) {
    const double a = rot + i * 2 * M_PI / n;
    cairo_move_to(cr, cx + std::cos(a) * r0, cy + std::sin(a) * r0);
    cairo_line_to(cr, cx + std::cos(a) * r1, cy + std::sin(a) * r1);
  }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  stroke_gold(cr, p, w, cy - r1, cy + r1);
  // Sets the cap to butt whatever it was before, so a caller using another cap must set it again
  // after this call.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

void sunburst(cairo_t* cr, const Pen& p, double cx, double cy, double r, double ray_len, int n) {
  // Painted back to front: glow, then rays, then the disc, which hides the ray roots.
  glow(cr, cx, cy, r + ray_len * 1.6, pal::gold_light, 0.45);
  // Alternating straight and wavy rays, as the sun is traditionally drawn.
  for (int i = 0; i < n; ++i) {
    // Even rays are straight and odd ones wavy. With an odd n the first and last are both straight
    // and end up side by side.
    const double a = -M_PI / 2 + i * 2 * M_PI / n;
    const double len = (i % 2 == 0) ? ray_len : ray_len * 0.75;
    const double hw = (i % 2 == 0) ? 0.16 : 0.09;
    cairo_new_sub_path(cr);
    // Rays start at 0.95 r, inside the disc, so no gap shows at its rim; `hw` is half the root's
    // width as an angle in radians.
    cairo_move_to(cr, cx + std::cos(a - hw) * r * 0.95, cy + std::sin(a - hw) * r * 0.95);
    if (i % 2 == 0) {
      cairo_line_to(cr, cx + std::cos(a) * (r + len), cy + std::sin(a) * (r + len));
    } else {
      const double m = r + len * 0.5;
      const double pa = a + 0.12;
      // The control points lie on opposite sides of the ray's axis, which bends this edge into a
      // wave; the other edge is a straight line back to the disc.
      cairo_curve_to(cr, cx + std::cos(pa) * m, cy + std::sin(pa) * m, cx + std::cos(a - 0.12) * m,
                     cy + std::sin(a - 0.12) * m, cx + std::cos(a) * (r + len), cy + std::sin(a) * (r + len));
    }
    cairo_line_to(cr, cx + std::cos(a + hw) * r * 0.95, cy + std::sin(a + hw) * r * 0.95);
    cairo_close_path(cr);
  }
  fill_gold(cr, p, cy - r - ray_len, cy + r + ray_len, 0.6);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  // The bright inner circle sits up and to the left of the centre, so the disc looks lit from
  // there.
  cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, r * 0.1, cx, cy, r);
  add_stop(g, 0, pal::white);
  add_stop(g, 0.5, pal::gold_light);
  add_stop(g, 1, pal::gold);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_set_line_width(cr, p.lw(0.9));
  set_rgb(cr, pal::gold_deep);
  cairo_stroke(cr);
}

void tower_body(cairo_t* cr, double cx, double top, double bottom, double w) {
  const double hw = w / 2;
  const double flare = w * 0.08;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, cx - hw - flare, bottom);
  cairo_line_to(cr, cx - hw, top + w * 0.3);
  // crenellations
  const int n = 3;
  // Three merlons and two gaps share the width equally: w = 50 gives cw = 10, with gaps from 10 to
  // 20 and 30 to 40, 8 deep.
  const double cw = w / (2 * n - 1);
  double x = cx - hw;
  cairo_line_to(cr, x, top);
  for (int i = 0; i < n; ++i) {
    cairo_line_to(cr, x + cw, top);
    // The last merlon has no gap after it; its corner leads straight into the right wall.
    if (i < n - 1) {
      cairo_line_to(cr, x + cw, top + cw * 0.8);
      cairo_line_to(cr, x + 2 * cw, top + cw * 0.8);
      cairo_line_to(cr, x + 2 * cw, top);
    }
    x += 2 * cw;
  }
  cairo_line_to(cr, cx + hw, top + w * 0.3);
  cairo_line_to(cr, cx + hw + flare, bottom);
  cairo_close_path(cr);
}

// The leaf grows from its base at (x, y) along `angle`, in radians and clockwise on screen because
// y runs down. `width` sets the control points, so each side bulges only to about two thirds of
// it.
void leaf_path(cairo_t* cr, double x, double y, double len, double width, double angle) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  cairo_new_sub_path(cr);
  cairo_move_to(cr, 0, 0);
  cairo_curve_to(cr, len * 0.3, -width, len * 0.75, -width * 0.8, len, 0);
  cairo_curve_to(cr, len * 0.75, width * 0.8, len * 0.3, width, 0, 0);
  cairo_close_path(cr);
  cairo_restore(cr);
}

}  // namespace art
