/*
 * Paints one tarot card, face or back, into a cairo context in the caller's logical units.
 * draw_card turns the width, height and small flag into a Frame, then picks the back, a major or a
 * minor by key. Each of these paints from the bottom up, since later layers cover earlier ones:
 * shadow and gold body, inner panel, rule, then the emblem or scene. The Frame is the geometry
 * they share, so border, panel and clip line up without the helpers knowing of each other.
 * Numerals and digits arrive as ready shapes and are only scaled and placed here.
 */
#include "cards.h"
#include "scenes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace art {

namespace {

// The origin is the frame's top left corner, shadow margin included, so the accessors give
// absolute positions: bx to bh for the gold body, ix to ih for the panel inside the border. Both
// boxes are centred on w / 2 and h / 2, which the mirrored drawing relies on.
struct Frame {
  double w, h;     // frame, logical units
  double m;        // margin left for the shadow
  double border;   // width of the gold border
  double radius;   // corner radius of the card
  bool small;
  double bx() const { return m; }
  double by() const { return m; }
  double bw() const { return w - 2 * m; }
  double bh() const { return h - 2 * m; }
  // Inner panel, inside the gold border.
  double ix() const { return m + border; }
  double iy() const { return m + border; }
  double iw() const { return w - 2 * (m + border); }
  double ih() const { return h - 2 * (m + border); }
  // The panel's corner is tighter than the card's so that the gold border keeps an even look round
  // the bend: 10 - 4.2 * 0.7 = 7.06 on the large card, 6 - 2.6 * 0.7 = 4.18 on the small one. The
  // floor of 2 keeps the radius positive if the border grows.
  double ir() const { return std::max(2.0, radius - border * 0.7); }
};

// The numbers follow Frame's field order: margin, border, radius. They are fixed per style and do
// not scale with w and h, so a frame far from its usual size gets a border that looks too thick or
// too thin.
Frame frame_for(double w, double h, bool small) {
  if (small) return {w, h, 2.5, 2.6, 6.0, true};
  return {w, h, 5.0, 4.2, 10.0, false};
}

void card_body(cairo_t* cr, const Frame& f) {
  soft_shadow(
      cr, [&](cairo_t* c) { rounded_rect(c, f.bx(), f.by(), f.bw(), f.bh(), f.radius); }, 0, f.small ? 0.8 : 1.6,
      f.small ? 1.4 : 2.6, 0.55);
  // The path is laid again for the body itself; the lambda above only tells soft_shadow what
  // outline to use. The shadow comes first so that the body covers its middle.
  rounded_rect(cr, f.bx(), f.by(), f.bw(), f.bh(), f.radius);
  // Symmetric about the upright axis: the back is also seen mirrored as it turns.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, f.by(), 0, f.by() + f.bh());
  add_stop(g, 0.0, pal::gold_light);
  add_stop(g, 0.2, pal::gold);
  add_stop(g, 0.45, pal::gold_deep);
  add_stop(g, 0.7, pal::gold);
  add_stop(g, 0.85, pal::gold_light);
  add_stop(g, 1.0, pal::gold_mid);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  // The context holds its own reference to the source pattern, so ours can be dropped as soon as
  // the fill is done. The other gradients here follow the same pattern.
  cairo_pattern_destroy(g);
  cairo_set_line_width(cr, f.small ? 0.6 : 0.8);
  set_rgb(cr, pal::gold_dark, 0.9);
  cairo_stroke(cr);
}

// With mirrored set, each half receives stars / 2, so an odd count loses one star. The large
// back's 40 become 20 a side.
void night_panel(cairo_t* cr, const Frame& f, uint64_t seed, int stars, bool mirrored = false) {
  rounded_rect(cr, f.ix(), f.iy(), f.iw(), f.ih(), f.ir());
  cairo_pattern_t* g = cairo_pattern_create_radial(f.w / 2, f.h * 0.42, f.iw() * 0.1, f.w / 2, f.h * 0.45, f.ih() * 0.75);
  add_stop(g, 0, pal::night_bottom);
  add_stop(g, 0.55, pal::night);
  add_stop(g, 1, pal::night_deep);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_set_line_width(cr, f.small ? 0.5 : 0.7);
  set_rgb(cr, pal::gold_dark, 1);
  cairo_stroke(cr);
  // The clip keeps stars from spilling over the rounded corners. Cairo can only narrow a clip, so
  // the save here and the restore at the end are what give the following layers the whole card
  // again.
  cairo_save(cr);
  rounded_rect(cr, f.ix(), f.iy(), f.iw(), f.ih(), f.ir());
  cairo_clip(cr);
  if (mirrored) {
    // The same stars on both halves.
    for (int side = 0; side < 2; ++side) {
      cairo_save(cr);
      if (side == 1) {
        // Maps x to f.w - x, a reflection in the card's upright axis. The field drawn below spans
        // ix to w / 2, so its reflection fills exactly the other half, and the equal seed asks for
        // the same stars.
        cairo_translate(cr, f.w, 0);
        cairo_scale(cr, -1, 1);
      }
      star_field(cr, f.ix(), f.iy(), f.iw() / 2, f.ih(), stars / 2, seed, f.small ? 0.45 : 0.6, 0.55);
      cairo_restore(cr);
    }
  } else {
    star_field(cr, f.ix(), f.iy(), f.iw(), f.ih(), stars, seed, f.small ? 0.45 : 0.6, 0.55);
  }
  cairo_restore(cr);
}

// A daylight or dawn sky for the majors that stand in the open by day: still
// the deck's blues and golds, lit from the horizon.
void sky_panel(cairo_t* cr, const Frame& f, Sky sky, uint64_t seed) {
  // Any sky but day gets the dawn gradient, so draw_major sends night scenes to night_panel before
  // this is reached.
  rounded_rect(cr, f.ix(), f.iy(), f.iw(), f.ih(), f.ir());
  cairo_pattern_t* g = cairo_pattern_create_linear(0, f.iy(), 0, f.iy() + f.ih());
  if (sky == Sky::day) {
    add_stop(g, 0, hex(0x3a66ae));
    add_stop(g, 0.45, pal::sky);
    add_stop(g, 0.8, hex(0xa9c6e8));
    add_stop(g, 1, hex(0xe9e4cc));
  } else {
    add_stop(g, 0, pal::night_top);
    add_stop(g, 0.35, hex(0x3a3f7e));
    add_stop(g, 0.62, hex(0x9a5a86));
    add_stop(g, 0.8, hex(0xe09a78));
    add_stop(g, 1, pal::gold_light);
  }
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_set_line_width(cr, f.small ? 0.5 : 0.7);
  set_rgb(cr, pal::gold_dark, 1);
  cairo_stroke(cr);
  if (sky == Sky::dawn) {
    // The last stars, high in what is left of the night.
    cairo_save(cr);
    rounded_rect(cr, f.ix(), f.iy(), f.iw(), f.ih() * 0.4, f.ir());
    cairo_clip(cr);
    // The field's height, 0.35 of the panel, stops at the gradient's second stop, before the sky
    // turns to rose; the clip at 0.4 leaves a little room for stars on the lower edge.
    star_field(cr, f.ix(), f.iy(), f.iw(), f.ih() * 0.35, f.small ? 5 : 14, seed, f.small ? 0.45 : 0.6, 0.5);
    cairo_restore(cr);
  }
}

void parchment_panel(cairo_t* cr, const Frame& f, Rgb tint) {
  rounded_rect(cr, f.ix(), f.iy(), f.iw(), f.ih(), f.ir());
  cairo_pattern_t* g = cairo_pattern_create_radial(f.w / 2, f.h * 0.45, f.iw() * 0.15, f.w / 2, f.h * 0.5, f.ih() * 0.7);
  add_stop(g, 0, pal::parch_light);
  add_stop(g, 0.6, pal::parch);
  add_stop(g, 1, pal::parch_dark);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_set_line_width(cr, f.small ? 0.5 : 0.7);
  set_rgb(cr, pal::gold_dark, 1);
  cairo_stroke(cr);
  // A breath of the suit's colour at the edges tells the suits apart at a glance.
  cairo_save(cr);
  rounded_rect(cr, f.ix(), f.iy(), f.iw(), f.ih(), f.ir());
  cairo_clip(cr);
  // The tint is fully transparent out to 0.3 of the panel's height from the centre and climbs to
  // 0.28 opacity at 0.62, leaving plain parchment behind the middle of the scene.
  cairo_pattern_t* v = cairo_pattern_create_radial(f.w / 2, f.h / 2, f.ih() * 0.3, f.w / 2, f.h / 2, f.ih() * 0.62);
  add_stop(v, 0, tint, 0);
  add_stop(v, 1, tint, 0.28);
  cairo_set_source(cr, v);
  // Paint covers whatever the clip allows, so without the clip above the tint would wash over the
  // gold border and the shadow margin too.
  cairo_paint(cr);
  cairo_pattern_destroy(v);
  cairo_restore(cr);
}

// The thin inner rule with its corner jewels.
void inner_rule(cairo_t* cr, const Frame& f, Rgb c, double alpha) {
  const double in = f.small ? 2.2 : 3.6;
  const double x = f.ix() + in, y = f.iy() + in, w = f.iw() - 2 * in, h = f.ih() - 2 * in;
  rounded_rect(cr, x, y, w, h, std::max(1.5, f.ir() - in * 0.6));
  set_rgb(cr, c, alpha);
  cairo_set_line_width(cr, f.small ? 0.55 : 0.7);
  cairo_stroke(cr);
  // At the small size only the rule is drawn; the jewels are for the large card.
  if (f.small) return;
  const double d = 2.2;
  for (int i = 0; i < 4; ++i) {
    // The low bit of i picks left or right and i < 2 picks top or bottom, so 0 to 3 visit top
    // left, top right, bottom left, bottom right.
    const double cx = (i % 2 == 0) ? x + 4.5 : x + w - 4.5;
    const double cy = (i < 2) ? y + 4.5 : y + h - 4.5;
    cairo_move_to(cr, cx, cy - d);
    cairo_line_to(cr, cx + d, cy);
    cairo_line_to(cr, cx, cy + d);
    cairo_line_to(cr, cx - d, cy);
    cairo_close_path(cr);
    set_rgb(cr, c, alpha);
    cairo_fill(cr);
  }
}

void draw_back(cairo_t* cr, const Frame& f) {
  card_body(cr, f);
  // The seed is a constant, so one card's back cannot be told from another's by its stars.
  night_panel(cr, f, 7, f.small ? 14 : 40, true);
  const double cx = f.w / 2, cy = f.h / 2;
  const double k = f.bh() / 260.0;  // 1 on the large card
  // Small cards get heavier lines to survive the size, and leave out the parts guarded by
  // pen.detail.
  const Pen pen{f.small ? 1.4 : 1.0, !f.small};
  cairo_save(cr);
  rounded_rect(cr, f.ix(), f.iy(), f.iw(), f.ih(), f.ir());
  cairo_clip(cr);
  // Lattice of faint gold diamonds.
  const double step = 13 * k;
  cairo_set_line_width(cr, 0.45 * k * pen.line);
  set_rgb(cr, pal::gold, 0.16);
  // Each pass adds a diagonal from (t, 0) to (t - h, h) and its reflection from (w - t, 0) to (w -
  // t + h, h), which keeps the lattice symmetric. Running t up to w + h lets the last lines reach
  // the bottom right corner; the clip cuts the excess.
  for (double t = -f.h; t < f.w + f.h; t += step) {
    cairo_move_to(cr, cx + (t - cx), 0);
    cairo_line_to(cr, cx + (t - cx) - f.h, f.h);
    cairo_move_to(cr, cx - (t - cx), 0);
    cairo_line_to(cr, cx - (t - cx) + f.h, f.h);
  }
  // One stroke for the whole lattice: stroked line by line, the faint gold would add up and show a
  // brighter dot at each crossing.
  cairo_stroke(cr);
  cairo_restore(cr);
  inner_rule(cr, f, pal::gold, 0.85);

  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // From here on the units are those of a body 260 high, with the origin at the card's centre, so
  // the numbers below hold for both sizes.
  cairo_scale(cr, k, k);
  with_relief(cr, 0, 1.1, 0.6, [&](cairo_t* c) {
    // Central medallion with the triple moon, symmetric so the mirrored back
    // looks the same while it turns.
    glow(c, 0, 0, 62, pal::gold_light, 0.22);
    cairo_arc(c, 0, 0, 40, 0, 2 * M_PI);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 5, 0, 0, 40);
    add_stop(g, 0, pal::night_bottom);
    add_stop(g, 1, pal::night_deep);
    cairo_set_source(c, g);
    cairo_fill_preserve(c);
    cairo_pattern_destroy(g);
    stroke_gold(c, pen, 2.4, -40, 40);
    cairo_arc(c, 0, 0, 35, 0, 2 * M_PI);
    stroke_gold(c, pen, 0.7, -35, 35);
    if (pen.detail) {
      for (int i = 0; i < 24; ++i) {
        const double a = i * M_PI / 12;
        cairo_arc(c, std::cos(a) * 37.6, std::sin(a) * 37.6, 0.8, 0, 2 * M_PI);
        // An arc joins itself to the current point with a straight line. Starting a new sub path
        // drops that point, so the 24 beads stay separate instead of being strung together.
        cairo_new_sub_path(c);
      }
      set_rgb(c, pal::gold_light, 0.9);
      cairo_fill(c);
    }
    // Rays between the medallion and its outer ring.
    for (int i = 0; i < 16; ++i) {
      const double a = -M_PI / 2 + i * M_PI / 8;
      // Rays stand 22.5 degrees apart starting straight up; even ones reach 58 and odd ones 50, so
      // the long rays fall on the vertical, the horizontal and the diagonals.
      const double r1 = (i % 2 == 0) ? 58 : 50;
      cairo_move_to(c, std::cos(a - 0.07) * 42, std::sin(a - 0.07) * 42);
      cairo_line_to(c, std::cos(a) * r1, std::sin(a) * r1);
      cairo_line_to(c, std::cos(a + 0.07) * 42, std::sin(a + 0.07) * 42);
      cairo_close_path(c);
    }
    fill_gold(c, pen, -58, 58, 0.5);
    // Triple moon.
    cairo_arc(c, 0, 0, 11, 0, 2 * M_PI);
    cairo_pattern_t* m = cairo_pattern_create_radial(-3, -3, 1, 0, 0, 11);
    add_stop(m, 0, pal::white);
    add_stop(m, 1, pal::gold_light);
    cairo_set_source(c, m);
    cairo_fill_preserve(c);
    cairo_pattern_destroy(m);
    stroke_ink(c, pen, 0.8, pal::gold_deep);
    crescent_path(c, -22, 0, 11, -1, 0.5);
    fill_gold(c, pen, -11, 11, 0.7);
    crescent_path(c, 22, 0, 11, 1, 0.5);
    fill_gold(c, pen, -11, 11, 0.7);
    // Stars above and below.
    for (int s = -1; s <= 1; s += 2) {
      const double y = s * 82;
      glow(c, 0, y, 16, pal::gold_light, 0.35);
      star_path(c, 0, y, 11, 3.2, 8);
      fill_gold(c, pen, y - 11, y + 11, 0.5);
      if (pen.detail) {
        for (int i = -1; i <= 1; i += 2) {
          star_path(c, i * 16, s * 70, 3, 0.9, 4);
          set_rgb(c, pal::gold_light, 0.9);
          cairo_fill(c);
        }
      }
    }
    // Corner brackets, each with its star.
    for (int i = 0; i < 4; ++i) {
      // The signs point from the centre to the corner, so subtracting sx or sy times a length
      // always runs inwards, and one set of numbers draws the four brackets.
      const double sx = (i % 2 == 0) ? -1 : 1, sy = (i < 2) ? -1 : 1;
      const double px = sx * 53, py = sy * 107;
      cairo_move_to(c, px, py - sy * 26);
      cairo_line_to(c, px, py);
      cairo_line_to(c, px - sx * 26, py);
      // The arm goes down from the top corners and up from the bottom ones; py - 26 to py + 26
      // covers either case for the gold shading.
      stroke_gold(c, pen, 1.3, py - 26, py + 26);
      cairo_move_to(c, px - sx * 5, py - sy * 20);
      cairo_line_to(c, px - sx * 5, py - sy * 5);
      cairo_line_to(c, px - sx * 20, py - sy * 5);
      stroke_gold(c, pen, 0.6, py - 20, py + 20);
      glow(c, px, py, 9, pal::gold_light, 0.4);
      star_path(c, px, py, 6, 1.8, 4);
      fill_gold(c, pen, py - 6, py + 6, 0.4);
      // The two dots sit 30 from the corner, just past the ends of the 26 long arms.
      for (auto [dx, dy] : {std::pair{0.0, -sy * 30}, {-sx * 30, 0.0}}) {
        cairo_arc(c, px + dx, py + dy, 1.5, 0, 2 * M_PI);
        set_gold(c, py + dy - 1.5, py + dy + 1.5);
        cairo_fill(c);
      }
    }
  });
  cairo_restore(cr);
}

// Roman numeral in its little plaque at the top of a major arcanum.
void numeral_plaque(cairo_t* cr, const Frame& f, const TextShape& numeral) {
  const double k = f.small ? 0.62 : 1.0;
  const double cap = 10.5 * k * (f.small ? 1.25 : 1.0);
  // The numeral is scaled to a fixed height whatever font size its shape came in. The floor of 1
  // avoids dividing by zero when the shape is empty.
  const double scale = cap / std::max(1.0, numeral.height());
  const double tw = numeral.width() * scale;
  // Short numerals share a minimum width, while long ones widen the plaque and keep 7 * k of space
  // at each side.
  const double pw = std::max(22 * k, tw + 14 * k);
  const double ph = cap + 8 * k;
  const double cx = f.w / 2;
  const double cy = f.iy() + (f.small ? 7.8 : 13.5);
  cairo_save(cr);
  rounded_rect(cr, cx - pw / 2, cy - ph / 2, pw, ph, ph / 2);
  set_rgb(cr, pal::night_deep, 0.95);
  cairo_fill_preserve(cr);
  set_gold(cr, cy - ph / 2, cy + ph / 2);
  cairo_set_line_width(cr, f.small ? 0.8 : 1.1);
  cairo_stroke(cr);
  if (!f.small) {
    for (int s = -1; s <= 1; s += 2) {
      const double x = cx + s * (pw / 2 + 5);
      cairo_move_to(cr, x - 2.2, cy);
      cairo_line_to(cr, x, cy - 2.2);
      cairo_line_to(cr, x + 2.2, cy);
      cairo_line_to(cr, x, cy + 2.2);
      cairo_close_path(cr);
      set_gold(cr, cy - 2, cy + 2);
      cairo_fill(cr);
      cairo_move_to(cr, cx + s * (pw / 2 + 1), cy);
      cairo_line_to(cr, cx + s * (pw / 2 + 2.8), cy);
      cairo_set_line_width(cr, 0.6);
      cairo_stroke(cr);
    }
  }
  append_centered(cr, numeral, cx, cy, scale);
  set_gold(cr, cy - cap / 2, cy + cap / 2);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Takes keys 1 to 22, with the numeral for key at index key - 1.
void draw_major(cairo_t* cr, const Frame& f, int key, const CardGlyphs& glyphs) {
  card_body(cr, f);
  const Sky sky = major_sky(key);
  if (sky == Sky::night)
    night_panel(cr, f, 100 + static_cast<uint64_t>(key), f.small ? 10 : 30);
  else
    sky_panel(cr, f, sky, 100 + static_cast<uint64_t>(key));
  inner_rule(cr, f, pal::gold, 0.75);
  numeral_plaque(cr, f, glyphs.roman[static_cast<size_t>(key - 1)]);
  // The emblem's box: below the plaque, above the foot ornament.
  const double top = f.iy() + (f.small ? 15 : 26);
  const double bottom = f.iy() + f.ih() - (f.small ? 4 : 14);
  const double left = f.ix() + (f.small ? 2.5 : 6);
  const double right = f.ix() + f.iw() - (f.small ? 2.5 : 6);
  // Emblems are drawn in a box 120 by 170 around the origin, and the smaller ratio fits it whole.
  // In a 160 by 270 large frame the ratios are 129.6 / 120 = 1.08 and 211.6 / 170 = 1.24, so the
  // width decides.
  const double s = std::min((right - left) / 120.0, (bottom - top) / 170.0);
  const Pen pen{f.small ? 1.55 : 1.0, !f.small};
  cairo_save(cr);
  rounded_rect(cr, f.ix(), f.iy(), f.iw(), f.ih(), f.ir());
  cairo_clip(cr);
  cairo_translate(cr, (left + right) / 2, (top + bottom) / 2);
  cairo_scale(cr, s, s);
  with_relief(cr, 0, 1.3, 0.65, [&](cairo_t* c) { draw_major_emblem(c, key, pen); });
  cairo_restore(cr);
  if (!f.small) {
    // Foot ornament: a gold rule with a star.
    const double y = f.iy() + f.ih() - 8.5;
    cairo_move_to(cr, f.w / 2 - 26, y);
    cairo_line_to(cr, f.w / 2 - 7, y);
    cairo_move_to(cr, f.w / 2 + 7, y);
    cairo_line_to(cr, f.w / 2 + 26, y);
    set_gold(cr, y - 1, y + 1);
    cairo_set_line_width(cr, 0.7);
    cairo_stroke(cr);
    star_path(cr, f.w / 2, y, 3.4, 1.2, 4);
    set_gold(cr, y - 3, y + 3);
    cairo_fill(cr);
  }
}

// Aces, rank 1, get no corner index on the large card: each part below needs rank 2 or more.
void corner_index(cairo_t* cr, const Frame& f, Suit suit, int rank, const CardGlyphs& glyphs, const Pen& pen) {
  for (int corner = 0; corner < 2; ++corner) {
    cairo_save(cr);
    if (corner == 1) {
      // Together with the half turn this maps (x, y) to (w - x, h - y), so the second index sits
      // bottom right and reads upright when the card is turned round.
      cairo_translate(cr, f.w, f.h);
      cairo_rotate(cr, M_PI);
    }
    const double x = f.ix() + 9.5, y = f.iy() + 12;
    // A breath of parchment behind the index: unseen on a day scene, it keeps
    // the index clear of a night sky.
    if (rank >= 2) {
      rounded_rect(cr, x - 7.5, y - 7.5, 15, 29, 6);
      set_rgb(cr, pal::parch_light, 0.75);
      cairo_fill(cr);
    }
    if (rank >= 2 && rank <= 10) {
      // Indexed by the rank itself, so the digits need an entry at 10; the Roman numerals start
      // from index 0 instead.
      const TextShape& t = glyphs.digits[static_cast<size_t>(rank)];
      const double scale = 10.0 / std::max(1.0, t.height());
      append_centered(cr, t, x, y, scale);
      set_rgb(cr, suit_color(suit));
      cairo_fill_preserve(cr);
      cairo_set_line_width(cr, 0.3);
      set_rgb(cr, pal::gold_dark, 0.6);
      cairo_stroke(cr);
    } else if (rank >= 11) {
      cairo_save(cr);
      cairo_translate(cr, x, y);
      draw_court_emblem(cr, rank, 10.5, pen);
      cairo_restore(cr);
    }
    if (rank >= 2) {
      cairo_save(cr);
      cairo_translate(cr, x, y + 13.5);
      draw_suit_symbol(cr, suit, 10, Pen{1.0, false});
      cairo_restore(cr);
    }
    cairo_restore(cr);
  }
}

// The small card's one index, top left on a parchment tab: the rank (a digit, or
// the court's crown, helm or cap) over the suit, large enough to tell a seven
// from an eight in the browser without counting.
void small_index(cairo_t* cr, const Frame& f, Suit suit, int rank, const CardGlyphs& glyphs, const Pen& pen) {
  const double x = f.ix() + 1.2, y = f.iy() + 1.2;
  // An ace shows only its suit, so its tab is a square and the symbol goes in the middle of it.
  const double w = 13, h = rank >= 2 ? 23 : 13;
  rounded_rect(cr, x, y, w, h, 4);
  set_rgb(cr, pal::parch_light, 0.93);
  cairo_fill_preserve(cr);
  set_rgb(cr, suit_color(suit), 0.9);
  cairo_set_line_width(cr, 0.7);
  cairo_stroke(cr);
  const double cx = x + w / 2;
  if (rank >= 2 && rank <= 10) {
    const TextShape& t = glyphs.digits[static_cast<size_t>(rank)];
    const double scale = 8.6 / std::max(1.0, t.height());
    // Ten is two figures: narrowed to sit in the tab.
    const double sx = std::min(1.0, 10.5 / std::max(1.0, t.width() * scale));
    cairo_save(cr);
    cairo_translate(cr, cx, y + 6.2);
    cairo_scale(cr, sx, 1);
    append_centered(cr, t, 0, 0, scale);
    // The path is not part of the saved state, so the narrowed digit survives the restore and is
    // filled just below.
    cairo_restore(cr);
    set_rgb(cr, suit_color(suit));
    cairo_fill(cr);
  } else if (rank >= 11) {
    cairo_save(cr);
    cairo_translate(cr, cx, y + 6.4);
    draw_court_emblem(cr, rank, 10, pen);
    cairo_restore(cr);
  }
  cairo_save(cr);
  cairo_translate(cr, cx, rank >= 2 ? y + 16.6 : y + h / 2);
  draw_suit_symbol(cr, suit, 8.5, Pen{1.0, false});
  cairo_restore(cr);
}

void draw_minor(cairo_t* cr, const Frame& f, int key, const CardGlyphs& glyphs) {
  // Minors run from key 23 in four blocks of 14, in the order of the Suit values. Key 50 gives 27
  // / 14 = 1 and 27 % 14 + 1 = 14, the last card of the second suit; key 78 is the last of the
  // fourth.
  const Suit suit = static_cast<Suit>((key - 23) / 14);
  const int rank = (key - 23) % 14 + 1;
  card_body(cr, f);
  parchment_panel(cr, f, suit_color(suit));
  inner_rule(cr, f, suit_color(suit), 0.8);
  const Pen pen{f.small ? 1.5 : 1.0, !f.small};
  cairo_save(cr);
  rounded_rect(cr, f.ix(), f.iy(), f.iw(), f.ih(), f.ir());
  cairo_clip(cr);
  {
    // The scene's box fills the panel's width and stays clear of the corner indices.
    const double s = f.small ? std::min((f.iw() - 4) / 120.0, (f.ih() - 4) / 170.0)
                             : std::min((f.iw() - 6) / 120.0, (f.ih() - 52) / 170.0);
    cairo_translate(cr, f.w / 2, f.h / 2);
    cairo_scale(cr, s, s);
    const Style st = parchment_style(pen);
    with_relief(cr, 0, 0.9, 0.18, [&](cairo_t* c) {
      // The join is set on c itself, because the context with_relief hands over need not be cr or
      // carry its settings.
      cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
      minor_scene(c, st, suit, rank);
    });
  }
  cairo_restore(cr);
  // Over the scene, so that a night sky reaching the corners leaves them legible.
  if (f.small)
    small_index(cr, f, suit, rank, glyphs, pen);
  else
    corner_index(cr, f, suit, rank, glyphs, pen);
}

}  // namespace

Rgb suit_color(Suit suit) {
  switch (suit) {
    case Suit::wands: return hex(0x4f7a2e);
    case Suit::pentacles: return hex(0xa8741a);
    case Suit::swords: return hex(0x2f5a9a);
    case Suit::cups: return hex(0xa3283a);
  }
  // Reached only by a Suit value outside the four named ones, which the cast in draw_minor would
  // produce for a key above 78.
  return pal::ink;
}

// Key 0 is the back, 1 to 22 the majors and 23 to 78 the minors. The key is not checked, and the
// tables are indexed from it, so the caller must stay in that range. The round line join set here
// stays on the caller's context afterwards.
void draw_card(cairo_t* cr, int key, double w, double h, bool small, const CardGlyphs& glyphs) {
  const Frame f = frame_for(w, h, small);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (key == 0)
    draw_back(cr, f);
  else if (key <= 22)
    draw_major(cr, f, key, glyphs);
  else
    draw_minor(cr, f, key, glyphs);
}

}  // namespace art
