// The minor arcana's signs: the four suit symbols and the court emblems of the corners.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "cards.h"

namespace art {

namespace {

// Draws upright around the origin with y growing downwards, so the top is at -h/2. wt and wb are
// half widths: at h = 100 the shaft tapers from 8.5 to 6 either side of the axis.
void wand(cairo_t* cr, double h, const Pen& p) {
  const double top = -h / 2, bot = h / 2;
  const double wt = h * 0.085, wb = h * 0.06;
  cairo_new_sub_path(cr);
  // The sides stop wt short of the top and a curve makes the rounded cap. With both control points
  // 0.3 * wt above the top, the curve peaks three quarters of the way to them, at top + 0.025 *
  // wt, so the cap ends almost exactly at the nominal height.
  cairo_move_to(cr, -wt, top + wt);
  cairo_curve_to(cr, -wt, top - wt * 0.3, wt, top - wt * 0.3, wt, top + wt);
  cairo_line_to(cr, wb, bot - wb);
  cairo_curve_to(cr, wb, bot + wb * 0.3, -wb, bot + wb * 0.3, -wb, bot - wb);
  cairo_close_path(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(-wt, 0, wt, 0);
  add_stop(g, 0, pal::wood_dark);
  add_stop(g, 0.4, hex(0xc48a4e));
  add_stop(g, 1, pal::wood_dark);
  cairo_set_source(cr, g);
  // The path is kept for the outline stroke below. The context holds its own reference to the
  // gradient, so destroying ours afterwards is correct.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_set_line_width(cr, p.lw(std::max(0.35, h * 0.012)));
  set_rgb(cr, pal::gold_dark);
  cairo_stroke(cr);
  // Gold ferrules at both ends.
  for (double y : {top + h * 0.09, bot - h * 0.07}) {
    // The sign of y tells the two ends apart: the upper ferrule lies at -0.41h and the lower at
    // 0.43h. Each is a quarter wider than the shaft's half width at that end, so it stands proud
    // of the wood.
    const double hw = (y < 0 ? wt : wb) * 1.25;
    rounded_rect(cr, -hw, y - h * 0.022, 2 * hw, h * 0.044, h * 0.015);
    fill_gold(cr, p, y - h * 0.02, y + h * 0.02, std::max(0.25, h * 0.008));
  }
  // Below this size the leaves and knots are left out. Returning here is harmless to the context,
  // because draw_suit_symbol does the matching restore.
  if (h < 16) return;
  // Fresh leaves: the living wood of the suit.
  leaf_path(cr, wt * 0.6, top + h * 0.3, h * 0.2, h * 0.055, -0.7);
  leaf_path(cr, -wt * 0.6, top + h * 0.48, h * 0.18, h * 0.05, M_PI + 0.6);
  leaf_path(cr, wt * 0.5, top + h * 0.64, h * 0.15, h * 0.045, -0.5);
  // One gradient over the wand's full height serves the three leaves, so a lower leaf comes out
  // darker than a higher one.
  fill_grad(cr, p, pal::leaf, pal::leaf_dark, top, bot, std::max(0.3, h * 0.008));
  if (p.detail) {
    for (double t : {0.38, 0.74}) {
      // The squashed scale turns the circle into an ellipse. Restoring before the fill is fine:
      // cairo's current path is not part of the saved state, so the knot keeps its shape while the
      // scale goes away.
      cairo_save(cr);
      cairo_translate(cr, 0, top + h * t);
      cairo_scale(cr, 1, 0.5);
      cairo_arc(cr, 0, 0, h * 0.025, 0, 2 * M_PI);
      cairo_restore(cr);
      set_rgb(cr, pal::wood_dark, 0.8);
      cairo_fill(cr);
    }
  }
}

// Stacks three layers, each painted over the last: the outer disc, a face at 0.8 of its radius,
// and the star's lines. The arcs open no sub-path of their own, so a path left pending by the
// caller would be joined to the first disc.
void pentacle(cairo_t* cr, double h, const Pen& p) {
  const double r = h / 2;
  cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
  cairo_pattern_t* g = cairo_pattern_create_linear(-r, -r, r, r);
  add_stop(g, 0, pal::gold_light);
  add_stop(g, 0.45, pal::gold);
  add_stop(g, 1, pal::gold_deep);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_set_line_width(cr, p.lw(std::max(0.35, r * 0.05)));
  set_rgb(cr, pal::gold_dark);
  cairo_stroke(cr);
  cairo_arc(cr, 0, 0, r * 0.8, 0, 2 * M_PI);
  // The gradient axis runs opposite to the rim's, bottom right to top left, so the face catches
  // light on the other side and reads as sunk into the coin.
  cairo_pattern_t* g2 = cairo_pattern_create_linear(r, r, -r, -r);
  add_stop(g2, 0, pal::gold_light);
  add_stop(g2, 0.5, pal::gold);
  add_stop(g2, 1, pal::gold_mid);
  cairo_set_source(cr, g2);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g2);
  cairo_set_line_width(cr, p.lw(std::max(0.3, r * 0.035)));
  set_rgb(cr, pal::gold_dark, 0.8);
  cairo_stroke(cr);
  cairo_new_sub_path(cr);
  for (int i = 0; i <= 5; ++i) {
    // Steps of 144 degrees visit every second corner of a pentagon: -90, 54, 198, 342, 126 and
    // back to -90. That order gives the crossing lines of a pentagram; steps of 72 would give a
    // plain pentagon.
    const double a = -M_PI / 2 + i * 4 * M_PI / 5;
    const double x = std::cos(a) * r * 0.72, y = std::sin(a) * r * 0.72;
    if (i == 0)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
  cairo_set_line_width(cr, p.lw(std::max(0.4, r * 0.075)));
  set_rgb(cr, pal::gold_dark, 0.95);
  cairo_stroke(cr);
}

// Draws point up, from -h/2 to h/2, with the guard at 0.2h. Parts are painted from the blade down
// to the pommel so that later ones cover the joints of earlier ones.
void sword(cairo_t* cr, double h, const Pen& p) {
  const double top = -h / 2;
  const double bw = h * 0.05;
  const double guard_y = h * 0.2;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, 0, top);
  cairo_line_to(cr, bw, top + h * 0.1);
  cairo_line_to(cr, bw, guard_y);
  cairo_line_to(cr, -bw, guard_y);
  cairo_line_to(cr, -bw, top + h * 0.1);
  cairo_close_path(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(-bw, 0, bw, 0);
  add_stop(g, 0, pal::silver_dark);
  // The light and the mid stop lie close together around the middle, which makes a quick change of
  // tone there, like the ridge of a blade.
  add_stop(g, 0.45, pal::silver_light);
  add_stop(g, 0.55, pal::silver);
  add_stop(g, 1, pal::silver_dark);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_set_line_width(cr, p.lw(std::max(0.3, h * 0.01)));
  set_rgb(cr, hex(0x3d4656));
  cairo_stroke(cr);
  // The centre line starts where the point's taper ends and stops just above the guard. On small
  // swords it is dropped.
  if (h >= 16) {
    cairo_move_to(cr, 0, top + h * 0.1);
    cairo_line_to(cr, 0, guard_y - h * 0.02);
    cairo_set_line_width(cr, p.lw(h * 0.008));
    set_rgb(cr, pal::silver_dark, 0.9);
    cairo_stroke(cr);
  }
  // Crossguard, grip and pommel.
  const double gw = h * 0.2;
  cairo_new_sub_path(cr);
  // The guard bows around guard_y, where the blade ends: on the axis it reaches from 0.0165h above
  // to 0.025h below, so it hides the blade's square lower edge.
  cairo_move_to(cr, -gw, guard_y - h * 0.03);
  cairo_curve_to(cr, -gw * 0.4, guard_y - h * 0.012, gw * 0.4, guard_y - h * 0.012, gw, guard_y - h * 0.03);
  cairo_line_to(cr, gw, guard_y + h * 0.01);
  cairo_curve_to(cr, gw * 0.4, guard_y + h * 0.03, -gw * 0.4, guard_y + h * 0.03, -gw, guard_y + h * 0.01);
  cairo_close_path(cr);
  fill_gold(cr, p, guard_y - h * 0.03, guard_y + h * 0.03, std::max(0.25, h * 0.008));
  rounded_rect(cr, -h * 0.035, guard_y + h * 0.03, h * 0.07, h * 0.19, h * 0.02);
  fill_ink(cr, p, pal::crimson, std::max(0.25, h * 0.008));
  // The pommel's centre is at 0.455h and its radius 0.045h, so it ends exactly at h/2. It overlaps
  // the grip's lower end by 0.01h; changing the grip's length means moving it too.
  cairo_arc(cr, 0, guard_y + h * 0.255, h * 0.045, 0, 2 * M_PI);
  fill_gold(cr, p, guard_y + h * 0.21, guard_y + h * 0.3, std::max(0.25, h * 0.008));
}

// Traces the goblet as one closed outline, down the left side, across the foot and up the right,
// then lays the mouth, knop and jewel on top.
void cup(cairo_t* cr, double h, const Pen& p) {
  const double top = -h / 2, bot = h / 2;
  const double rim = h * 0.31;
  const double bowl_bot = top + h * 0.52;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, -rim, top + h * 0.04);
  cairo_curve_to(cr, -rim, top + h * 0.4, -h * 0.1, bowl_bot, -h * 0.05, bowl_bot + h * 0.02);
  cairo_line_to(cr, -h * 0.04, bot - h * 0.16);
  cairo_curve_to(cr, -h * 0.1, bot - h * 0.1, -h * 0.24, bot - h * 0.06, -h * 0.25, bot);
  cairo_line_to(cr, h * 0.25, bot);
  // The right side repeats the left with x negated and the control points in reverse order. A
  // change to one side needs the same change to the other, or the cup turns lopsided.
  cairo_curve_to(cr, h * 0.24, bot - h * 0.06, h * 0.1, bot - h * 0.1, h * 0.04, bot - h * 0.16);
  cairo_line_to(cr, h * 0.05, bowl_bot + h * 0.02);
  cairo_curve_to(cr, h * 0.1, bowl_bot, rim, top + h * 0.4, rim, top + h * 0.04);
  cairo_close_path(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(-rim, 0, rim, 0);
  add_stop(g, 0, pal::gold_deep);
  add_stop(g, 0.35, pal::gold_light);
  add_stop(g, 0.6, pal::gold);
  add_stop(g, 1, pal::gold_deep);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_set_line_width(cr, p.lw(std::max(0.3, h * 0.012)));
  set_rgb(cr, pal::gold_dark);
  cairo_stroke(cr);
  // The mouth of the cup.
  cairo_save(cr);
  // The mouth is centred on the outline's upper corners and as wide as the rim, so it covers the
  // straight closing edge. Its half height is about 0.068h, so it rises some 0.028h above the
  // nominal top.
  cairo_translate(cr, 0, top + h * 0.04);
  cairo_scale(cr, 1, 0.22);
  cairo_arc(cr, 0, 0, rim, 0, 2 * M_PI);
  cairo_restore(cr);
  fill_grad(cr, p, pal::crimson_dark, pal::crimson, top, top + h * 0.1, std::max(0.3, h * 0.01));
  // Knop and jewel.
  cairo_save(cr);
  cairo_translate(cr, 0, bowl_bot + h * 0.09);
  cairo_scale(cr, 1, 0.6);
  cairo_arc(cr, 0, 0, h * 0.07, 0, 2 * M_PI);
  cairo_restore(cr);
  fill_gold(cr, p, bowl_bot, bowl_bot + h * 0.15, std::max(0.25, h * 0.008));
  if (h >= 16) {
    cairo_arc(cr, 0, top + h * 0.24, h * 0.055, 0, 2 * M_PI);
    fill_ink(cr, p, pal::sky, std::max(0.25, h * 0.008));
  }
}

}  // namespace

// The symbol is centred on the current origin, so callers translate first. The save and restore
// pair keeps the line join, source and line width from leaking out.
void draw_suit_symbol(cairo_t* cr, Suit suit, double h, const Pen& pen) {
  cairo_save(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  switch (suit) {
    case Suit::wands: wand(cr, h, pen); break;
    case Suit::pentacles: pentacle(cr, h, pen); break;
    case Suit::swords: sword(cr, h, pen); break;
    case Suit::cups: cup(cr, h, pen); break;
  }
  cairo_restore(cr);
}

// The emblems are drawn in a fixed grid of 100 units to the height h, centred near the origin.
// Ranks 11, 12 and 13 have their own case; any other value gets the king's crown.
void draw_court_emblem(cairo_t* cr, int rank, double h, const Pen& p) {
  cairo_save(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_scale(cr, h / 100.0, h / 100.0);
  // The outline width is in grid units, so it shrinks with the scale. The second term is always
  // worth 0.2 of a caller's unit and wins below h of about 16.7: at h = 10 it gives 2 grid units,
  // at h = 50 the width is 1.2.
  const double ow = std::max(1.2, 2.0 * 10.0 / h) * 1.0;
  switch (rank) {
    case 11: {  // Page: the feathered cap of a youth.
      // The feather goes first so that the cap and its band cover the root.
      cairo_move_to(cr, 8, -8);
      cairo_curve_to(cr, 20, -40, 40, -52, 52, -50);
      cairo_curve_to(cr, 42, -38, 30, -20, 14, -4);
      cairo_close_path(cr);
      fill_grad(cr, p, pal::white, pal::sky, -50, -4, ow);
      cairo_save(cr);
      cairo_translate(cr, -4, -2);
      cairo_scale(cr, 1, 0.55);
      // With y downwards, the arc from pi to two pi is the upper half. Scaled by 0.55 it peaks at
      // -2 - 22 = -24, where the gradient below begins; closing the path draws the flat lower
      // edge, which the band then hides.
      cairo_arc(cr, 0, 0, 40, M_PI, 2 * M_PI);
      cairo_restore(cr);
      cairo_close_path(cr);
      fill_grad(cr, p, pal::crimson, pal::crimson_dark, -24, 0, ow);
      rounded_rect(cr, -44, -4, 80, 14, 6);
      fill_gold(cr, p, -4, 10, ow);
      cairo_arc(cr, 4, 3, 6, 0, 2 * M_PI);
      fill_ink(cr, p, pal::sky, ow * 0.7);
      break;
    }
    case 12: {  // Knight: the closed helm with its plume.
      cairo_move_to(cr, 0, -34);
      cairo_curve_to(cr, 10, -60, 34, -62, 44, -48);
      cairo_curve_to(cr, 30, -50, 16, -42, 10, -30);
      cairo_close_path(cr);
      fill_grad(cr, p, pal::rose, pal::crimson, -62, -30, ow);
      cairo_move_to(cr, -30, 40);
      cairo_line_to(cr, -30, -6);
      cairo_curve_to(cr, -30, -30, -16, -38, 0, -38);
      cairo_curve_to(cr, 16, -38, 30, -30, 30, -6);
      cairo_line_to(cr, 30, 40);
      cairo_curve_to(cr, 14, 46, -14, 46, -30, 40);
      cairo_close_path(cr);
      fill_silver(cr, p, -38, 44, ow);
      rounded_rect(cr, -24, -8, 48, 6, 2);
      // Both eye slits are in one path and filled by a single call.
      rounded_rect(cr, -24, 4, 48, 4, 2);
      set_rgb(cr, pal::night_deep, 0.95);
      cairo_fill(cr);
      cairo_move_to(cr, 0, -36);
      cairo_line_to(cr, 0, -10);
      // The second move_to breaks the gold ridge between -10 and 10, leaving the slits, which span
      // -8 to 8, uncovered.
      cairo_move_to(cr, 0, 10);
      cairo_line_to(cr, 0, 42);
      stroke_gold(cr, p, ow * 1.6, -36, 42);
      break;
    }
    case 13: {  // Queen: the coronet of pearls.
      cairo_move_to(cr, -40, 26);
      cairo_line_to(cr, -46, -14);
      cairo_curve_to(cr, -34, 0, -28, 2, -22, -4);
      cairo_line_to(cr, -12, -26);
      cairo_line_to(cr, 0, -6);
      cairo_line_to(cr, 12, -26);
      cairo_line_to(cr, 22, -4);
      cairo_curve_to(cr, 28, 2, 34, 0, 46, -14);
      cairo_line_to(cr, 40, 26);
      cairo_close_path(cr);
      fill_gold(cr, p, -26, 26, ow);
      // The pearls follow the crown's points, so move both together: the outer tip at y = -14
      // meets a pearl centred at -20 with radius 6.
      for (auto [x, y, r] : {std::tuple{-46.0, -20.0, 6.0}, {-12.0, -32.0, 6.5}, {12.0, -32.0, 6.5},
                             {46.0, -20.0, 6.0}, {0.0, -14.0, 5.0}}) {
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        fill_ink(cr, p, pal::white, ow * 0.7);
      }
      rounded_rect(cr, -42, 20, 84, 12, 5);
      fill_gold(cr, p, 20, 32, ow);
      cairo_arc(cr, 0, 10, 7, 0, 2 * M_PI);
      fill_ink(cr, p, pal::rose, ow * 0.7);
      break;
    }
    default: {  // King: the high crown with its orb and cross.
      cairo_move_to(cr, -42, 30);
      cairo_line_to(cr, -48, -22);
      cairo_line_to(cr, -24, -2);
      cairo_line_to(cr, -14, -34);
      cairo_line_to(cr, 0, -8);
      cairo_line_to(cr, 14, -34);
      cairo_line_to(cr, 24, -2);
      cairo_line_to(cr, 48, -22);
      cairo_line_to(cr, 42, 30);
      cairo_close_path(cr);
      fill_gold(cr, p, -34, 30, ow);
      cairo_arc(cr, 0, -20, 8, 0, 2 * M_PI);
      fill_gold(cr, p, -28, -12, ow);
      rounded_rect(cr, -3, -48, 6, 22, 1.5);
      // The cross's bars overlap in one path. rounded_rect winds both the same way, so under
      // cairo's default fill rule the crossing stays filled. The upright's foot reaches 2 units
      // into the orb.
      rounded_rect(cr, -10, -42, 20, 6, 1.5);
      fill_gold(cr, p, -48, -26, ow);
      rounded_rect(cr, -44, 22, 88, 14, 5);
      fill_gold(cr, p, 22, 36, ow);
      for (int i = -1; i <= 1; ++i) {
        // The stones sit at x = -24, 0 and 24, on the band's middle line: it spans 22 to 36, hence
        // 29.
        cairo_arc(cr, i * 24, 29, 4.5, 0, 2 * M_PI);
        fill_ink(cr, p, i == 0 ? pal::crimson : pal::sky, ow * 0.6);
      }
      break;
    }
  }
  cairo_restore(cr);
}

}  // namespace art
