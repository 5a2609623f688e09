/*
 * Paints the interface artwork with cairo: the night sky, buttons, parchment panels, frames,
 * headings and a two-part logo. A typical piece is built from the back forward, with the soft
 * shadow first, then gold rim, face, shading, thin rules and ornaments, so the order of calls is
 * the stacking order. The small fill helpers keep the current path so that shading can be laid
 * over a face, and the caller then clears it before starting another shape. The rate and profile
 * buttons are variants of the wide button. Scattered detail comes from generators with fixed
 * seeds, and no drawing state is kept between calls.
 */
#include "ui.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {

// Shadow extents the frames leave room for, logical units.
constexpr double kShadowRest = 2.6;
// A smaller drop than at rest makes a pressed button seem to sit closer to the page.
constexpr double kShadowPressed = 0.8;

// The corner radius follows the height, so inset copies stay nearly parallel to the outline: 50
// high gives a radius of 21, and 44.8 high gives 18.8.
void pill(cairo_t* cr, double x, double y, double w, double h) { rounded_rect(cr, x, y, w, h, h * 0.42); }

// Fills the current path with a highlight and leaves the path in place. The two stops at 0.5 make
// a hard edge: white fades to a quarter of alpha at mid-height and then stops at once, like a
// reflection on glass.
void gloss(cairo_t* cr, double y, double h, double alpha) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
  add_stop(g, 0, pal::white, alpha);
  add_stop(g, 0.5, pal::white, alpha * 0.25);
  add_stop(g, 0.5, pal::white, 0);
  add_stop(g, 1, pal::white, 0);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
}

// Darkening from the top edge inwards: the face looks pushed in.
void inner_shadow(cairo_t* cr, double y, double h, double alpha) {
  // Most of the shade sits in the top third: with alpha 0.45 it is down to 0.09 at 35% of the
  // height. The path survives, as in gloss.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
  add_stop(g, 0, pal::night_deep, alpha);
  add_stop(g, 0.35, pal::night_deep, alpha * 0.2);
  add_stop(g, 1, pal::night_deep, 0);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
}

// Taller than wide, 2r by 1.4r. It starts its own subpath and does not paint, so several diamonds
// can be gathered and filled together.
void diamond(cairo_t* cr, double cx, double cy, double r) {
  cairo_move_to(cr, cx, cy - r);
  cairo_line_to(cr, cx + r * 0.7, cy);
  cairo_line_to(cr, cx, cy + r);
  cairo_line_to(cr, cx - r * 0.7, cy);
  cairo_close_path(cr);
}

// Fibres, stains and a burnt edge inside the current clip: aged paper.
void paper_texture(cairo_t* cr, double x, double y, double w, double h, uint64_t seed, int fibres) {
  // Stains and fibres draw from one sequence, so adding or removing a draw changes everything
  // after it. Changing the stain count therefore moves the fibres too.
  Rng rng(seed);
  for (int i = 0; i < 18; ++i) {
    const double cx = x + rng.uniform() * w, cy = y + rng.uniform() * h;
    const double r = 20 + rng.uniform() * std::min(w, h) * 0.25;
    glow(cr, cx, cy, r, pal::parch_edge, 0.05 + 0.05 * rng.uniform());
  }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < fibres; ++i) {
    const double fx = x + rng.uniform() * w, fy = y + rng.uniform() * h;
    // Half a turn covers every slant, since a fibre has no front or back.
    const double a = rng.uniform() * M_PI;
    const double len = 2 + rng.uniform() * 7;
    cairo_move_to(cr, fx, fy);
    cairo_line_to(cr, fx + std::cos(a) * len, fy + std::sin(a) * len);
    set_rgb(cr, rng.uniform() < 0.5 ? pal::parch_edge : pal::white, 0.05 + 0.06 * rng.uniform());
    cairo_set_line_width(cr, 0.35 + rng.uniform() * 0.4);
    cairo_stroke(cr);
  }
  // Puts back cairo's default cap, so that later strokes by the caller do not gain round ends.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

void parchment_fill(cairo_t* cr, double cx, double cy, double w, double h) {
  // The light centre sits a tenth of the height above the middle. A 600 by 400 sheet fades from
  // radius 40 out to 372, just past its corners at about 361. The path is kept for the caller.
  cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy - h * 0.1, std::min(w, h) * 0.1, cx, cy, std::max(w, h) * 0.62);
  add_stop(g, 0, pal::parch_light);
  add_stop(g, 0.55, pal::parch);
  add_stop(g, 1, pal::parch_dark);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
}

// The icons of the round buttons, in a box of about 2s around the origin.
void icon_path_and_fill(cairo_t* cr, Icon icon, double s, const Pen& p) {
  // The caller moves the origin to the icon's centre first. Y grows downwards, so negative values
  // are the upper part, and all sizes scale with s.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  switch (icon) {
    case Icon::house: {
      cairo_move_to(cr, -s * 0.95, -s * 0.05);
      cairo_line_to(cr, 0, -s * 0.9);
      cairo_line_to(cr, s * 0.95, -s * 0.05);
      cairo_line_to(cr, s * 0.7, -s * 0.05);
      cairo_line_to(cr, s * 0.7, s * 0.8);
      cairo_line_to(cr, -s * 0.7, s * 0.8);
      cairo_line_to(cr, -s * 0.7, -s * 0.05);
      cairo_close_path(cr);
      // The chimney joins the outline before the fill, so walls, roof and chimney share one gold
      // gradient.
      rounded_rect(cr, s * 0.42, -s * 0.78, s * 0.22, s * 0.4, s * 0.04);
      fill_gold(cr, p, -s, s * 0.8, s * 0.05);
      // Door and window are painted dark over the gold rather than cut out, so they must come
      // after the fill.
      rounded_rect(cr, -s * 0.22, s * 0.22, s * 0.44, s * 0.58, s * 0.2);
      set_rgb(cr, pal::night_deep, 0.95);
      cairo_fill(cr);
      star_path(cr, 0, -s * 0.3, s * 0.16, s * 0.06, 4);
      set_rgb(cr, pal::night_deep, 0.9);
      cairo_fill(cr);
      break;
    }
    case Icon::close: {
      const double r = s * 0.62;
      cairo_move_to(cr, -r, -r);
      cairo_line_to(cr, r, r);
      cairo_move_to(cr, r, -r);
      cairo_line_to(cr, -r, r);
      set_gold(cr, -r, r);
      cairo_set_line_width(cr, s * 0.3);
      cairo_stroke(cr);
      break;
    }
    case Icon::sound_on:
    case Icon::sound_off: {
      // Shifted left to leave room for the waves or the cross. With the waves the cone ends at
      // 0.05s and the outer arc reaches 0.93s, which keeps the whole icon inside the box.
      const double ox = icon == Icon::sound_on ? -s * 0.3 : -s * 0.35;
      cairo_move_to(cr, ox - s * 0.55, -s * 0.28);
      cairo_line_to(cr, ox - s * 0.15, -s * 0.28);
      cairo_line_to(cr, ox + s * 0.35, -s * 0.72);
      cairo_line_to(cr, ox + s * 0.35, s * 0.72);
      cairo_line_to(cr, ox - s * 0.15, s * 0.28);
      cairo_line_to(cr, ox - s * 0.55, s * 0.28);
      cairo_close_path(cr);
      fill_gold(cr, p, -s * 0.72, s * 0.72, s * 0.05);
      if (icon == Icon::sound_on) {
        for (int k = 0; k < 2; ++k) {
          const double r = s * (0.5 + k * 0.38);
          // Without a new subpath cairo would join the end of the first arc to the start of the
          // second with a line.
          cairo_new_sub_path(cr);
          cairo_arc(cr, ox + s * 0.35, 0, r, -0.85, 0.85);
        }
        set_gold(cr, -s, s);
        cairo_set_line_width(cr, s * 0.16);
        cairo_stroke(cr);
      } else {
        // The cone ends at x = 0 here, and the cross spans 0.21s to 0.89s, so the two stay apart.
        const double cx = s * 0.55, r = s * 0.34;
        cairo_move_to(cr, cx - r, -r);
        cairo_line_to(cr, cx + r, r);
        cairo_move_to(cr, cx + r, -r);
        cairo_line_to(cr, cx - r, r);
        set_rgb(cr, pal::rose);
        cairo_set_line_width(cr, s * 0.18);
        cairo_stroke(cr);
      }
      break;
    }
    case Icon::arrow_up:
    case Icon::arrow_down: {
      // Flips the chevron. For up, the ends lie at +0.28s and the tip at -0.36s, which is higher
      // on the page.
      const double d = icon == Icon::arrow_up ? 1 : -1;
      cairo_move_to(cr, -s * 0.62, d * s * 0.28);
      cairo_line_to(cr, 0, -d * s * 0.36);
      cairo_line_to(cr, s * 0.62, d * s * 0.28);
      set_gold(cr, -s * 0.4, s * 0.4);
      cairo_set_line_width(cr, s * 0.28);
      cairo_stroke(cr);
      break;
    }
    // Nothing is drawn for this one: the row of stars comes from five_stars, through
    // draw_rate_button.
    case Icon::stars: break;
  }
  // Only the cap is reset; the round join stays set on this context.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

void five_stars(cairo_t* cr, double cx, double cy, double spacing, double r, const Pen& p) {
  for (int i = -2; i <= 2; ++i) {
    const double x = cx + i * spacing;
    // Each step from the middle loses a tenth: with r = 10 the radii run 8, 9, 10, 9, 8.
    const double rr = r * (1.0 - 0.1 * std::abs(i));
    glow(cr, x, cy, rr * 1.8, pal::gold_light, 0.25);
    star_path(cr, x, cy, rr, rr * 0.45, 5);
    fill_gold(cr, p, cy - rr, cy + rr, 0.6);
  }
}

}  // namespace

// Covers the whole clip, beginning with an opaque gradient. The layers go from haze to stars, and
// the vignette comes last so that it darkens all of them.
void draw_background(cairo_t* cr, double w, double h) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
  add_stop(g, 0, hex(0x060a1e));
  add_stop(g, 0.55, hex(0x0f1a42));
  add_stop(g, 1, hex(0x1d2c5c));
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  // Faint veils of nebula.
  Rng rng(2024);
  for (int i = 0; i < 9; ++i) {
    const double x = rng.uniform() * w, y = rng.uniform() * h * 0.9;
    const double r = 140 + rng.uniform() * 260;
    // Cycles through three colours, so the nine veils get three of each.
    const Rgb c = (i % 3 == 0) ? pal::violet : (i % 3 == 1) ? pal::sky_dark : hex(0x3a2f6e);
    glow(cr, x, y, r, c, 0.10 + 0.06 * rng.uniform());
  }
  // A warm glow low on the horizon.
  cairo_save(cr);
  // The centre lies below the picture, so only the top of the glow shows. For h = 1000 it sits at
  // 1150 with radius 420 and rises to 730, while the scale stretches it 2.4 times sideways.
  cairo_translate(cr, w / 2, h * 1.15);
  cairo_scale(cr, 2.4, 1);
  glow(cr, 0, 0, h * 0.42, hex(0x3b3f7a), 0.35);
  cairo_restore(cr);
  // A faint milky way across the sky, from low on the left to high on the right.
  {
    // A generator of its own keeps the band unchanged when the number of veils above is altered.
    Rng band(5150);
    for (int i = 0; i < 14; ++i) {
      const double t = (i + 0.5) / 14;
      glow(cr, w * t, h * (0.82 - 0.7 * t), 110 + 40 * band.uniform(), hex(0x4a4f96), 0.07);
    }
    for (int i = 0; i < 700; ++i) {
      const double t = band.uniform();
      // Gaussian spread about the band's centre line (sum of uniforms).
      const double off = (band.uniform() + band.uniform() + band.uniform() - 1.5) * 70;
      // The centre line falls from 0.82h on the left to 0.12h on the right, the same line the
      // glows above follow, so the two formulas must change together. The offset reaches at most
      // 105 units either way and is usually much smaller.
      const double x = w * t + off * 0.5, y = h * (0.82 - 0.7 * t) + off;
      set_rgb(cr, pal::white, 0.12 + 0.3 * band.uniform());
      cairo_arc(cr, x, y, 0.25 + 0.35 * band.uniform(), 0, 2 * M_PI);
      cairo_fill(cr);
    }
  }
  star_field(cr, 0, 0, w, h, 420, 77, 0.9, 0.75);
  // A few brighter stars with a soft cross.
  Rng br(99);
  for (int i = 0; i < 14; ++i) {
    const double x = br.uniform() * w, y = br.uniform() * h;
    // Stars 0, 4, 8 and 12 are gold, the others white.
    sparkle(cr, x, y, 3 + br.uniform() * 3, i % 4 == 0 ? pal::gold_light : pal::white, 0.45 + 0.3 * br.uniform());
  }
  // Vignette.
  cairo_pattern_t* v = cairo_pattern_create_radial(w / 2, h / 2, h * 0.35, w / 2, h / 2, w * 0.65);
  // Clear out to 0.35h, then darkening towards 0.65w. In a 1600 by 900 picture the corners lie at
  // 918, between radii 315 and 1040, and get an alpha of about 0.46.
  add_stop(v, 0, pal::night_deep, 0);
  add_stop(v, 1, pal::night_deep, 0.55);
  cairo_set_source(cr, v);
  cairo_paint(cr);
  cairo_pattern_destroy(v);
}

void draw_wide_button(cairo_t* cr, double w, double h, bool pressed, ButtonTone tone, bool jewels) {
  const Pen p{1.0, true};
  const double mx = 7, my = 7;
  const double x = mx, y = my, bw = w - 2 * mx, bh = h - 2 * my;
  soft_shadow(
      cr, [&](cairo_t* c) { pill(c, x, y, bw, bh); }, 0, pressed ? kShadowPressed : kShadowRest,
      pressed ? 1.6 : 3.2, pressed ? 0.45 : 0.6);
  // Gold rim.
  pill(cr, x, y, bw, bh);
  cairo_pattern_t* rim = gold_pattern(y, y + bh);
  cairo_set_source(cr, rim);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(rim);
  cairo_set_line_width(cr, 0.8);
  set_rgb(cr, pal::gold_dark, 0.9);
  cairo_stroke(cr);
  // Face.
  const double in = 2.6;
  // Covers all but a 2.6 wide border of the gold already painted, which is what makes the rim.
  pill(cr, x + in, y + in, bw - 2 * in, bh - 2 * in);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y + in, 0, y + bh - in);
  if (tone == ButtonTone::parchment) {
    add_stop(g, 0, pressed ? pal::parch : pal::parch_light);
    add_stop(g, 1, pressed ? hex(0xc9a466) : pal::parch_dark);
  } else {
    add_stop(g, 0, pressed ? hex(0x0d1633) : hex(0x2a3f7c));
    add_stop(g, 1, pressed ? hex(0x17254f) : hex(0x111c42));
  }
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  // Light from above: a raised face catches a highlight, a pressed one is shaded from its top
  // edge. Either helper fills the face path kept since the gradient.
  if (pressed)
    inner_shadow(cr, y + in, bh - 2 * in, 0.45);
  else
    gloss(cr, y + in, bh - 2 * in, tone == ButtonTone::parchment ? 0.35 : 0.18);
  // The face path is still current and would otherwise be stroked along with the rule.
  cairo_new_path(cr);
  // Inner gold rule and end jewels.
  const double in2 = 5.2;
  pill(cr, x + in2, y + in2, bw - 2 * in2, bh - 2 * in2);
  set_rgb(cr, tone == ButtonTone::parchment ? pal::gold_deep : pal::gold, pressed ? 0.45 : 0.7);
  cairo_set_line_width(cr, 0.7);
  cairo_stroke(cr);
  // Runs for the left end, then the right, and not at all without jewels.
  for (int s = -1; s <= 1 && jewels; s += 2) {
    // Places each jewel 1.5 units inwards from where the rounded end begins. For a 200 by 64
    // button, bw is 186 and bh 50, so the offset is 93 - 21 - 1.5 = 70.5 and the jewels stand at
    // 29.5 and 170.5.
    const double cx = w / 2 + s * (bw / 2 - bh * 0.42 - 1.5), cy = h / 2;
    diamond(cr, cx, cy, 4.2);
    set_gold(cr, cy - 4, cy + 4);
    cairo_fill_preserve(cr);
    set_rgb(cr, pal::gold_dark, 0.8);
    cairo_set_line_width(cr, 0.4);
    cairo_stroke(cr);
    // Subtracting s * 8 puts the dot on the side of the jewel nearer the middle.
    cairo_arc(cr, cx - s * 8, cy, 1.2, 0, 2 * M_PI);
    set_gold(cr, cy - 1, cy + 1);
    cairo_fill(cr);
  }
  (void)p;
}

// With centred_shadow the button is meant to be turned, so cues that depend on up and down are
// left out: the shadow drop, the gloss, the shift of the icon and its relief.
void draw_round_button(cairo_t* cr, double size, bool pressed, Icon icon, bool centred_shadow, bool parchment) {
  // The muted switch looks switched off: a dim face and a dim speaker.
  const bool dim = icon == Icon::sound_off;
  const Pen p{1.0, true};
  const double c = size / 2;
  // The 5 units outside the rim hold the shadow. A size of 64 gives r = 27, a face radius of 24.4
  // and an icon scale of 12.2.
  const double r = c - 5;
  const double drop = centred_shadow ? 0 : (pressed ? kShadowPressed : kShadowRest);
  soft_shadow(
      cr, [&](cairo_t* k) { cairo_arc(k, c, c, r, 0, 2 * M_PI); }, 0, drop, pressed ? 1.6 : 2.8,
      pressed ? 0.5 : 0.65);
  cairo_arc(cr, c, c, r, 0, 2 * M_PI);
  cairo_pattern_t* rim = gold_pattern(c - r, c + r);
  cairo_set_source(cr, rim);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(rim);
  cairo_set_line_width(cr, 0.8);
  set_rgb(cr, pal::gold_dark, 0.9);
  cairo_stroke(cr);
  const double ri = r - 2.6;
  cairo_arc(cr, c, c, ri, 0, 2 * M_PI);
  cairo_pattern_t* g = cairo_pattern_create_radial(c, c - ri * 0.5, ri * 0.1, c, c, ri * 1.1);
  // Parchment is tested before dim, so a muted parchment button keeps its normal face and only its
  // icon fades. The dim face looks the same pressed or not.
  if (parchment) {
    add_stop(g, 0, pressed ? pal::parch : pal::parch_light);
    add_stop(g, 1, pressed ? hex(0xc9a466) : pal::parch_dark);
  } else if (dim) {
    add_stop(g, 0, hex(0x3a3f52));
    add_stop(g, 1, hex(0x15172a));
  } else {
    add_stop(g, 0, pressed ? hex(0x101a3c) : hex(0x2f4688));
    add_stop(g, 1, pressed ? hex(0x0a1230) : hex(0x0f1a3e));
  }
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  if (pressed) {
    if (centred_shadow) {
      // A ring of shade all round, the same whichever way the button is turned.
      cairo_pattern_t* s = cairo_pattern_create_radial(c, c, ri * 0.6, c, c, ri);
      add_stop(s, 0, pal::night_deep, 0);
      add_stop(s, 1, pal::night_deep, 0.55);
      cairo_set_source(cr, s);
      cairo_fill_preserve(cr);
      cairo_pattern_destroy(s);
    } else {
      inner_shadow(cr, c - ri, 2 * ri, 0.5);
    }
  } else if (!centred_shadow) {
    gloss(cr, c - ri, 2 * ri, 0.16);
  }
  // Drops the face path before the inner ring is built, as the fills above kept it.
  cairo_new_path(cr);
  cairo_arc(cr, c, c, ri - 2.4, 0, 2 * M_PI);
  set_rgb(cr, pal::gold, pressed ? 0.35 : 0.55);
  cairo_set_line_width(cr, 0.6);
  cairo_stroke(cr);
  // The icon sinks a little with the pressed face.
  const double shift = (pressed && !centred_shadow) ? 0.8 : 0;
  cairo_save(cr);
  cairo_translate(cr, c, c + shift);
  const double s = ri * 0.5;
  // Drawing into a group lets the icon fade as one picture. Fading each part separately would let
  // the gold show through the details painted over it.
  if (pressed || dim) cairo_push_group(cr);
  if (centred_shadow) {
    icon_path_and_fill(cr, icon, s, p);
  } else {
    with_relief(cr, 0, 0.9, 0.7, [&](cairo_t* k) { icon_path_and_fill(k, icon, s, p); });
  }
  if (pressed || dim) {
    cairo_pop_group_to_source(cr);
    // Dim wins over pressed, so a muted icon stays at 0.6 while held down.
    cairo_paint_with_alpha(cr, dim ? 0.6 : 0.8);
  }
  cairo_restore(cr);
}

void draw_rate_button(cairo_t* cr, double w, double h, bool pressed) {
  // The jewels are turned off because the five stars take the middle of the button.
  draw_wide_button(cr, w, h, pressed, ButtonTone::night, false);
  const Pen p{1.0, true};
  cairo_save(cr);
  // The stars overlap their glows and relief, so they are faded together as a group, like the icon
  // of a pressed round button.
  if (pressed) cairo_push_group(cr);
  with_relief(cr, 0, 0.9, 0.7, [&](cairo_t* c) { five_stars(c, w / 2, h / 2, 24, 10, p); });
  if (pressed) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.8);
  }
  cairo_restore(cr);
}

void draw_profile_button(cairo_t* cr, double w, double h, bool pressed) {
  draw_wide_button(cr, w, h, pressed, ButtonTone::parchment, true);
}

void draw_parchment(cairo_t* cr, double w, double h) {
  const double m = 10;
  // Deckled edge: each side wanders a little around its straight line.
  auto edge = [&](cairo_t* c) {
    // Seeded afresh on each call, so shadow, fill, clip and age strokes all follow exactly the
    // same outline. A generator shared between calls would give each a different edge.
    Rng rng(31);
    double ph[6];
    for (double& v : ph) v = rng.uniform() * 2 * M_PI;
    auto wob = [&](double t, int side) {
      // Three waves of different lengths hide the repetition. Together they move the line by at
      // most 1.6 + 0.9 + 0.5 = 3 units, well within the margin of 10. Sides 0 to 3 use
      // neighbouring phases, up to index 5.
      return 1.6 * std::sin(t * 0.11 + ph[side]) + 0.9 * std::sin(t * 0.37 + ph[side + 1]) +
             0.5 * std::sin(t * 1.3 + ph[(side + 2) % 6]);
    };
    const double x0 = m, y0 = m, x1 = w - m, y1 = h - m;
    const double r = 14;
    cairo_new_sub_path(c);
    cairo_move_to(c, x0 + r, y0 + wob(0, 0));
    // The sides are walked clockwise from the top left in steps of 4. The last step may stop short
    // of the corner, and the curve that follows covers the remainder.
    for (double t = r; t <= x1 - x0 - r; t += 4) cairo_line_to(c, x0 + t, y0 + wob(t, 0));
    cairo_curve_to(c, x1 - r * 0.4, y0, x1, y0 + r * 0.4, x1 + wob(0, 1), y0 + r);
    for (double t = r; t <= y1 - y0 - r; t += 4) cairo_line_to(c, x1 + wob(t, 1), y0 + t);
    cairo_curve_to(c, x1, y1 - r * 0.4, x1 - r * 0.4, y1, x1 - r, y1 + wob(0, 2));
    for (double t = r; t <= x1 - x0 - r; t += 4) cairo_line_to(c, x1 - t, y1 + wob(t, 2));
    cairo_curve_to(c, x0 + r * 0.4, y1, x0, y1 - r * 0.4, x0 + wob(0, 3), y1 - r);
    for (double t = r; t <= y1 - y0 - r; t += 4) cairo_line_to(c, x0 + wob(t, 3), y1 - t);
    // Ends exactly on the starting point, wob(0, 0) included, so closing the path adds no visible
    // step.
    cairo_curve_to(c, x0, y0 + r * 0.4, x0 + r * 0.4, y0, x0 + r, y0 + wob(0, 0));
    cairo_close_path(c);
  };
  soft_shadow(cr, edge, 0, 4, 7, 0.7);
  edge(cr);
  parchment_fill(cr, w / 2, h / 2, w, h);
  cairo_new_path(cr);
  cairo_save(cr);
  edge(cr);
  cairo_clip(cr);
  paper_texture(cr, m, m, w - 2 * m, h - 2 * m, 5, 2600);
  // Edges darkened as by age.
  for (auto [width, alpha] : {std::pair{44.0, 0.07}, {22.0, 0.1}, {9.0, 0.16}, {3.0, 0.35}}) {
    // The strokes are centred on the edge and the clip hides their outer half, so a width of 44
    // darkens 22 units inwards. The four overlap, which makes the shade build up towards the rim.
    edge(cr);
    set_rgb(cr, pal::parch_edge, alpha);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
  // Gold flourishes in the corners.
  const Pen p{1.0, true};
  for (int i = 0; i < 4; ++i) {
    cairo_save(cr);
    // One drawing serves all four corners. Bit patterns of i choose the side: for i = 3 the origin
    // is 34 units in from the right and bottom, and the scale of -1 on both axes makes the arms
    // point back along the edges.
    cairo_translate(cr, (i % 2 == 0) ? m + 24 : w - m - 24, (i < 2) ? m + 24 : h - m - 24);
    cairo_scale(cr, (i % 2 == 0) ? 1 : -1, (i < 2) ? 1 : -1);
    with_relief(cr, 0, 0.8, 0.25, [&](cairo_t* c) {
      cairo_move_to(c, 0, 40);
      cairo_line_to(c, 0, 6);
      cairo_curve_to(c, 0, 2, 2, 0, 6, 0);
      cairo_line_to(c, 40, 0);
      stroke_gold(c, p, 1.4, -2, 40);
      cairo_move_to(c, 6, 46);
      cairo_line_to(c, 6, 12);
      cairo_curve_to(c, 6, 8, 8, 6, 12, 6);
      cairo_line_to(c, 46, 6);
      stroke_gold(c, p, 0.6, 4, 46);
      star_path(c, 0, 0, 6.5, 2, 4);
      fill_gold(c, p, -6, 6, 0.4);
      diamond(c, 0, 48, 3);
      diamond(c, 48, 0, 3);
      fill_gold(c, p, -3, 51, 0.3);
    });
    cairo_restore(cr);
  }
}

void draw_panel_frame(cairo_t* cr, double margin, double box_w, double box_h) {
  const Pen p{1.0, true};
  const double bx = margin, by = margin;
  with_relief(cr, 0, 1.0, 0.35, [&](cairo_t* c) {
    rounded_rect(c, bx - 8, by - 8, box_w + 16, box_h + 16, 10);
    stroke_gold(c, p, 2.2, by - 8, by + box_h + 8);
    rounded_rect(c, bx - 3.5, by - 3.5, box_w + 7, box_h + 7, 6);
    stroke_gold(c, p, 0.7, by - 4, by + box_h + 4);
    for (int i = 0; i < 4; ++i) {
      const double x = (i % 2 == 0) ? bx - 8 : bx + box_w + 8;
      const double y = (i < 2) ? by - 8 : by + box_h + 8;
      cairo_arc(c, x, y, 3.6, 0, 2 * M_PI);
      fill_gold(c, p, y - 3.6, y + 3.6, 0.5);
    }
    // A small plate with a star sits at the middle of the top and bottom lines, covering the outer
    // rule, so it must be drawn after it.
    for (int s = 0; s < 2; ++s) {
      const double y = s == 0 ? by - 8 : by + box_h + 8;
      rounded_rect(c, bx + box_w / 2 - 22, y - 3.5, 44, 7, 3.5);
      fill_gold(c, p, y - 3.5, y + 3.5, 0.5);
      star_path(c, bx + box_w / 2, y, 2.8, 0.9, 4);
      set_rgb(c, pal::gold_dark);
      cairo_fill(c);
    }
  });
}

void draw_popup(cairo_t* cr, double w, double h) {
  const Pen p{1.0, true};
  const double m = 10;
  const double x = m, y = m, bw = w - 2 * m, bh = h - 2 * m;
  soft_shadow(
      cr, [&](cairo_t* c) { rounded_rect(c, x, y, bw, bh, 20); }, 0, 3, 6, 0.75);
  rounded_rect(cr, x, y, bw, bh, 20);
  cairo_pattern_t* rim = gold_pattern(y, y + bh);
  cairo_set_source(cr, rim);
  // The whole shape is gold at first; the face laid over it, 4 units smaller on each side, leaves
  // the rim.
  cairo_fill(cr);
  cairo_pattern_destroy(rim);
  const double in = 4;
  rounded_rect(cr, x + in, y + in, bw - 2 * in, bh - 2 * in, 17);
  parchment_fill(cr, w / 2, h / 2, bw, bh);
  cairo_new_path(cr);
  cairo_save(cr);
  rounded_rect(cr, x + in, y + in, bw - 2 * in, bh - 2 * in, 17);
  // Keeps the fibres and stains off the gold rim.
  cairo_clip(cr);
  paper_texture(cr, x, y, bw, bh, 9, 1500);
  // Half of this stroke falls outside the clip, so the edge is shaded 5 units inwards.
  rounded_rect(cr, x + in, y + in, bw - 2 * in, bh - 2 * in, 17);
  set_rgb(cr, pal::parch_edge, 0.25);
  cairo_set_line_width(cr, 10);
  cairo_stroke(cr);
  cairo_restore(cr);
  rounded_rect(cr, x + 11, y + 11, bw - 22, bh - 22, 11);
  stroke_gold(cr, p, 0.8, y, y + bh);
  // Columns either side of the 400 x 400 text area (x 140..540 of the panel):
  // the buttons stand in the right one, a matching ornament in the left one.
  for (int s = -1; s <= 1; s += 2) {
    // With the text area at 140 to 540 the centre is 340, so the rules stand at 114 and 566, each
    // 26 units clear of the text.
    const double x = w / 2 + s * 226;
    cairo_move_to(cr, x, 48);
    cairo_line_to(cr, x, h - 48);
    stroke_gold(cr, p, 0.7, 48, h - 48);
    diamond(cr, x, 44, 3.2);
    diamond(cr, x, h - 44, 3.2);
    fill_gold(cr, p, 40, h - 40, 0.3);
  }
  // The left column's moon and stars, mirroring the buttons on the right.
  with_relief(cr, 0, 0.8, 0.3, [&](cairo_t* c) {
    // Centred 64 units to the left of the left rule. The stars pair off above and below the moon,
    // at 70 and 130 units from the middle.
    const double cx = w / 2 - 290;
    crescent_path(c, cx + 3, h / 2, 16, 1, 0.45);
    fill_gold(c, p, h / 2 - 16, h / 2 + 16, 0.7);
    for (int k = -1; k <= 1; k += 2) {
      star_path(c, cx, h / 2 + k * 70, 7, 2.4, 4);
      fill_gold(c, p, h / 2 + k * 70 - 7, h / 2 + k * 70 + 7, 0.4);
      star_path(c, cx, h / 2 + k * 130, 4.5, 1.6, 4);
      fill_gold(c, p, h / 2 + k * 130 - 5, h / 2 + k * 130 + 5, 0.3);
    }
  });
}

// The letters are centred and the space on each side is filled by a flourish that stretches to 22
// units from the edge. The text must be narrower than w - 76, or the lines would run backwards
// under the letters.
void draw_heading(cairo_t* cr, double w, double h, const TextShape& text) {
  const Pen p{1.0, true};
  const double cx = w / 2, cy = h / 2;
  const double scale = 1.0;
  const double tw = text.width() * scale;
  // A dark halo under the letters keeps them legible over any sky.
  soft_shadow(
      cr, [&](cairo_t* c) { append_centered(c, text, cx, cy, scale); }, 0, 1.5, 4, 0.9);
  with_relief(cr, 0, 1.2, 0.8, [&](cairo_t* c) {
    append_centered(c, text, cx, cy, scale);
    set_gold(c, cy - text.height() / 2, cy + text.height() / 2);
    cairo_fill(c);
    for (int s = -1; s <= 1; s += 2) {
      // For w = 400 and a text width of 200 the left line runs from 84 to 22 and the right one
      // from 316 to 378. The sign s mirrors everything else.
      const double x0 = cx + s * (tw / 2 + 16);
      const double x1 = s < 0 ? 22 : w - 22;
      cairo_move_to(c, x0, cy + 4);
      cairo_line_to(c, x1, cy + 4);
      stroke_gold(c, p, 1.1, cy + 3, cy + 5);
      diamond(c, x0 + s * 2, cy + 4, 4.5);
      fill_gold(c, p, cy, cy + 8, 0.3);
      star_path(c, x1 - s * 2, cy + 4, 6, 1.8, 4);
      fill_gold(c, p, cy - 2, cy + 10, 0.3);
      cairo_arc(c, (x0 + x1) / 2, cy + 4, 2.2, 0, 2 * M_PI);
      fill_gold(c, p, cy + 2, cy + 6, 0.3);
    }
  });
}

// The still centre of the logo, kept apart from the ring so that the ring can turn around it.
void draw_logo_inner(cairo_t* cr, double size) {
  const Pen p{1.0, true};
  const double c = size / 2;
  // The gold rim reaches r + 3, which fits the hole of draw_logo_outer for sizes above 50: at 200
  // it is 61 against a hole of 64. Change the two proportions together.
  const double r = size * 0.29;
  soft_shadow(
      cr, [&](cairo_t* k) { cairo_arc(k, c, c, r + 3, 0, 2 * M_PI); }, 0, 0, 5, 0.7);
  cairo_arc(cr, c, c, r + 3, 0, 2 * M_PI);
  cairo_pattern_t* rim = gold_pattern(c - r, c + r);
  cairo_set_source(cr, rim);
  cairo_fill(cr);
  cairo_pattern_destroy(rim);
  cairo_arc(cr, c, c, r, 0, 2 * M_PI);
  cairo_pattern_t* g = cairo_pattern_create_radial(c, c - r * 0.4, r * 0.1, c, c, r);
  add_stop(g, 0, hex(0x2f4688));
  add_stop(g, 1, pal::night_deep);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_save(cr);
  cairo_arc(cr, c, c, r, 0, 2 * M_PI);
  // Stops stars near the rim from spilling over the gold.
  cairo_clip(cr);
  star_field(cr, c - r, c - r, 2 * r, 2 * r, 40, 12, 0.7, 0.7);
  cairo_restore(cr);
  cairo_arc(cr, c, c, r - 4, 0, 2 * M_PI);
  stroke_gold(cr, p, 0.7, c - r, c + r);
  with_relief(cr, 0, 1.2, 0.7, [&](cairo_t* k) {
    glow(k, c - 6, c, r * 0.9, pal::gold_light, 0.3);
    crescent_path(k, c - 8, c, r * 0.68, 1, 0.42);
    fill_gold(k, p, c - r * 0.7, c + r * 0.7, 1.0);
    glow(k, c + 14, c - 2, 20, pal::white, 0.6);
    star_path(k, c + 14, c - 2, 15, 4.5, 8);
    fill_gold(k, p, c - 17, c + 13, 0.6);
    // Turned by half the angle between two of its eight points, so the white points fall between
    // the gold ones.
    star_path(k, c + 14, c - 2, 6, 2.2, 8, M_PI / 8);
    fill_ink(k, p, pal::white, 0.3);
    star_path(k, c + 24, c + 24, 4, 1.3, 4);
    star_path(k, c + 4, c - 30, 3, 1.0, 4);
    set_rgb(k, pal::gold_light);
    cairo_fill(k);
  });
}

void draw_logo_outer(cairo_t* cr, double size) {
  const Pen p{1.0, true};
  const double c = size / 2;
  // At size 200 the ring runs from 64 to 78, and the long points end at 97, inside the half width
  // of 100.
  const double r0 = size * 0.31 + 2, r1 = size * 0.39;
  auto ring = [&](cairo_t* k) {
    cairo_new_sub_path(k);
    cairo_arc(k, c, c, r1, 0, 2 * M_PI);
    cairo_new_sub_path(k);
    // Runs against the outer circle, so under the winding rule the two cancel and the hole stays
    // empty.
    cairo_arc_negative(k, c, c, r0, 2 * M_PI, 0);
    // Eight points beyond the ring, long and short by turns.
    for (int i = 0; i < 16; ++i) {
      const double a = -M_PI / 2 + i * M_PI / 8;
      const double len = (i % 2 == 0) ? size * 0.485 : size * 0.44;
      const double hw = (i % 2 == 0) ? 0.085 : 0.06;
      cairo_new_sub_path(k);
      // Each point starts 1 unit inside the ring, so no seam shows where they meet. It runs the
      // same way round as the outer circle, so the overlap stays filled.
      cairo_move_to(k, c + std::cos(a - hw) * (r1 - 1), c + std::sin(a - hw) * (r1 - 1));
      cairo_line_to(k, c + std::cos(a) * len, c + std::sin(a) * len);
      cairo_line_to(k, c + std::cos(a + hw) * (r1 - 1), c + std::sin(a + hw) * (r1 - 1));
      cairo_close_path(k);
    }
  };
  soft_shadow(cr, ring, 0, 0, 4, 0.65);
  with_relief(cr, 0, 1.0, 0.6, [&](cairo_t* k) {
    ring(k);
    // With the even-odd rule the overlaps between points and ring would come out as gaps.
    cairo_set_fill_rule(k, CAIRO_FILL_RULE_WINDING);
    cairo_pattern_t* g = cairo_pattern_create_linear(c - r1, c - r1, c + r1, c + r1);
    add_stop(g, 0, pal::gold_light);
    add_stop(g, 0.4, pal::gold);
    add_stop(g, 0.7, pal::gold_deep);
    add_stop(g, 1, pal::gold);
    cairo_set_source(k, g);
    cairo_fill(k);
    cairo_pattern_destroy(g);
    // Night band inside the ring carrying twelve marks; one of them a star, so
    // the turning of the ring can be seen.
    const double rm = (r0 + r1) / 2;
    // Insets the dark band 3 units from both edges, leaving gold on either side. The opposite arc
    // directions again keep the middle open.
    cairo_new_sub_path(k);
    cairo_arc(k, c, c, r1 - 3, 0, 2 * M_PI);
    cairo_new_sub_path(k);
    cairo_arc_negative(k, c, c, r0 + 3, 2 * M_PI, 0);
    set_rgb(k, pal::night_deep, 0.92);
    cairo_fill(k);
    for (int i = 0; i < 12; ++i) {
      // Starts at the top and moves 30 degrees each time. Marks 0, 3, 6 and 9 are stars turned to
      // face outwards, the rest dots.
      const double a = -M_PI / 2 + i * M_PI / 6;
      const double x = c + std::cos(a) * rm, y = c + std::sin(a) * rm;
      if (i % 3 == 0) {
        star_path(k, x, y, 5.2, 1.8, 4, a);
        fill_gold(k, p, y - 5, y + 5, 0.3);
      } else {
        cairo_arc(k, x, y, 1.8, 0, 2 * M_PI);
        set_gold(k, y - 2, y + 2);
        cairo_fill(k);
      }
      // Half a step further on, so a thin divider falls midway between neighbouring marks.
      const double b = a + M_PI / 12;
      cairo_move_to(k, c + std::cos(b) * (r0 + 4), c + std::sin(b) * (r0 + 4));
      cairo_line_to(k, c + std::cos(b) * (r1 - 4), c + std::sin(b) * (r1 - 4));
      set_rgb(k, pal::gold, 0.6);
      cairo_set_line_width(k, 0.6);
      cairo_stroke(k);
    }
    cairo_arc(k, c, c, r1, 0, 2 * M_PI);
    stroke_ink(k, p, 0.8, pal::gold_dark);
    cairo_arc(k, c, c, r0, 0, 2 * M_PI);
    stroke_ink(k, p, 0.8, pal::gold_dark);
  });
}

}  // namespace art
