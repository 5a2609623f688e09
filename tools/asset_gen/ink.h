// Pen and shape helpers for the emblems on the card faces. Emblems are drawn
// around the origin in a box of 120 x 170 units, y downwards.
#pragma once

#include <cairo.h>

#include "paint.h"

namespace art {

struct Pen {
  double line = 1.0;    // multiplies every stroke width (thicker on small cards)
  bool detail = true;   // fine ornaments, left out on small cards
  double lw(double w) const { return w * line; }
};

// Fills the current path with gold (gradient over y0..y1) and outlines it in dark gold.
void fill_gold(cairo_t* cr, const Pen& p, double y0, double y1, double outline = 0.9);
void fill_silver(cairo_t* cr, const Pen& p, double y0, double y1, double outline = 0.9);
// Fills the current path with a colour and outlines it in dark gold.
void fill_ink(cairo_t* cr, const Pen& p, Rgb fill, double outline = 0.9, double alpha = 1.0);
// Fills with a vertical two-colour gradient and outlines it in dark gold.
void fill_grad(cairo_t* cr, const Pen& p, Rgb top, Rgb bottom, double y0, double y1, double outline = 0.9);
// Strokes the current path in gold of width w (scaled by the pen).
void stroke_gold(cairo_t* cr, const Pen& p, double w, double y0, double y1);
void stroke_ink(cairo_t* cr, const Pen& p, double w, Rgb c, double alpha = 1.0);

void lemniscate_path(cairo_t* cr, double cx, double cy, double half_w, double half_h);
void heart_path(cairo_t* cr, double cx, double cy, double w, double h);
// Crescent opening to the right when dir > 0, to the left when dir < 0.
void crescent_path(cairo_t* cr, double cx, double cy, double r, double dir, double thickness = 0.55);
void cloud_path(cairo_t* cr, double cx, double cy, double w, double h);
void rose(cairo_t* cr, const Pen& p, double cx, double cy, double r, Rgb petal, Rgb heart);
// Straight rays between radii r0 and r1.
void rays(cairo_t* cr, const Pen& p, double cx, double cy, double r0, double r1, int n, double w, double rot = 0);
void sunburst(cairo_t* cr, const Pen& p, double cx, double cy, double r, double ray_len, int n);
void tower_body(cairo_t* cr, double cx, double top, double bottom, double w);
void leaf_path(cairo_t* cr, double x, double y, double len, double width, double angle);

}  // namespace art
