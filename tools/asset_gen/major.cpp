// The 22 emblems of the major arcana, each drawn in a 120 x 170 box around the
// origin (y downwards), gold line work over the night sky of the face.
#include <cmath>
#include <initializer_list>
#include <utility>

#include "cards.h"

namespace art {

namespace {

using Fn = void (*)(cairo_t*, const Pen&);

void poly(cairo_t* cr, std::initializer_list<std::pair<double, double>> pts) {
  bool first = true;
  cairo_new_sub_path(cr);
  for (auto [x, y] : pts) {
    if (first)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
    first = false;
  }
  cairo_close_path(cr);
}

void ground(cairo_t* cr, const Pen& p, double y, double x0 = -56, double x1 = 56) {
  cairo_move_to(cr, x0, y);
  cairo_curve_to(cr, x0 / 2, y - 3, x1 / 2, y + 3, x1, y);
  stroke_gold(cr, p, 1.1, y - 2, y + 2);
}

void small_cup(cairo_t* cr, const Pen& p, double cx, double cy, double h) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  draw_suit_symbol(cr, Suit::cups, h, p);
  cairo_restore(cr);
}

// 1 The Fool: the traveller's bundle on its staff, the white rose, the sun and
// the edge of the cliff.
void fool(cairo_t* cr, const Pen& p) {
  sunburst(cr, p, 28, -58, 13, 9, 16);
  // The edge of the cliff, a step from the open air.
  cairo_new_sub_path(cr);
  cairo_move_to(cr, -58, 86);
  cairo_line_to(cr, -58, 56);
  cairo_curve_to(cr, -40, 50, -10, 54, 14, 50);
  cairo_curve_to(cr, 20, 52, 22, 58, 18, 64);
  cairo_curve_to(cr, 14, 70, 22, 78, 26, 86);
  cairo_close_path(cr);
  fill_grad(cr, p, hex(0x4a5a8c), hex(0x1a2246), 50, 86, 1.0);
  if (p.detail) {
    cairo_move_to(cr, -40, 64);
    cairo_line_to(cr, -24, 62);
    cairo_move_to(cr, -10, 70);
    cairo_line_to(cr, 4, 68);
    stroke_ink(cr, p, 0.6, pal::gold, 0.5);
  }
  // Staff over the shoulder.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, -36, 48);
  cairo_line_to(cr, 20, -30);
  stroke_ink(cr, p, 5.0, pal::wood_dark);
  cairo_move_to(cr, -36, 48);
  cairo_line_to(cr, 20, -30);
  stroke_ink(cr, p, 3.0, pal::wood);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  // The bundle tied to its end.
  cairo_move_to(cr, 19, -30);
  cairo_curve_to(cr, 10, -22, 12, -4, 24, -2);
  cairo_curve_to(cr, 38, 0, 44, -14, 36, -24);
  cairo_curve_to(cr, 32, -28, 26, -30, 21, -30);
  cairo_close_path(cr);
  fill_grad(cr, p, pal::rose, pal::crimson, -30, -2, 1.0);
  if (p.detail) {
    cairo_move_to(cr, 18, -18);
    cairo_curve_to(cr, 24, -14, 32, -14, 38, -18);
    stroke_gold(cr, p, 0.8, -20, -12);
  }
  star_path(cr, 21, -31, 4.5, 1.8, 4, 0.4);
  fill_gold(cr, p, -36, -26, 0.5);
  // White rose on its stem.
  cairo_move_to(cr, -26, 40);
  cairo_curve_to(cr, -30, 22, -22, 10, -24, -4);
  stroke_ink(cr, p, 1.6, pal::leaf);
  leaf_path(cr, -27, 22, 12, 4, M_PI * 1.05);
  leaf_path(cr, -25, 12, 11, 3.6, -0.3);
  fill_ink(cr, p, pal::leaf, 0.5);
  rose(cr, p, -24, -12, 10, pal::white, pal::gold_light);
  if (p.detail) {
    for (auto [x, y] : {std::pair{-40.0, -62.0}, {-18.0, -74.0}, {-46.0, -34.0}}) {
      star_path(cr, x, y, 2.6, 0.8, 4);
      set_rgb(cr, pal::gold_light, 0.9);
      cairo_fill(cr);
    }
  }
}

// 2 The Magician: the lemniscate, the raised wand and the four suits on his table.
void magician(cairo_t* cr, const Pen& p) {
  glow(cr, 0, -62, 30, pal::gold_light, 0.3);
  lemniscate_path(cr, 0, -62, 24, 9);
  stroke_gold(cr, p, 3.4, -72, -52);
  // Wand, white tipped.
  glow(cr, 0, -30, 18, pal::white, 0.35);
  rounded_rect(cr, -3.2, -36, 6.4, 62, 3.2);
  fill_grad(cr, p, pal::white, pal::gold, -36, 26, 0.8);
  cairo_arc(cr, 0, -38, 5, 0, 2 * M_PI);
  fill_ink(cr, p, pal::white, 0.8);
  cairo_arc(cr, 0, 28, 5, 0, 2 * M_PI);
  fill_ink(cr, p, pal::white, 0.8);
  rays(cr, p, 0, -38, 8, 13, 8, 0.8, M_PI / 8);
  // Table.
  rounded_rect(cr, -56, 50, 112, 7, 2);
  fill_grad(cr, p, pal::crimson, pal::crimson_dark, 50, 57, 0.9);
  cairo_move_to(cr, -48, 57);
  cairo_line_to(cr, -48, 84);
  cairo_move_to(cr, 48, 57);
  cairo_line_to(cr, 48, 84);
  stroke_gold(cr, p, 2.2, 57, 84);
  // The four suits laid out.
  const Suit suits[4] = {Suit::cups, Suit::pentacles, Suit::swords, Suit::wands};
  for (int i = 0; i < 4; ++i) {
    cairo_save(cr);
    cairo_translate(cr, -39 + i * 26, 38);
    draw_suit_symbol(cr, suits[i], 20, p);
    cairo_restore(cr);
  }
}

// 3 The High Priestess: the two pillars, the triple moon and the crescent at her feet.
void priestess(cairo_t* cr, const Pen& p) {
  for (int s = -1; s <= 1; s += 2) {
    const double x = s * 38;
    rounded_rect(cr, x - 9, -50, 18, 122, 2);
    if (s < 0)
      fill_grad(cr, p, hex(0x2a2f45), pal::night_deep, -50, 72, 1.1);
    else
      fill_grad(cr, p, pal::white, pal::parch_dark, -50, 72, 1.1);
    // capitals and bases
    rounded_rect(cr, x - 13, -58, 26, 9, 2);
    fill_gold(cr, p, -58, -49);
    rounded_rect(cr, x - 13, 70, 26, 9, 2);
    fill_gold(cr, p, 70, 79);
    if (p.detail) {
      cairo_arc(cr, x, -54, 2.2, 0, 2 * M_PI);
      set_rgb(cr, pal::gold_dark);
      cairo_fill(cr);
    }
  }
  // Veil between the pillars.
  cairo_move_to(cr, -29, -40);
  cairo_curve_to(cr, -10, -30, 10, -30, 29, -40);
  cairo_line_to(cr, 29, 60);
  cairo_line_to(cr, -29, 60);
  cairo_close_path(cr);
  fill_grad(cr, p, pal::sky_dark, pal::night, -40, 60, 0.7);
  if (p.detail) {
    for (int i = 0; i < 6; ++i) {
      const double x = -16 + (i % 3) * 16, y = -14 + (i / 3) * 34;
      cairo_arc(cr, x, y, 3.2, 0, 2 * M_PI);
      fill_ink(cr, p, pal::crimson, 0.5);
    }
  }
  // Triple moon above.
  glow(cr, 0, -70, 22, pal::white, 0.3);
  cairo_arc(cr, 0, -70, 8, 0, 2 * M_PI);
  fill_ink(cr, p, pal::white, 0.8);
  crescent_path(cr, -16, -70, 8, -1, 0.5);
  fill_silver(cr, p, -78, -62, 0.7);
  crescent_path(cr, 16, -70, 8, 1, 0.5);
  fill_silver(cr, p, -78, -62, 0.7);
  // Crescent at her feet, and the cross on her breast.
  crescent_path(cr, 0, 52, 14, 1, 0.5);
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_translate(cr, 0, 52);
  cairo_rotate(cr, -M_PI / 2);
  crescent_path(cr, 0, 0, 14, 1, 0.5);
  cairo_restore(cr);
  fill_silver(cr, p, 38, 66, 0.8);
  poly(cr, {{-2.5, -10}, {2.5, -10}, {2.5, -2.5}, {10, -2.5}, {10, 2.5}, {2.5, 2.5},
            {2.5, 10}, {-2.5, 10}, {-2.5, 2.5}, {-10, 2.5}, {-10, -2.5}, {-2.5, -2.5}});
  fill_ink(cr, p, pal::white, 0.7);
}

// 4 The Empress: the heart shield with the sign of Venus, her crown of twelve
// stars and the ripe wheat.
void empress(cairo_t* cr, const Pen& p) {
  for (int i = 0; i < 12; ++i) {
    const double a = M_PI * (1.08 + 0.84 * i / 11.0);
    const double x = std::cos(a) * 48, y = -28 + std::sin(a) * 46;
    star_path(cr, x, y, 5, 2, 6);
  }
  fill_gold(cr, p, -80, -40, 0.4);
  // Heart shield.
  glow(cr, 0, 2, 44, pal::rose, 0.25);
  heart_path(cr, 0, 4, 66, 62);
  fill_grad(cr, p, pal::rose, pal::crimson, -28, 36, 1.4);
  heart_path(cr, 0, 4, 56, 52);
  stroke_gold(cr, p, 1.0, -24, 30);
  // Venus.
  cairo_arc(cr, 0, -4, 9, 0, 2 * M_PI);
  cairo_move_to(cr, 0, 5);
  cairo_line_to(cr, 0, 24);
  cairo_move_to(cr, -7, 16);
  cairo_line_to(cr, 7, 16);
  set_rgb(cr, pal::gold_light);
  cairo_set_line_width(cr, p.lw(3.2));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  // Wheat.
  for (int s = -1; s <= 1; s += 2) {
    cairo_move_to(cr, s * 20, 84);
    cairo_curve_to(cr, s * 30, 70, s * 42, 60, s * 46, 40);
    stroke_gold(cr, p, 1.4, 40, 84);
    for (int k = 0; k < 5; ++k) {
      const double t = k / 4.0;
      const double x = s * (26 + 20 * t), y = 70 - 30 * t;
      leaf_path(cr, x, y, 10, 3, s > 0 ? -1.9 - 0.2 : -1.2 + 0.2 - M_PI);
      leaf_path(cr, x, y, 10, 3, s > 0 ? -0.4 : -M_PI + 0.4);
    }
    fill_gold(cr, p, 36, 76, 0.4);
  }
}

// 5 The Emperor: the stone throne with its ram's heads, the orb and the ankh sceptre.
void emperor(cairo_t* cr, const Pen& p) {
  // Throne.
  rounded_rect(cr, -40, -44, 80, 118, 4);
  fill_grad(cr, p, hex(0x7d7f8c), hex(0x3b3d4a), -44, 74, 1.2);
  rounded_rect(cr, -32, -36, 64, 102, 3);
  fill_grad(cr, p, pal::crimson, pal::crimson_dark, -36, 66, 0.9);
  // Rams' horns at the top corners.
  for (int s = -1; s <= 1; s += 2) {
    cairo_new_sub_path(cr);
    const double cx = s * 40, cy = -48;
    for (int i = 0; i <= 60; ++i) {
      const double t = i / 60.0;
      const double a = (s > 0 ? 1 : -1) * (t * 2.6 * M_PI) + (s > 0 ? M_PI : 0);
      const double r = 14 * (1 - 0.8 * t);
      const double x = cx + r * std::cos(a) * (s > 0 ? 1 : 1), y = cy + r * std::sin(a);
      if (i == 0)
        cairo_move_to(cr, x, y);
      else
        cairo_line_to(cr, x, y);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    stroke_gold(cr, p, 4.2, cy - 14, cy + 14);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  }
  // Ankh sceptre.
  glow(cr, 0, -18, 24, pal::gold_light, 0.25);
  cairo_new_sub_path(cr);
  cairo_save(cr);
  cairo_translate(cr, 0, -26);
  cairo_scale(cr, 0.7, 1);
  cairo_arc(cr, 0, 0, 11, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_move_to(cr, 0, -15);
  cairo_line_to(cr, 0, 46);
  cairo_move_to(cr, -15, -12);
  cairo_line_to(cr, 15, -12);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  stroke_gold(cr, p, 4.4, -37, 46);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  // Orb with its cross.
  cairo_arc(cr, 0, -64, 9, 0, 2 * M_PI);
  fill_gold(cr, p, -73, -55);
  cairo_move_to(cr, -9, -64);
  cairo_line_to(cr, 9, -64);
  stroke_ink(cr, p, 0.8, pal::gold_dark);
  poly(cr, {{-1.6, -82}, {1.6, -82}, {1.6, -78}, {5, -78}, {5, -75}, {1.6, -75}, {1.6, -72},
            {-1.6, -72}, {-1.6, -75}, {-5, -75}, {-5, -78}, {-1.6, -78}});
  fill_gold(cr, p, -82, -72, 0.5);
  // Steps.
  rounded_rect(cr, -52, 74, 104, 8, 2);
  fill_grad(cr, p, hex(0x8c8e9b), hex(0x4a4c58), 74, 82, 0.9);
}

// Crossed keys, one gold and one silver.
void key_shape(cairo_t* cr, const Pen& p, double angle, bool gold) {
  cairo_save(cr);
  cairo_rotate(cr, angle);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, -30, 8, 0, 2 * M_PI);
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, 0, -30, 4, 2 * M_PI, 0);
  rounded_rect(cr, -2.2, -22, 4.4, 50, 1.5);
  poly(cr, {{2.2, 14}, {10, 14}, {10, 19}, {6, 19}, {6, 23}, {10, 23}, {10, 28}, {2.2, 28}});
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  if (gold)
    fill_gold(cr, p, -38, 28, 0.8);
  else
    fill_silver(cr, p, -38, 28, 0.8);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_restore(cr);
}

// 6 The Hierophant: the triple cross and the crossed keys.
void hierophant(cairo_t* cr, const Pen& p) {
  glow(cr, 0, -50, 40, pal::gold_light, 0.25);
  rounded_rect(cr, -3, -78, 6, 98, 2);
  for (int i = 0; i < 3; ++i) {
    const double y = -66 + i * 14;
    const double w = 16 + i * 8;
    rounded_rect(cr, -w, y - 2.6, 2 * w, 5.2, 2);
  }
  fill_gold(cr, p, -80, 20, 0.9);
  cairo_save(cr);
  cairo_translate(cr, 0, 48);
  key_shape(cr, p, -0.55, true);
  key_shape(cr, p, 0.55, false);
  cairo_restore(cr);
  // Crossed keys sit on a little dais.
  rounded_rect(cr, -30, 80, 60, 5, 2);
  fill_gold(cr, p, 80, 85, 0.6);
}

// 7 The Lovers: two hearts joined under the radiant sun.
void lovers(cairo_t* cr, const Pen& p) {
  sunburst(cr, p, 0, -56, 15, 12, 20);
  // Wings of the messenger above the hearts.
  for (int s = -1; s <= 1; s += 2) {
    cairo_save(cr);
    cairo_scale(cr, s, 1);
    for (int k = 0; k < 4; ++k) {
      leaf_path(cr, 8, -16 + k * 5, 40 - k * 7, 5, -0.35 + k * 0.14);
    }
    cairo_restore(cr);
  }
  fill_grad(cr, p, pal::white, pal::sky, -30, 10, 0.6);
  heart_path(cr, -13, 28, 42, 40);
  fill_grad(cr, p, pal::rose, pal::crimson, 8, 48, 1.2);
  heart_path(cr, 13, 34, 42, 40);
  fill_grad(cr, p, hex(0xf2a3b3), pal::rose, 14, 54, 1.2);
  // A gold ring binds them.
  cairo_arc(cr, 0, 32, 7, 0, 2 * M_PI);
  stroke_gold(cr, p, 2.2, 25, 39);
  ground(cr, p, 74);
}

// 8 The Chariot: the starry canopy, the winged disc and the two wheels.
void chariot(cairo_t* cr, const Pen& p) {
  // Canopy.
  cairo_move_to(cr, -44, -44);
  cairo_curve_to(cr, -30, -70, 30, -70, 44, -44);
  cairo_close_path(cr);
  fill_grad(cr, p, pal::sky, pal::sky_dark, -64, -44, 1.0);
  if (p.detail) {
    for (int i = 0; i < 7; ++i) {
      star_path(cr, -28 + i * 9.3, -50 - (i % 2) * 5, 2.4, 0.9, 6);
    }
    set_rgb(cr, pal::gold_light);
    cairo_fill(cr);
  }
  // Posts.
  for (int s = -1; s <= 1; s += 2) {
    rounded_rect(cr, s * 40 - 2.5, -46, 5, 50, 1.5);
    fill_gold(cr, p, -46, 4, 0.6);
  }
  // Body of the chariot.
  poly(cr, {{-48, 2}, {48, 2}, {42, 44}, {-42, 44}});
  fill_grad(cr, p, hex(0x8d93a6), hex(0x444a5e), 2, 44, 1.2);
  // Winged disc on its front.
  for (int s = -1; s <= 1; s += 2) {
    cairo_save(cr);
    cairo_translate(cr, 0, 20);
    cairo_scale(cr, s, 1);
    for (int k = 0; k < 3; ++k) leaf_path(cr, 7, -2 + k * 3, 26 - k * 5, 3.5, -0.2 + k * 0.18);
    cairo_restore(cr);
  }
  fill_gold(cr, p, 10, 30, 0.5);
  cairo_arc(cr, 0, 20, 7, 0, 2 * M_PI);
  fill_ink(cr, p, pal::crimson, 0.9);
  // Wheels.
  for (int s = -1; s <= 1; s += 2) {
    const double cx = s * 42, cy = 58;
    cairo_arc(cr, cx, cy, 16, 0, 2 * M_PI);
    stroke_gold(cr, p, 3.6, cy - 16, cy + 16);
    rays(cr, p, cx, cy, 3, 14, 8, 1.4);
    cairo_arc(cr, cx, cy, 3.5, 0, 2 * M_PI);
    fill_gold(cr, p, cy - 4, cy + 4);
  }
  ground(cr, p, 78);
}

// 9 Strength: the lion's head beneath the lemniscate, with a garland of roses.
void strength(cairo_t* cr, const Pen& p) {
  glow(cr, 0, -64, 28, pal::gold_light, 0.3);
  lemniscate_path(cr, 0, -64, 22, 8);
  stroke_gold(cr, p, 3.2, -72, -56);
  // Mane.
  cairo_new_sub_path(cr);
  const int lobes = 18;
  for (int i = 0; i <= lobes * 8; ++i) {
    const double a = 2 * M_PI * i / (lobes * 8);
    const double r = 46 + 5 * std::cos(a * lobes);
    const double x = r * std::cos(a), y = 16 + r * std::sin(a) * 1.02;
    if (i == 0)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
  fill_grad(cr, p, hex(0xe79a3c), hex(0x9a5518), -34, 66, 1.0);
  // Face.
  cairo_save(cr);
  cairo_translate(cr, 0, 20);
  cairo_scale(cr, 1, 1.1);
  cairo_arc(cr, 0, 0, 29, 0, 2 * M_PI);
  cairo_restore(cr);
  fill_grad(cr, p, pal::gold_light, pal::gold, -12, 52, 1.0);
  // Ears.
  for (int s = -1; s <= 1; s += 2) {
    cairo_arc(cr, s * 22, -6, 7, 0, 2 * M_PI);
    fill_grad(cr, p, pal::gold, pal::gold_deep, -13, 1, 0.8);
  }
  // Eyes, muzzle, nose.
  for (int s = -1; s <= 1; s += 2) {
    cairo_save(cr);
    cairo_translate(cr, s * 10, 12);
    cairo_scale(cr, 1.5, 1);
    cairo_arc(cr, 0, 0, 2.6, 0, 2 * M_PI);
    cairo_restore(cr);
    set_rgb(cr, pal::ink);
    cairo_fill(cr);
    cairo_move_to(cr, s * 16, 6);
    cairo_line_to(cr, s * 5, 6.5);
    stroke_ink(cr, p, 1.2, pal::gold_dark);
  }
  cairo_move_to(cr, 0, 7);
  cairo_line_to(cr, 0, 24);
  stroke_ink(cr, p, 1.0, pal::gold_dark);
  poly(cr, {{-7, 23}, {7, 23}, {0, 31}});
  fill_ink(cr, p, hex(0x7a4020), 0.6);
  cairo_move_to(cr, 0, 31);
  cairo_curve_to(cr, -3, 37, -9, 37, -12, 33);
  cairo_move_to(cr, 0, 31);
  cairo_curve_to(cr, 3, 37, 9, 37, 12, 33);
  stroke_ink(cr, p, 1.2, pal::gold_dark);
  // Garland of roses under the chin.
  for (int i = 0; i < 5; ++i) {
    const double x = -32 + i * 16, y = 66 + std::fabs(i - 2.0) * -4;
    rose(cr, p, x, y, 6.5, pal::rose, pal::gold_light);
  }
}

// 10 The Hermit: the lantern with its six-pointed star, on the staff, above the peaks.
void hermit(cairo_t* cr, const Pen& p) {
  // Peaks.
  poly(cr, {{-58, 84}, {-30, 46}, {-14, 62}, {10, 34}, {38, 70}, {46, 60}, {58, 74}, {58, 84}});
  fill_grad(cr, p, pal::silver, pal::sky_dark, 34, 84, 0.9);
  poly(cr, {{-30, 46}, {-24, 54}, {-34, 52}});
  poly(cr, {{10, 34}, {18, 44}, {2, 43}});
  set_rgb(cr, pal::white, 0.9);
  cairo_fill(cr);
  // Staff.
  cairo_move_to(cr, 24, 80);
  cairo_line_to(cr, 14, -70);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  stroke_ink(cr, p, 4.6, pal::wood_dark);
  cairo_move_to(cr, 24, 80);
  cairo_line_to(cr, 14, -70);
  stroke_ink(cr, p, 2.6, pal::wood);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  // Lantern hanging from a hand-high hook.
  const double lx = -14, ly = -16;
  cairo_move_to(cr, 15, -48);
  cairo_curve_to(cr, 4, -52, lx, -50, lx, -42);
  stroke_gold(cr, p, 1.4, -52, -42);
  glow(cr, lx, ly, 46, pal::gold_light, 0.55);
  poly(cr, {{lx - 13, ly - 16}, {lx + 13, ly - 16}, {lx + 16, ly + 18}, {lx - 16, ly + 18}});
  set_rgb(cr, pal::gold_light, 0.55);
  cairo_fill_preserve(cr);
  stroke_gold(cr, p, 2.0, ly - 16, ly + 18);
  cairo_move_to(cr, lx, ly - 16);
  cairo_line_to(cr, lx, ly + 18);
  stroke_gold(cr, p, 0.9, ly - 16, ly + 18);
  poly(cr, {{lx - 15, ly - 16}, {lx, ly - 28}, {lx + 15, ly - 16}});
  fill_gold(cr, p, ly - 28, ly - 16);
  cairo_arc(cr, lx, ly - 31, 3.2, 0, 2 * M_PI);
  stroke_gold(cr, p, 1.4, ly - 34, ly - 28);
  rounded_rect(cr, lx - 18, ly + 17, 36, 5, 2);
  fill_gold(cr, p, ly + 17, ly + 22);
  // Six-pointed star inside.
  star_path(cr, lx, ly + 1, 9, 5.2, 6);
  fill_ink(cr, p, pal::white, 0.7);
  glow(cr, lx, ly + 1, 10, pal::white, 0.7);
}

// 11 The Wheel of Fortune: the eight-spoked wheel with its ring of marks.
void wheel(cairo_t* cr, const Pen& p) {
  const double cy = 2;
  glow(cr, 0, cy, 70, pal::gold_light, 0.2);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, cy, 52, 0, 2 * M_PI);
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, 0, cy, 38, 2 * M_PI, 0);
  fill_grad(cr, p, pal::sky, pal::sky_dark, cy - 52, cy + 52, 1.0);
  cairo_arc(cr, 0, cy, 52, 0, 2 * M_PI);
  stroke_gold(cr, p, 3.0, cy - 52, cy + 52);
  cairo_arc(cr, 0, cy, 38, 0, 2 * M_PI);
  stroke_gold(cr, p, 2.0, cy - 38, cy + 38);
  // Marks on the ring: alternating stars and dots.
  for (int i = 0; i < 8; ++i) {
    const double a = -M_PI / 2 + M_PI / 8 + i * M_PI / 4;
    const double x = std::cos(a) * 45, y = cy + std::sin(a) * 45;
    if (i % 2 == 0)
      star_path(cr, x, y, 5, 2, 4, a);
    else
      cairo_arc(cr, x, y, 3, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
  }
  set_gold(cr, cy - 50, cy + 50);
  cairo_fill(cr);
  // Spokes and hub.
  rays(cr, p, 0, cy, 10, 38, 8, 2.4, -M_PI / 2);
  cairo_arc(cr, 0, cy, 24, 0, 2 * M_PI);
  stroke_gold(cr, p, 1.2, cy - 24, cy + 24);
  cairo_arc(cr, 0, cy, 10, 0, 2 * M_PI);
  fill_gold(cr, p, cy - 10, cy + 10, 1.0);
  cairo_arc(cr, 0, cy, 3.5, 0, 2 * M_PI);
  fill_ink(cr, p, pal::crimson, 0.5);
  // Clouds in the corners.
  if (p.detail) {
    for (int i = 0; i < 4; ++i) {
      const double x = (i % 2 == 0) ? -44 : 44, y = (i < 2) ? -70 : 72;
      cloud_path(cr, x, y, 26, 12);
      fill_ink(cr, p, pal::white, 0.5, 0.85);
    }
  }
}

// 12 Justice: the upright sword and the balanced scales.
void justice(cairo_t* cr, const Pen& p) {
  // Sword.
  glow(cr, 0, -30, 40, pal::white, 0.18);
  poly(cr, {{0, -82}, {4.5, -72}, {4.5, 30}, {-4.5, 30}, {-4.5, -72}});
  fill_silver(cr, p, -82, 30, 0.8);
  cairo_move_to(cr, 0, -72);
  cairo_line_to(cr, 0, 28);
  stroke_ink(cr, p, 0.7, pal::silver_dark);
  rounded_rect(cr, -20, 30, 40, 5, 2.5);
  fill_gold(cr, p, 30, 35);
  rounded_rect(cr, -3, 35, 6, 22, 2);
  fill_ink(cr, p, pal::crimson, 0.8);
  cairo_arc(cr, 0, 61, 5, 0, 2 * M_PI);
  fill_gold(cr, p, 56, 66);
  // Beam of the scales across the blade.
  rounded_rect(cr, -48, -50, 96, 4.4, 2.2);
  fill_gold(cr, p, -50, -45);
  cairo_arc(cr, 0, -48, 5, 0, 2 * M_PI);
  fill_gold(cr, p, -53, -43);
  for (int s = -1; s <= 1; s += 2) {
    const double x = s * 44;
    cairo_move_to(cr, x, -46);
    cairo_line_to(cr, x - 13, -6);
    cairo_move_to(cr, x, -46);
    cairo_line_to(cr, x + 13, -6);
    stroke_gold(cr, p, 0.9, -46, -6);
    cairo_move_to(cr, x - 16, -6);
    cairo_curve_to(cr, x - 12, 6, x + 12, 6, x + 16, -6);
    cairo_close_path(cr);
    fill_gold(cr, p, -6, 4, 0.9);
  }
  // Steps.
  rounded_rect(cr, -30, 74, 60, 6, 2);
  fill_gold(cr, p, 74, 80, 0.6);
}

// 13 The Hanged Man: hanging by one foot from the living tau cross, his head haloed.
void hanged(cairo_t* cr, const Pen& p) {
  // Tau cross of living wood.
  rounded_rect(cr, -46, -78, 92, 9, 3);
  rounded_rect(cr, -41, -70, 7, 150, 2);
  rounded_rect(cr, 34, -70, 7, 150, 2);
  fill_grad(cr, p, pal::wood, pal::wood_dark, -78, 80, 0.9);
  leaf_path(cr, -38, -50, 12, 3.6, M_PI * 0.85);
  leaf_path(cr, 38, -30, 12, 3.6, -0.2);
  leaf_path(cr, -46, -78, 11, 3.4, M_PI * 1.1);
  leaf_path(cr, 46, -78, 11, 3.4, -0.1);
  fill_ink(cr, p, pal::leaf, 0.5);
  cairo_move_to(cr, 0, -69);
  cairo_line_to(cr, 0, -58);
  stroke_gold(cr, p, 1.6, -69, -58);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // The free leg bent behind the straight one, making a 4.
  cairo_move_to(cr, 0, -20);
  cairo_line_to(cr, 15, -34);
  cairo_line_to(cr, 3, -48);
  stroke_ink(cr, p, 5.5, pal::crimson_dark);
  cairo_move_to(cr, 0, -56);
  cairo_line_to(cr, 0, -18);
  stroke_ink(cr, p, 6.5, pal::crimson);
  // Arms folded behind the back.
  cairo_move_to(cr, -9, 16);
  cairo_line_to(cr, -17, 4);
  cairo_line_to(cr, -6, -8);
  cairo_move_to(cr, 9, 16);
  cairo_line_to(cr, 17, 4);
  cairo_line_to(cr, 6, -8);
  stroke_ink(cr, p, 4, hex(0xc9d6ea));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  // Tunic, upside down: narrow at the hips, wide at the shoulders.
  cairo_move_to(cr, -8, -22);
  cairo_line_to(cr, 8, -22);
  cairo_line_to(cr, 12, 20);
  cairo_line_to(cr, -12, 20);
  cairo_close_path(cr);
  fill_grad(cr, p, pal::sky_dark, pal::sky, -22, 20, 0.9);
  rounded_rect(cr, -9.5, -12, 19, 3.6, 1.5);
  fill_gold(cr, p, -12, -8, 0.4);
  // Haloed head at the bottom.
  glow(cr, 0, 32, 30, pal::gold_light, 0.65);
  rays(cr, p, 0, 32, 17, 24, 12, 1.0);
  cairo_arc(cr, 0, 32, 14, 0, 2 * M_PI);
  stroke_gold(cr, p, 2.0, 18, 46);
  cairo_arc(cr, 0, 30, 8, 0, 2 * M_PI);
  fill_ink(cr, p, pal::parch_light, 0.8);
  cairo_arc(cr, 0, 34, 8.5, 0.15 * M_PI, 0.85 * M_PI);
  cairo_close_path(cr);
  fill_ink(cr, p, pal::gold, 0.4);
}

// 14 Death: the scythe over the white rose, and the sun rising between two towers.
void death(cairo_t* cr, const Pen& p) {
  // Rising sun between the towers.
  cairo_save(cr);
  cairo_rectangle(cr, -60, 20, 120, 40);
  cairo_clip(cr);
  sunburst(cr, p, 0, 58, 16, 10, 14);
  cairo_restore(cr);
  for (int s = -1; s <= 1; s += 2) {
    tower_body(cr, s * 38, 12, 66, 16);
    fill_grad(cr, p, hex(0x9aa0b0), hex(0x40465a), 12, 66, 0.9);
  }
  rounded_rect(cr, -60, 58, 120, 26, 3);
  fill_grad(cr, p, pal::sky_dark, pal::night_deep, 58, 84, 0.8);
  // Scythe.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, -34, 50);
  cairo_line_to(cr, 22, -66);
  stroke_ink(cr, p, 4.6, pal::wood_dark);
  cairo_move_to(cr, -34, 50);
  cairo_line_to(cr, 22, -66);
  stroke_ink(cr, p, 2.6, pal::wood);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_move_to(cr, 20, -68);
  cairo_curve_to(cr, 2, -84, -34, -80, -54, -58);
  cairo_curve_to(cr, -30, -68, -4, -66, 18, -58);
  cairo_close_path(cr);
  fill_silver(cr, p, -84, -58, 0.9);
  // The white rose of renewal.
  glow(cr, 8, -14, 30, pal::white, 0.3);
  cairo_move_to(cr, 8, -2);
  cairo_curve_to(cr, 10, 8, 4, 14, 6, 24);
  stroke_ink(cr, p, 1.6, pal::leaf);
  leaf_path(cr, 7, 12, 11, 3.5, 0.2);
  fill_ink(cr, p, pal::leaf, 0.5);
  rose(cr, p, 8, -14, 15, pal::white, pal::gold_light);
}

// 15 Temperance: water poured from one cup into the other, the path to the sunrise.
void temperance(cairo_t* cr, const Pen& p) {
  sunburst(cr, p, 24, -64, 9, 7, 12);
  // Wings behind the cups.
  for (int s = -1; s <= 1; s += 2) {
    cairo_save(cr);
    cairo_translate(cr, 0, -4);
    cairo_scale(cr, s, 1);
    for (int k = 0; k < 4; ++k) leaf_path(cr, 6, -6 + k * 6, 46 - k * 8, 5.5, -0.55 + k * 0.16);
    cairo_restore(cr);
  }
  fill_grad(cr, p, pal::white, hex(0xd98aa0), -40, 20, 0.6);
  // Water arcing from the upper cup to the lower.
  for (int pass = 0; pass < 2; ++pass) {
    cairo_move_to(cr, -22, -26);
    cairo_curve_to(cr, -4, -20, 18, 0, 20, 26);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    set_rgb(cr, pass == 0 ? hex(0x8fc3f0) : pal::white, 0.95);
    cairo_set_line_width(cr, p.lw(pass == 0 ? 4.2 : 1.4));
    cairo_stroke(cr);
  }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_save(cr);
  cairo_translate(cr, -30, -30);
  cairo_rotate(cr, -0.9);
  draw_suit_symbol(cr, Suit::cups, 34, p);
  cairo_restore(cr);
  small_cup(cr, p, 22, 44, 38);
  // Irises by the water.
  if (p.detail) {
    for (int i = 0; i < 2; ++i) {
      const double x = -40 + i * 12, y = 58 - i * 6;
      cairo_move_to(cr, x, 76);
      cairo_line_to(cr, x, y);
      stroke_ink(cr, p, 1.2, pal::leaf);
      for (int k = 0; k < 3; ++k) leaf_path(cr, x, y, 7, 2.6, -M_PI / 2 + (k - 1) * 0.9);
      fill_ink(cr, p, pal::violet, 0.4);
    }
  }
  ground(cr, p, 76);
}

// 16 The Devil: the inverted pentagram below the goat's horns, and the hanging chains.
void devil(cairo_t* cr, const Pen& p) {
  // Bat wings.
  for (int s = -1; s <= 1; s += 2) {
    cairo_save(cr);
    cairo_scale(cr, s, 1);
    cairo_move_to(cr, 14, -22);
    cairo_curve_to(cr, 30, -50, 50, -52, 58, -40);
    cairo_curve_to(cr, 52, -34, 52, -26, 54, -18);
    cairo_curve_to(cr, 46, -20, 42, -14, 42, -6);
    cairo_curve_to(cr, 36, -10, 30, -8, 26, 0);
    cairo_curve_to(cr, 22, -8, 18, -10, 14, -6);
    cairo_close_path(cr);
    cairo_restore(cr);
  }
  fill_grad(cr, p, hex(0x4a2a48), hex(0x1e1028), -52, 0, 1.0);
  // Horns.
  for (int s = -1; s <= 1; s += 2) {
    cairo_save(cr);
    cairo_scale(cr, s, 1);
    cairo_move_to(cr, 6, -48);
    cairo_curve_to(cr, 14, -64, 26, -74, 36, -82);
    cairo_curve_to(cr, 30, -68, 24, -54, 18, -44);
    cairo_close_path(cr);
    cairo_restore(cr);
  }
  fill_gold(cr, p, -82, -44, 0.9);
  // Inverted pentagram in its ring.
  glow(cr, 0, -22, 36, pal::crimson, 0.35);
  cairo_arc(cr, 0, -22, 26, 0, 2 * M_PI);
  fill_ink(cr, p, pal::night_deep, 0.1, 0.9);
  cairo_arc(cr, 0, -22, 26, 0, 2 * M_PI);
  stroke_gold(cr, p, 2.4, -48, 4);
  cairo_new_sub_path(cr);
  for (int i = 0; i <= 5; ++i) {
    const double a = M_PI / 2 + i * 4 * M_PI / 5;
    const double x = std::cos(a) * 23, y = -22 + std::sin(a) * 23;
    if (i == 0)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
  }
  stroke_gold(cr, p, 1.8, -46, 2);
  // Chains hanging to two shackles.
  for (int s = -1; s <= 1; s += 2) {
    for (int k = 0; k < 6; ++k) {
      const double x = s * (12 + k * 3.6), y = 10 + k * 9;
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_rotate(cr, (k % 2 == 0) ? 0.3 * s : -0.3 * s);
      cairo_scale(cr, (k % 2 == 0) ? 0.55 : 0.3, 1);
      cairo_arc(cr, 0, 0, 5.5, 0, 2 * M_PI);
      cairo_restore(cr);
      stroke_gold(cr, p, 1.4, y - 5, y + 5);
    }
    cairo_arc(cr, s * 34, 70, 7, 0, 2 * M_PI);
    set_silver(cr, 63, 77);
    cairo_set_line_width(cr, p.lw(3.0));
    cairo_stroke(cr);
  }
  // A torch pointing down, its flame low.
  rounded_rect(cr, -60, 78, 120, 6, 2);
  fill_grad(cr, p, hex(0x5a5e6e), hex(0x2a2d38), 78, 84, 0.6);
}

// 17 The Tower: struck by lightning, its crown thrown down, flames at the windows.
void tower(cairo_t* cr, const Pen& p) {
  // Crag.
  poly(cr, {{-46, 84}, {-36, 62}, {-20, 58}, {20, 58}, {34, 64}, {46, 84}});
  fill_grad(cr, p, hex(0x6d6f7e), hex(0x2a2c38), 58, 84, 0.9);
  // The tower.
  tower_body(cr, 0, -44, 60, 40);
  fill_grad(cr, p, hex(0xb9bdca), hex(0x565c72), -44, 60, 1.2);
  if (p.detail) {
    for (int r = 0; r < 6; ++r) {
      const double y = -22 + r * 14;
      cairo_move_to(cr, -20 - r * 0.5, y);
      cairo_line_to(cr, 20 + r * 0.5, y);
    }
    stroke_ink(cr, p, 0.5, pal::silver_dark, 0.7);
  }
  // Windows with flames.
  for (auto [x, y] : {std::pair{-8.0, -16.0}, {9.0, 6.0}, {-7.0, 26.0}}) {
    glow(cr, x, y, 14, pal::flame, 0.6);
    rounded_rect(cr, x - 4, y - 6, 8, 12, 4);
    fill_ink(cr, p, pal::flame, 0.7);
    cairo_move_to(cr, x - 4, y - 4);
    cairo_curve_to(cr, x - 6, y - 12, x + 1, y - 12, x, y - 18);
    cairo_curve_to(cr, x + 5, y - 12, x + 6, y - 10, x + 4, y - 4);
    cairo_close_path(cr);
    fill_grad(cr, p, hex(0xffe27a), pal::flame, y - 18, y - 4, 0.3);
  }
  // Crown tumbling off the top.
  cairo_save(cr);
  cairo_translate(cr, 30, -58);
  cairo_rotate(cr, 0.6);
  poly(cr, {{-12, 6}, {-13, -6}, {-6, 0}, {0, -9}, {6, 0}, {13, -6}, {12, 6}});
  fill_gold(cr, p, -9, 6, 0.8);
  cairo_restore(cr);
  // Lightning.
  glow(cr, -20, -58, 40, pal::white, 0.4);
  poly(cr, {{-52, -88}, {-36, -88}, {-30, -70}, {-19, -73}, {-4, -44}, {-27, -62}, {-36, -59}, {-46, -80}});
  fill_grad(cr, p, pal::white, hex(0xffd95a), -88, -44, 0.8);
  // Falling sparks.
  if (p.detail) {
    for (auto [x, y] : {std::pair{-40.0, -20.0}, {-48.0, 10.0}, {40.0, -20.0}, {46.0, 14.0}, {-36, 40}, {40, 40}}) {
      cairo_move_to(cr, x, y - 5);
      cairo_curve_to(cr, x + 3, y, x + 3, y + 4, x, y + 5);
      cairo_curve_to(cr, x - 3, y + 4, x - 3, y, x, y - 5);
      cairo_close_path(cr);
    }
    fill_gold(cr, p, -30, 50, 0.4);
  }
}

// 18 The Star: the great eight-pointed star, seven small ones around it, and the pool.
void star(cairo_t* cr, const Pen& p) {
  glow(cr, 0, -32, 60, pal::gold_light, 0.5);
  star_path(cr, 0, -32, 36, 11, 8);
  fill_gold(cr, p, -68, 4, 0.9);
  star_path(cr, 0, -32, 18, 6, 8, M_PI / 8);
  fill_ink(cr, p, pal::white, 0.5);
  for (int i = 0; i < 7; ++i) {
    const double a = M_PI * (1.05 + 0.9 * i / 6.0);
    const double x = std::cos(a) * 50, y = -26 + std::sin(a) * 50 * 0.95 + 22;
    const double yy = i == 0 || i == 6 ? y + 20 : y;
    glow(cr, x, yy - 20, 9, pal::white, 0.5);
    star_path(cr, x, yy - 20, 6.5, 2.2, 8);
    fill_ink(cr, p, pal::white, 0.5);
  }
  // The pool and the water poured into it.
  cairo_save(cr);
  cairo_translate(cr, 0, 64);
  cairo_scale(cr, 1, 0.32);
  cairo_arc(cr, 0, 0, 54, 0, 2 * M_PI);
  cairo_restore(cr);
  fill_grad(cr, p, pal::sky, pal::sky_dark, 48, 80, 1.0);
  for (int i = 0; i < 3; ++i) {
    cairo_save(cr);
    cairo_translate(cr, 10, 64);
    cairo_scale(cr, 1, 0.32);
    cairo_arc(cr, 0, 0, 10 + i * 11, 0, 2 * M_PI);
    cairo_restore(cr);
    stroke_ink(cr, p, 0.8, pal::white, 0.7 - i * 0.18);
  }
  cairo_save(cr);
  cairo_translate(cr, -30, 26);
  cairo_rotate(cr, 2.3);
  draw_suit_symbol(cr, Suit::cups, 24, p);
  cairo_restore(cr);
  cairo_move_to(cr, -18, 30);
  cairo_curve_to(cr, -6, 36, 6, 48, 8, 62);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  set_rgb(cr, hex(0x8fc3f0), 0.95);
  cairo_set_line_width(cr, p.lw(3.0));
  cairo_stroke(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

// 19 The Moon: the moon with its crescent face, falling dew, the two towers and the pool.
void moon(cairo_t* cr, const Pen& p) {
  const double cy = -40;
  glow(cr, 0, cy, 58, pal::white, 0.45);
  rays(cr, p, 0, cy, 33, 42, 32, 1.0);
  cairo_arc(cr, 0, cy, 30, 0, 2 * M_PI);
  cairo_pattern_t* g = cairo_pattern_create_radial(-8, cy - 8, 4, 0, cy, 30);
  add_stop(g, 0, pal::white);
  add_stop(g, 1, hex(0xc9d6ea));
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  stroke_gold(cr, p, 1.6, cy - 30, cy + 30);
  crescent_path(cr, -4, cy, 26, -1, 0.5);
  fill_gold(cr, p, cy - 26, cy + 26, 0.7);
  if (p.detail) {
    // A quiet profile on the crescent's inside.
    cairo_arc(cr, 6, cy - 6, 2, 0, 2 * M_PI);
    set_rgb(cr, pal::silver_dark, 0.7);
    cairo_fill(cr);
  }
  // Dew falling.
  for (int i = 0; i < 7; ++i) {
    const double x = -30 + i * 10, y = 4 + (i % 2) * 8;
    cairo_move_to(cr, x, y - 5);
    cairo_curve_to(cr, x + 3.5, y, x + 3.5, y + 4, x, y + 5);
    cairo_curve_to(cr, x - 3.5, y + 4, x - 3.5, y, x, y - 5);
    cairo_close_path(cr);
  }
  fill_gold(cr, p, 0, 18, 0.4);
  // Towers at either side.
  for (int s = -1; s <= 1; s += 2) {
    tower_body(cr, s * 46, 18, 70, 18);
    fill_grad(cr, p, hex(0x9aa0b0), hex(0x40465a), 18, 70, 0.9);
    rounded_rect(cr, s * 46 - 2.5, 30, 5, 8, 2.5);
    fill_ink(cr, p, pal::gold_light, 0.3);
  }
  // Winding path and the pool.
  cairo_move_to(cr, 0, 62);
  cairo_curve_to(cr, -12, 48, 14, 38, 0, 24);
  stroke_gold(cr, p, 1.2, 24, 62);
  cairo_save(cr);
  cairo_translate(cr, 0, 72);
  cairo_scale(cr, 1, 0.28);
  cairo_arc(cr, 0, 0, 54, 0, 2 * M_PI);
  cairo_restore(cr);
  fill_grad(cr, p, pal::sky, pal::sky_dark, 57, 87, 1.0);
  if (p.detail) {
    // The crayfish climbing out.
    cairo_save(cr);
    cairo_translate(cr, 0, 70);
    cairo_scale(cr, 1, 0.7);
    cairo_arc(cr, 0, 0, 5, 0, 2 * M_PI);
    cairo_restore(cr);
    fill_ink(cr, p, pal::crimson, 0.6);
  }
}

// 20 The Sun: the great sun with its straight and wavy rays, over the sunflowers.
void sun(cairo_t* cr, const Pen& p) {
  sunburst(cr, p, 0, -28, 30, 24, 24);
  if (p.detail) {
    // A calm face.
    for (int s = -1; s <= 1; s += 2) {
      cairo_arc(cr, s * 10, -32, 4, 0.2, M_PI - 0.2);
      stroke_ink(cr, p, 1.4, pal::gold_deep);
    }
    cairo_arc(cr, 0, -22, 8, 0.3, M_PI - 0.3);
    stroke_ink(cr, p, 1.4, pal::gold_deep);
  }
  // Wall and sunflowers.
  rounded_rect(cr, -58, 62, 116, 22, 2);
  fill_grad(cr, p, hex(0xa8a4a0), hex(0x5f5a55), 62, 84, 0.9);
  if (p.detail) {
    for (int i = 0; i < 4; ++i) {
      cairo_move_to(cr, -58 + i * 29, 62);
      cairo_line_to(cr, -58 + i * 29, 73);
      cairo_move_to(cr, -43 + i * 29, 73);
      cairo_line_to(cr, -43 + i * 29, 84);
    }
    cairo_move_to(cr, -58, 73);
    cairo_line_to(cr, 58, 73);
    stroke_ink(cr, p, 0.6, pal::ink, 0.6);
  }
  for (int i = 0; i < 4; ++i) {
    const double x = -39 + i * 26, y = 44 + (i % 2) * 6;
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x, 64);
    stroke_ink(cr, p, 1.6, pal::leaf);
    for (int k = 0; k < 12; ++k) {
      const double a = k * M_PI / 6;
      leaf_path(cr, x + std::cos(a) * 4, y + std::sin(a) * 4, 7, 2.6, a);
    }
    fill_ink(cr, p, hex(0xf5c431), 0.4);
    cairo_arc(cr, x, y, 4.2, 0, 2 * M_PI);
    fill_ink(cr, p, pal::wood_dark, 0.4);
  }
}

// 21 Judgement: the angel's trumpet with its flag of the cross, calling the
// figures up from below.
void judgement(cairo_t* cr, const Pen& p) {
  cloud_path(cr, -16, -66, 70, 26);
  fill_ink(cr, p, pal::white, 0.7, 0.92);
  // Trumpet.
  cairo_save(cr);
  cairo_translate(cr, -26, -54);
  cairo_rotate(cr, 0.72);
  poly(cr, {{0, -2.4}, {56, -3}, {70, -12}, {70, 12}, {56, 3}, {0, 2.4}});
  fill_gold(cr, p, -12, 12, 0.9);
  rounded_rect(cr, -4, -4, 8, 8, 2);
  fill_gold(cr, p, -4, 4, 0.6);
  // Flag hanging from it: white with a red cross.
  rounded_rect(cr, 16, 4, 30, 22, 1);
  fill_ink(cr, p, pal::white, 0.8);
  rounded_rect(cr, 28, 4, 6, 22, 0.5);
  rounded_rect(cr, 16, 12, 30, 6, 0.5);
  set_rgb(cr, pal::crimson);
  cairo_fill(cr);
  cairo_restore(cr);
  // The call of the trumpet.
  for (int i = 0; i < 7; ++i) {
    const double a = 0.72 - 0.6 + i * 0.2;
    cairo_move_to(cr, 27 + std::cos(a) * 10, -7 + std::sin(a) * 10);
    cairo_line_to(cr, 27 + std::cos(a) * (20 + (i % 2) * 6), -7 + std::sin(a) * (20 + (i % 2) * 6));
  }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  stroke_gold(cr, p, 1.2, -10, 20);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  // Figures rising with raised arms from their coffins.
  for (int i = 0; i < 3; ++i) {
    const double x = -34 + i * 34, y = 46 - (i == 1 ? 6 : 0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, x - 11, y - 16);
    cairo_line_to(cr, x - 4, y);
    cairo_move_to(cr, x + 11, y - 16);
    cairo_line_to(cr, x + 4, y);
    stroke_ink(cr, p, 3.0, hex(0xc9d3e6));
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x, y + 18);
    stroke_ink(cr, p, 8, hex(0xc9d3e6));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_arc(cr, x, y - 6, 5, 0, 2 * M_PI);
    fill_ink(cr, p, hex(0xe3e9f5), 0.6);
    rounded_rect(cr, x - 14, y + 16, 28, 9, 1.5);
    fill_grad(cr, p, pal::wood, pal::wood_dark, y + 16, y + 25, 0.7);
  }
  // Water beneath.
  for (int i = 0; i < 3; ++i) {
    const double y = 76 + i * 4;
    cairo_move_to(cr, -56, y);
    for (int k = 0; k < 8; ++k) cairo_rel_curve_to(cr, 3.5, -2.5, 10.5, -2.5, 14, 0);
    stroke_ink(cr, p, 0.9, pal::sky, 0.9 - i * 0.2);
  }
}

// 22 The World: the laurel wreath tied with ribbons, the star at its heart, and
// the four elements in the corners.
void world(cairo_t* cr, const Pen& p) {
  const double rx = 36, ry = 58;
  glow(cr, 0, 0, 44, pal::gold_light, 0.3);
  cairo_save(cr);
  cairo_scale(cr, rx / ry, 1);
  cairo_arc(cr, 0, 0, ry, 0, 2 * M_PI);
  cairo_restore(cr);
  stroke_ink(cr, p, 1.2, pal::leaf_dark);
  for (int i = 0; i < 28; ++i) {
    const double t = 2 * M_PI * i / 28;
    const double x = rx * std::cos(t), y = ry * std::sin(t);
    const double tangent = std::atan2(ry * std::cos(t), -rx * std::sin(t));
    leaf_path(cr, x, y, 11, 3.4, tangent + 0.5);
    leaf_path(cr, x, y, 11, 3.4, tangent + M_PI - 0.5);
  }
  fill_grad(cr, p, pal::leaf, pal::leaf_dark, -ry, ry, 0.45);
  // Ribbons tied in a lemniscate at top and bottom.
  for (int s = -1; s <= 1; s += 2) {
    lemniscate_path(cr, 0, s * ry, 10, 4.5);
    fill_ink(cr, p, pal::crimson, 0.8);
  }
  // Star at the heart of the wreath.
  glow(cr, 0, 0, 26, pal::white, 0.5);
  star_path(cr, 0, 0, 20, 6.5, 8);
  fill_gold(cr, p, -20, 20, 0.8);
  star_path(cr, 0, 0, 9, 3.4, 8, M_PI / 8);
  fill_ink(cr, p, pal::white, 0.5);
  // The four elements.
  for (int i = 0; i < 4; ++i) {
    const double x = (i % 2 == 0) ? -48 : 48, y = (i < 2) ? -72 : 72;
    cairo_arc(cr, x, y, 10, 0, 2 * M_PI);
    fill_ink(cr, p, pal::night_deep, 0.1, 0.8);
    cairo_arc(cr, x, y, 10, 0, 2 * M_PI);
    stroke_gold(cr, p, 1.2, y - 10, y + 10);
    const bool up = (i == 0 || i == 1);
    const double d = up ? -1 : 1;
    poly(cr, {{x, y + d * 6}, {x + 5.5, y - d * 4}, {x - 5.5, y - d * 4}});
    stroke_gold(cr, p, 1.2, y - 6, y + 6);
    if (i == 1 || i == 3) {
      cairo_move_to(cr, x - 5, y + d * 0.5);
      cairo_line_to(cr, x + 5, y + d * 0.5);
      stroke_gold(cr, p, 1.0, y - 2, y + 2);
    }
  }
}

constexpr Fn kEmblems[22] = {fool,  magician, priestess, empress, emperor, hierophant, lovers,    chariot,
                             strength, hermit, wheel, justice, hanged, death, temperance, devil, tower, star,
                             moon, sun, judgement, world};

}  // namespace

void draw_major_emblem(cairo_t* cr, int key, const Pen& pen) {
  cairo_save(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  kEmblems[key - 1](cr, pen);
  cairo_restore(cr);
}

}  // namespace art
