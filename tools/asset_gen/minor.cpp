// The minor arcana: the four suit symbols, the court emblems and the pip layouts.
#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

#include "cards.h"

namespace art {

namespace {

void wand(cairo_t* cr, double h, const Pen& p) {
  const double top = -h / 2, bot = h / 2;
  const double wt = h * 0.085, wb = h * 0.06;
  cairo_new_sub_path(cr);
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
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_set_line_width(cr, p.lw(std::max(0.35, h * 0.012)));
  set_rgb(cr, pal::gold_dark);
  cairo_stroke(cr);
  // Gold ferrules at both ends.
  for (double y : {top + h * 0.09, bot - h * 0.07}) {
    const double hw = (y < 0 ? wt : wb) * 1.25;
    rounded_rect(cr, -hw, y - h * 0.022, 2 * hw, h * 0.044, h * 0.015);
    fill_gold(cr, p, y - h * 0.02, y + h * 0.02, std::max(0.25, h * 0.008));
  }
  if (h < 16) return;
  // Fresh leaves: the living wood of the suit.
  leaf_path(cr, wt * 0.6, top + h * 0.3, h * 0.2, h * 0.055, -0.7);
  leaf_path(cr, -wt * 0.6, top + h * 0.48, h * 0.18, h * 0.05, M_PI + 0.6);
  leaf_path(cr, wt * 0.5, top + h * 0.64, h * 0.15, h * 0.045, -0.5);
  fill_grad(cr, p, pal::leaf, pal::leaf_dark, top, bot, std::max(0.3, h * 0.008));
  if (p.detail) {
    for (double t : {0.38, 0.74}) {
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
  add_stop(g, 0.45, pal::silver_light);
  add_stop(g, 0.55, pal::silver);
  add_stop(g, 1, pal::silver_dark);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_set_line_width(cr, p.lw(std::max(0.3, h * 0.01)));
  set_rgb(cr, hex(0x3d4656));
  cairo_stroke(cr);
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
  cairo_move_to(cr, -gw, guard_y - h * 0.03);
  cairo_curve_to(cr, -gw * 0.4, guard_y - h * 0.012, gw * 0.4, guard_y - h * 0.012, gw, guard_y - h * 0.03);
  cairo_line_to(cr, gw, guard_y + h * 0.01);
  cairo_curve_to(cr, gw * 0.4, guard_y + h * 0.03, -gw * 0.4, guard_y + h * 0.03, -gw, guard_y + h * 0.01);
  cairo_close_path(cr);
  fill_gold(cr, p, guard_y - h * 0.03, guard_y + h * 0.03, std::max(0.25, h * 0.008));
  rounded_rect(cr, -h * 0.035, guard_y + h * 0.03, h * 0.07, h * 0.19, h * 0.02);
  fill_ink(cr, p, pal::crimson, std::max(0.25, h * 0.008));
  cairo_arc(cr, 0, guard_y + h * 0.255, h * 0.045, 0, 2 * M_PI);
  fill_gold(cr, p, guard_y + h * 0.21, guard_y + h * 0.3, std::max(0.25, h * 0.008));
}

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

// Suit symbols' width over height, for laying the pips out.
double aspect(Suit s) {
  switch (s) {
    case Suit::wands: return 0.24;
    case Suit::pentacles: return 1.0;
    case Suit::swords: return 0.42;
    case Suit::cups: return 0.64;
  }
  return 1.0;
}

using Pip = std::pair<double, double>;

std::vector<Pip> pip_layout(int rank) {
  const double L = 0.2, C = 0.5, R = 0.8;
  const double r4[4] = {0.12, 0.373, 0.627, 0.88};
  std::vector<Pip> v;
  switch (rank) {
    case 2: v = {{C, 0.15}, {C, 0.85}}; break;
    case 3: v = {{C, 0.12}, {C, 0.5}, {C, 0.88}}; break;
    case 4: v = {{L, 0.15}, {R, 0.15}, {L, 0.85}, {R, 0.85}}; break;
    case 5: v = {{L, 0.14}, {R, 0.14}, {C, 0.5}, {L, 0.86}, {R, 0.86}}; break;
    case 6: v = {{L, 0.12}, {R, 0.12}, {L, 0.5}, {R, 0.5}, {L, 0.88}, {R, 0.88}}; break;
    case 7: v = {{L, 0.12}, {R, 0.12}, {C, 0.31}, {L, 0.5}, {R, 0.5}, {L, 0.88}, {R, 0.88}}; break;
    case 8: v = {{L, 0.12}, {R, 0.12}, {C, 0.31}, {L, 0.5}, {R, 0.5}, {C, 0.69}, {L, 0.88}, {R, 0.88}}; break;
    case 9:
      for (double y : r4) v.push_back({L, y}), v.push_back({R, y});
      v.push_back({C, 0.5});
      break;
    case 10:
      for (double y : r4) v.push_back({L, y}), v.push_back({R, y});
      v.push_back({C, 0.2465});
      v.push_back({C, 0.7535});
      break;
    default: break;
  }
  return v;
}

// Each rank of the court has its own colour of medallion, so the four read apart
// at a glance even where the emblem is small.
Rgb court_color(int rank) {
  switch (rank) {
    case 11: return hex(0x1d6b64);  // page: sea green
    case 12: return hex(0x8a2232);  // knight: crimson
    case 13: return hex(0x5b3a96);  // queen: violet
    default: return hex(0x2a4a9a);  // king: royal blue
  }
}

void court_medallion(cairo_t* cr, int rank, double cx, double cy, double r, const Pen& p) {
  glow(cr, cx, cy, r * 1.5, pal::gold_light, 0.35);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy - r * 0.3, r * 0.1, cx, cy, r);
  add_stop(g, 0, court_color(rank));
  add_stop(g, 1, pal::night_deep);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  stroke_gold(cr, p, r * 0.09, cy - r, cy + r);
  cairo_arc(cr, cx, cy, r * 0.84, 0, 2 * M_PI);
  stroke_gold(cr, p, r * 0.025, cy - r, cy + r);
  if (p.detail) {
    for (int i = 0; i < 12; ++i) {
      const double a = i * M_PI / 6;
      cairo_arc(cr, cx + std::cos(a) * r * 0.92, cy + std::sin(a) * r * 0.92, r * 0.025, 0, 2 * M_PI);
      cairo_new_sub_path(cr);
    }
    set_rgb(cr, pal::gold_light);
    cairo_fill(cr);
  }
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  draw_court_emblem(cr, rank, r * 1.2, p);
  cairo_restore(cr);
}

}  // namespace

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

void draw_court_emblem(cairo_t* cr, int rank, double h, const Pen& p) {
  cairo_save(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_scale(cr, h / 100.0, h / 100.0);
  const double ow = std::max(1.2, 2.0 * 10.0 / h) * 1.0;
  switch (rank) {
    case 11: {  // Page: the feathered cap of a youth.
      cairo_move_to(cr, 8, -8);
      cairo_curve_to(cr, 20, -40, 40, -52, 52, -50);
      cairo_curve_to(cr, 42, -38, 30, -20, 14, -4);
      cairo_close_path(cr);
      fill_grad(cr, p, pal::white, pal::sky, -50, -4, ow);
      cairo_save(cr);
      cairo_translate(cr, -4, -2);
      cairo_scale(cr, 1, 0.55);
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
      rounded_rect(cr, -24, 4, 48, 4, 2);
      set_rgb(cr, pal::night_deep, 0.95);
      cairo_fill(cr);
      cairo_move_to(cr, 0, -36);
      cairo_line_to(cr, 0, -10);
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
      rounded_rect(cr, -10, -42, 20, 6, 1.5);
      fill_gold(cr, p, -48, -26, ow);
      rounded_rect(cr, -44, 22, 88, 14, 5);
      fill_gold(cr, p, 22, 36, ow);
      for (int i = -1; i <= 1; ++i) {
        cairo_arc(cr, i * 24, 29, 4.5, 0, 2 * M_PI);
        fill_ink(cr, p, i == 0 ? pal::crimson : pal::sky, ow * 0.6);
      }
      break;
    }
  }
  cairo_restore(cr);
}

void draw_minor_content(cairo_t* cr, Suit suit, int rank, double x, double y, double w, double h, const Pen& pen) {
  const double a = aspect(suit);
  if (rank == 1) {
    // The ace: one great symbol in a glory of rays.
    const double cx = x + w / 2, cy = y + h / 2;
    const double sh = std::min(h * 0.66, w * 0.92 / a);
    glow(cr, cx, cy, std::max(sh * a, sh * 0.6) * 0.95, pal::gold_light, 0.7);
    cairo_save(cr);
    for (int i = 0; i < 24; ++i) {
      const double ang = i * M_PI / 12;
      const double r0 = sh * 0.36, r1 = sh * ((i % 2 == 0) ? 0.62 : 0.52);
      cairo_move_to(cr, cx + std::cos(ang) * r0, cy + std::sin(ang) * r0);
      cairo_line_to(cr, cx + std::cos(ang) * r1, cy + std::sin(ang) * r1);
    }
    set_rgb(cr, pal::gold, 0.55);
    cairo_set_line_width(cr, pen.lw(sh * 0.012));
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    with_relief(cr, 0, sh * 0.012, 0.35, -sh * 0.6, -sh * 0.6, sh * 0.6, sh * 0.6,
                [&](cairo_t* c) { draw_suit_symbol(c, suit, sh, pen); });
    cairo_restore(cr);
    return;
  }
  if (rank >= 11) {
    const double r = std::min(w * 0.3, h * 0.14);
    const double sy = y + h * 0.685;
    const double sh = std::min(h * 0.46, w * 0.7 / a);
    cairo_save(cr);
    cairo_translate(cr, x + w / 2, sy);
    glow(cr, 0, 0, sh * 0.55, pal::gold_light, 0.45);
    with_relief(cr, 0, sh * 0.012, 0.35, -sh * 0.6, -sh * 0.6, sh * 0.6, sh * 0.6,
                [&](cairo_t* c) { draw_suit_symbol(c, suit, sh, pen); });
    cairo_restore(cr);
    court_medallion(cr, rank, x + w / 2, y + h * 0.2, r, pen);
    // One to four little stars under the medallion: page, knight, queen, king.
    const int stars = rank - 10;
    const double sr = r * 0.17, gap = r * 0.44;
    for (int i = 0; i < stars; ++i) {
      const double sx = x + w / 2 + (i - (stars - 1) / 2.0) * gap, syy = y + h * 0.2 + r * 1.3;
      star_path(cr, sx, syy, sr, sr * 0.42, 5);
      fill_gold(cr, pen, syy - sr, syy + sr, 0.3);
    }
    return;
  }
  if (rank == 2 && suit == Suit::swords) {
    // Two swords crossed.
    const double sh = std::min(h * 0.62, w * 1.2);
    for (int s = -1; s <= 1; s += 2) {
      cairo_save(cr);
      cairo_translate(cr, x + w / 2, y + h / 2);
      cairo_rotate(cr, s * 0.42);
      with_relief(cr, 0, sh * 0.012, 0.3, -sh * 0.3, -sh * 0.6, sh * 0.3, sh * 0.6,
                  [&](cairo_t* c) { draw_suit_symbol(c, suit, sh, pen); });
      cairo_restore(cr);
    }
    return;
  }
  if (rank == 3 && suit == Suit::swords) {
    // Three swords through a heart.
    const double cx = x + w / 2, cy = y + h * 0.52;
    const double hs = std::min(w * 0.62, h * 0.3);
    glow(cr, cx, cy, hs, pal::rose, 0.35);
    heart_path(cr, cx, cy, hs, hs * 0.92);
    fill_grad(cr, pen, pal::rose, pal::crimson, cy - hs / 2, cy + hs / 2, 0.9);
    const double sh = std::min(h * 0.72, w * 1.3);
    for (int s = -1; s <= 1; ++s) {
      cairo_save(cr);
      cairo_translate(cr, cx + s * hs * 0.02, cy - sh * 0.08);
      cairo_rotate(cr, s * 0.5);
      with_relief(cr, 0, sh * 0.012, 0.3, -sh * 0.3, -sh * 0.6, sh * 0.3, sh * 0.6,
                  [&](cairo_t* c) { draw_suit_symbol(c, suit, sh, pen); });
      cairo_restore(cr);
    }
    return;
  }
  if (rank == 2 && suit == Suit::pentacles) {
    // Two coins kept in the air on a ribbon looped like a lemniscate.
    const double cx = x + w / 2;
    const double r = std::min(w * 0.36, h * 0.17);
    const double y0 = y + h * 0.27, y1 = y + h * 0.73;
    cairo_save(cr);
    cairo_translate(cr, cx, (y0 + y1) / 2);
    cairo_rotate(cr, M_PI / 2);
    lemniscate_path(cr, 0, 0, (y1 - y0) / 2 + r * 0.9, r * 1.25);
    cairo_restore(cr);
    stroke_ink(cr, pen, 2.6, suit_color(Suit::wands));
    for (double yy : {y0, y1}) {
      cairo_save(cr);
      cairo_translate(cr, cx, yy);
      with_relief(cr, 0, r * 0.03, 0.3, -r * 1.2, -r * 1.2, r * 1.2, r * 1.2,
                  [&](cairo_t* c) { draw_suit_symbol(c, suit, 2 * r, pen); });
      cairo_restore(cr);
    }
    return;
  }
  std::vector<Pip> pips = pip_layout(rank);
  double cap = h * 0.34;
  if (suit == Suit::wands && rank <= 3) {
    // Low wands stand side by side, as they are drawn in the tarot.
    pips = rank == 2 ? std::vector<Pip>{{0.3, 0.5}, {0.7, 0.5}}
                     : std::vector<Pip>{{0.2, 0.56}, {0.5, 0.44}, {0.8, 0.56}};
    cap = h * 0.5;
  } else if (suit == Suit::cups && rank <= 3) {
    // Two cups raised to each other; three in a triangle.
    pips = rank == 2 ? std::vector<Pip>{{0.27, 0.5}, {0.73, 0.5}}
                     : std::vector<Pip>{{0.5, 0.3}, {0.25, 0.7}, {0.75, 0.7}};
    cap = h * 0.3;
  }
  // The largest pip that keeps every pair apart and inside the box, treating a
  // pip as the rectangle of its symbol.
  double ph = cap;
  for (size_t i = 0; i < pips.size(); ++i) {
    ph = std::min(ph, 2 * pips[i].second * h);
    ph = std::min(ph, 2 * (1 - pips[i].second) * h);
    ph = std::min(ph, 2 * pips[i].first * w / a);
    for (size_t j = i + 1; j < pips.size(); ++j) {
      const double dx = std::fabs(pips[i].first - pips[j].first) * w;
      const double dy = std::fabs(pips[i].second - pips[j].second) * h;
      ph = std::min(ph, std::max(dx / a, dy) / 1.1);
    }
  }
  for (const Pip& pip : pips) {
    cairo_save(cr);
    cairo_translate(cr, x + pip.first * w, y + pip.second * h);
    const double bw = ph * std::max(a, 0.5);
    with_relief(cr, 0, ph * 0.02, 0.3, -bw, -ph * 0.6, bw, ph * 0.6,
                [&](cairo_t* c) { draw_suit_symbol(c, suit, ph, pen); });
    cairo_restore(cr);
  }
}

}  // namespace art
