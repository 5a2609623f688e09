// The 22 scenes of the major arcana, each in a 120 x 170 box around the origin
// (y downwards): gold line work over moonlit silhouettes on the night of the face.
#include <cmath>

#include "cards.h"
#include "figures.h"

namespace art {

namespace {

using Scene = void (*)(cairo_t*, const Style&);


void lemniscate(cairo_t* cr, const Style& st, Pt at, double w) {
  lemniscate_path(cr, at.x, at.y, w, w * 0.38);
  set_rgb(cr, pal::gold);
  cairo_set_line_width(cr, st.lw(2.4));
  cairo_stroke(cr);
}

void ankh(cairo_t* cr, const Style& st, Pt top, double h) {
  cairo_save(cr);
  cairo_translate(cr, top.x, top.y + h * 0.14);
  cairo_scale(cr, 0.7, 1);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, h * 0.14, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_move_to(cr, top.x, top.y + h * 0.28);
  cairo_line_to(cr, top.x, top.y + h);
  cairo_move_to(cr, top.x - h * 0.16, top.y + h * 0.32);
  cairo_line_to(cr, top.x + h * 0.16, top.y + h * 0.32);
  set_rgb(cr, pal::gold);
  cairo_set_line_width(cr, st.lw(2.6));
  cairo_stroke(cr);
}

void orb(cairo_t* cr, const Style& st, Pt at, double r) {
  cairo_arc(cr, at.x, at.y, r, 0, 2 * M_PI);
  shape(cr, st, pal::gold, 1.0);
  cairo_move_to(cr, at.x, at.y - r);
  cairo_line_to(cr, at.x, at.y - r * 1.9);
  cairo_move_to(cr, at.x - r * 0.45, at.y - r * 1.45);
  cairo_line_to(cr, at.x + r * 0.45, at.y - r * 1.45);
  line(cr, st, 1.4);
}

void sword_up(cairo_t* cr, const Style& st, Pt hilt, double h) {
  symbol(cr, st, Suit::swords, {hilt.x, hilt.y - h * 0.28}, h);
}

// 1 The Fool: the traveller at the cliff's edge, rose in hand, bundle on his
// staff, the little dog at his heels, the sun behind and the snowy peaks.
void fool(cairo_t* cr, const Style& st) {
  sun(cr, st, {34, -62}, 13);
  mountains(cr, st, 52, {{-36, 34}, {-6, 46}, {30, 30}}, true);
  cairo_new_sub_path(cr);
  cairo_move_to(cr, -66, 92);
  cairo_line_to(cr, -66, 60);
  cairo_curve_to(cr, -30, 56, 10, 58, 38, 56);
  cairo_line_to(cr, 44, 66);
  cairo_line_to(cr, 38, 92);
  cairo_close_path(cr);
  shape(cr, st, st.land, 1.2);
  const Pt top{-30, -48};
  staff(cr, st, {20, -2}, top, 2.8);

  cairo_arc(cr, top.x - 2, top.y + 6, 9, 0, 2 * M_PI);
  shape(cr, st, tone(st, dye::red), 1.1);
  Figure f = person({6, 58}, 104, 1, hex(0x3d6bb0));
  f.mood = Mood::joy;
  f.pose = Pose::walk;
  f.wear = Wear::cap;
  f.lean = -0.08;
  f.hand_l = Pt{8, -13};
  f.hand_r = Pt{30, 2};
  const Body b = figure(cr, st, f);
  grip(cr, st, b.hand_l, std::atan2(top.x - 20, -(top.y + 2)), b.fist);
  flower(cr, st, {b.hand_r.x + 3, b.hand_r.y - 6}, 5, dye::white);
  beast(cr, st, {Kind::dog, {-34, 58}, 26, 1, Gait::rear, dye::white});
}

// 2 The Magician: the wand raised to the sky, the other hand to the earth, the
// lemniscate over his head, the four suits on his table, roses and lilies below.
void magician(cairo_t* cr, const Style& st) {
  lemniscate(cr, st, {0, -74}, 14);
  Figure f = person({0, 62}, 118, 0, dye::red);
  f.mood = Mood::calm;
  f.gown = true;
  f.hand_r = Pt{20, -62};
  f.hand_l = Pt{-26, 4};
  const Body b = figure(cr, st, f);
  symbol(cr, st, Suit::wands, {b.hand_r.x + 1, b.hand_r.y - 6}, 40, 0.1);
  grip(cr, st, b.hand_r, 0.1, b.fist);
  cairo_move_to(cr, b.hand_l.x, b.hand_l.y);
  cairo_line_to(cr, b.hand_l.x - 4, b.hand_l.y + 10);
  line(cr, st, 2.2);
  rounded_rect(cr, -54, 30, 108, 8, 2);
  shape(cr, st, tone(st, pal::wood), 1.2);
  rounded_rect(cr, -48, 38, 6, 30, 1);
  shape(cr, st, tone(st, pal::wood), 1.0);
  rounded_rect(cr, 42, 38, 6, 30, 1);
  shape(cr, st, tone(st, pal::wood), 1.0);
  symbol(cr, st, Suit::cups, {-38, 20}, 18);
  symbol(cr, st, Suit::pentacles, {-14, 23}, 13);
  symbol(cr, st, Suit::swords, {14, 22}, 22, 1.3);
  symbol(cr, st, Suit::wands, {38, 22}, 22, 1.4);
  for (int i = 0; i < 5; ++i) flower(cr, st, {-44.0 + i * 22, 76.0 - (i % 2) * 4}, 5, i % 2 ? dye::white : dye::red);
}

// 3 The High Priestess: seated between the dark and the light pillar, the veil
// of pomegranates behind, the scroll on her lap, the moon's crown and the
// crescent at her feet, her blue robe.
void priestess(cairo_t* cr, const Style& st) {
  rounded_rect(cr, -32, -56, 64, 110, 2);
  shape(cr, st, tone(st, hex(0x2a5a8a)), 1.0);
  for (int i = 0; i < 6; ++i) {
    cairo_arc(cr, -20 + (i % 3) * 20, -40 + (i / 3) * 26, 4, 0, 2 * M_PI);
    shape(cr, st, tone(st, dye::red, 0.9), 0.8);
  }
  pillar(cr, st, -42, -56, 66, 14, hex(0x1a1e30));
  pillar(cr, st, 42, -56, 66, 14, hex(0xe8e4da));
  // B on the dark pillar, J on the light one, drawn as letters are cut in stone.
  cairo_move_to(cr, -45, -28);
  cairo_line_to(cr, -45, -12);
  cairo_move_to(cr, -45, -28);
  cairo_curve_to(cr, -38, -28, -38, -20, -45, -20);
  cairo_curve_to(cr, -37, -20, -37, -12, -45, -12);
  set_rgb(cr, dye::white);
  cairo_set_line_width(cr, st.lw(1.6));
  cairo_stroke(cr);
  cairo_move_to(cr, 44, -28);
  cairo_line_to(cr, 44, -16);
  cairo_curve_to(cr, 44, -11, 38, -11, 38, -16);
  set_rgb(cr, dye::black);
  cairo_stroke(cr);
  Figure f = enthroned({0, 24}, 106, dye::blue, Wear::veil);
  f.mood = Mood::calm;
  f.long_hair = true;
  f.hand_l = Pt{-10, 20};
  f.hand_r = Pt{12, 18};
  const Body b = figure(cr, st, f);
  rounded_rect(cr, -12, 14, 24, 10, 4);
  shape(cr, st, dye::white, 1.0);
  cairo_arc(cr, b.head.x, b.head.y - b.head_r * 1.6, 4.5, 0, 2 * M_PI);
  shape(cr, st, pal::silver_light, 0.8);
  moon(cr, st, {b.head.x - 9, b.head.y - b.head_r * 1.6}, 4.5, -1);
  moon(cr, st, {b.head.x + 9, b.head.y - b.head_r * 1.6}, 4.5, 1);
  cairo_save(cr);
  cairo_translate(cr, 0, 56);
  cairo_rotate(cr, -M_PI / 2);
  crescent_path(cr, 0, 0, 12, 1, 0.5);
  cairo_restore(cr);
  shape(cr, st, pal::silver_light, 1.0);
}

// 4 The Empress: at ease on her cushions in the ripe wheat, the crown of twelve
// stars, the heart shield with the sign of Venus, the forest and the waterfall.
void empress(cairo_t* cr, const Style& st) {
  tree(cr, st, -44, 30, 70, dye::green);
  tree(cr, st, 46, 26, 64, dye::green);
  rounded_rect(cr, 22, -40, 8, 70, 3);
  shape(cr, st, st.water, 0.9);
  land(cr, st, 40, 2);
  rounded_rect(cr, -30, 14, 60, 26, 10);
  shape(cr, st, tone(st, dye::red, 0.8), 1.1);
  Figure f = enthroned({4, 18}, 100, dye::white, Wear::bare);
  f.mood = Mood::calm;
  f.long_hair = true;
  f.hand_l = Pt{-12, 8};
  f.hand_r = Pt{30, -20};
  const Body b = figure(cr, st, f);
  for (int i = 0; i < 5; ++i) {
    cairo_arc(cr, b.lap.x - 10 + (i % 3) * 10, b.lap.y + 6 + (i / 3) * 10 - (i % 2) * 3, 2.6, 0, 2 * M_PI);
    shape(cr, st, tone(st, dye::red, 0.9), 0.6);
  }
  for (int i = 0; i < 12; ++i) {
    const double a = M_PI * (1.0 + i / 11.0);
    const double x = b.head.x + std::cos(a) * 15, y = b.head.y - 2 + std::sin(a) * 15;
    star_path(cr, x, y, 3.2, 1.3, 6);
  }
  shape(cr, st, pal::gold_light, 0.5);
  staff(cr, st, {b.hand_r.x, b.hand_r.y - 10}, {b.hand_r.x, b.hand_r.y + 20}, 2.4);
  cairo_arc(cr, b.hand_r.x, b.hand_r.y - 12, 3.5, 0, 2 * M_PI);
  shape(cr, st, pal::gold, 0.8);
  grip(cr, st, b.hand_r, 0, b.fist);
  heart_path(cr, -36, 34, 26, 26);
  shape(cr, st, tone(st, dye::red, 0.9), 1.2);
  cairo_arc(cr, -36, 30, 4.5, 0, 2 * M_PI);
  cairo_move_to(cr, -36, 34.5);
  cairo_line_to(cr, -36, 43);
  cairo_move_to(cr, -40, 39);
  cairo_line_to(cr, -32, 39);
  set_rgb(cr, pal::gold_light);
  cairo_set_line_width(cr, st.lw(1.8));
  cairo_stroke(cr);
  for (int i = 0; i < 9; ++i) {
    const double x = -52 + i * 13;
    staff(cr, st, {x, 84}, {x + 2, 56}, 1.2);
    leaf_path(cr, x + 2, 52, 11, 3.2, -M_PI / 2);
    shape(cr, st, dye::yellow, 0.7);
  }
}

// 5 The Emperor: on the stone throne carved with rams' heads, the ankh sceptre
// and the orb, armour under the red robe, bare mountains and a thin river.
void emperor(cairo_t* cr, const Style& st) {
  mountains(cr, st, 40, {{-46, 50}, {44, 58}}, false);
  land(cr, st, 62, 0);
  throne(cr, st, {0, 20}, 110, dye::grey, 1.1);
  // A ram's head carved on each corner of the throne's back: the long face
  // and the horn curling round beside it.
  for (int sx = -1; sx <= 1; sx += 2) {
    const Pt h{sx * 26.0, -52};
    cairo_new_sub_path(cr);
    cairo_move_to(cr, h.x - 4, h.y - 5);
    cairo_curve_to(cr, h.x - 5, h.y + 2, h.x - 2.5, h.y + 9, h.x, h.y + 10);
    cairo_curve_to(cr, h.x + 2.5, h.y + 9, h.x + 5, h.y + 2, h.x + 4, h.y - 5);
    cairo_close_path(cr);
    shape(cr, st, dye::grey, 1.0);
    for (int k = -1; k <= 1; k += 2) {
      cairo_new_sub_path(cr);
      cairo_arc(cr, h.x + k * 6, h.y - 1, 4.2, 0, 2 * M_PI);
      shape(cr, st, mix(dye::grey, pal::white, 0.2), 1.0);
      cairo_new_sub_path(cr);
      cairo_arc(cr, h.x + k * 6, h.y - 1, 2, 0, 1.6 * M_PI);
      line(cr, st, 0.8);
    }
    for (int k = -1; k <= 1; k += 2) {
      cairo_arc(cr, h.x + k * 1.8, h.y, 0.8, 0, 2 * M_PI);
      set_rgb(cr, dye::black);
      cairo_fill(cr);
    }
  }
  Figure f = person({0, 20}, 104, 0, dye::red);
  f.pose = Pose::sit;
  f.wear = Wear::crown;
  f.beard = true;
  f.hand_r = Pt{26, -8};
  f.hand_l = Pt{-24, 0};
  const Body b = figure(cr, st, f);
  ankh(cr, st, {b.hand_r.x, b.hand_r.y - 18}, 42);
  grip(cr, st, b.hand_r, 0, b.fist);
  orb(cr, st, {b.hand_l.x, b.hand_l.y - 6}, 6);
  cairo_move_to(cr, -66, 80);
  cairo_curve_to(cr, -30, 74, 20, 84, 66, 76);
  set_rgb(cr, st.water);
  cairo_set_line_width(cr, st.lw(2.4));
  cairo_stroke(cr);
}

// 6 The Hierophant: between grey pillars, the triple crown, a hand raised in
// blessing, the staff of three crossbars, the crossed keys and two kneeling monks.
void hierophant(cairo_t* cr, const Style& st) {
  pillar(cr, st, -46, -56, 50, 12, dye::grey);
  pillar(cr, st, 46, -56, 50, 12, dye::grey);
  throne(cr, st, {0, 12}, 100, dye::grey, 0.9);
  Figure f = enthroned({0, 12}, 100, dye::red, Wear::mitre);
  f.mood = Mood::calm;
  f.hand_r = Pt{20, -34};
  f.hand_l = Pt{-22, -6};
  const Body b = figure(cr, st, f);
  // Two fingers raised in blessing.
  for (int i = 0; i < 2; ++i) {
    rounded_rect(cr, b.hand_r.x - 2.6 + i * 2.8, b.hand_r.y - 9, 2.6, 8, 1.3);
    shape(cr, st, st.skin, 0.7);
  }
  staff(cr, st, {b.hand_l.x, b.hand_l.y - 50}, {b.hand_l.x, b.hand_l.y + 36}, 2.4);
  for (int i = 0; i < 3; ++i) {
    const double y = b.hand_l.y - 46 + i * 7, w = 5 + i * 2.5;
    cairo_move_to(cr, b.hand_l.x - w, y);
    cairo_line_to(cr, b.hand_l.x + w, y);
  }
  line(cr, st, 2.6);
  grip(cr, st, b.hand_l, 0, 0.8);
  // The dais at his feet, and on it the two keys laid crossed, gold and silver,
  // each with its ring, shaft and bit.
  rounded_rect(cr, -34, 48, 68, 10, 2);
  shape(cr, st, mix(st.stone, dye::red, 0.35), 1.1);
  for (int s = -1; s <= 1; s += 2) {
    cairo_save(cr);
    cairo_translate(cr, 0, 46);
    cairo_rotate(cr, s * 1.05);
    const Rgb metal = s < 0 ? pal::gold : pal::silver;
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, -12, 4.2, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, 0, -12, 1.8, 2 * M_PI, 0);
    shape(cr, st, metal, 0.8);
    rounded_rect(cr, -1.3, -8, 2.6, 20, 1);
    shape(cr, st, metal, 0.7);
    rounded_rect(cr, 1, 6, 4, 5, 0.6);
    shape(cr, st, metal, 0.7);
    cairo_restore(cr);
  }
  // The two monks kneel on either side, turned to him, their shaven crowns bowed.
  for (int s = -1; s <= 1; s += 2) {
    Figure m = person({s * 38.0, 84}, 62, -s, s < 0 ? dye::red : dye::white);
    m.pose = Pose::kneel;
    m.gown = true;
    m.lean = 0.2;
    m.mood = Mood::calm;
    m.hand_l = Pt{s * 27.0, 54};
    m.hand_r = Pt{s * 26.0, 56};
    figure(cr, st, m);
  }
}

// 7 The Lovers: the angel in the cloud under the blazing sun, the man and the
// woman, the tree of knowledge with its serpent, the tree of flames, the mountain.
void lovers(cairo_t* cr, const Style& st) {
  sun(cr, st, {0, -70}, 11);
  mountains(cr, st, 62, {{0, 44}}, false);
  land(cr, st, 66, 0);
  tree(cr, st, 42, 66, 66, dye::green);
  serpent(cr, st, {{48, 40}, {38, 30}, {48, 22}, {38, 14}}, 3, dye::green);
  for (int i = 0; i < 3; i++) flame(cr, st, {-38.0 + (i - 1) * 9, 14.0 - (i % 2) * 6}, 12);
  staff(cr, st, {-40, 66}, {-40, 16}, 3.5);
  Figure a = person({0, -6}, 64, 0, dye::violet);
  a.wings = true;
  a.wing_color = dye::red;
  a.gown = true;
  a.mood = Mood::calm;
  a.hand_l = Pt{-16, -40};
  a.hand_r = Pt{16, -40};
  figure(cr, st, a);
  cloud(cr, st, {0, -14}, 70, 22);
  // The two stand apart, each with the near hand opened to the other: he turned
  // to her, she looking up to the angel.
  Figure w = person({26, 76}, 84, -1, {0.5, 0.5, 0.5});
  w.bare_skin = true;
  w.long_hair = true;
  w.look = 0;
  w.mood = Mood::calm;
  w.hand_l = Pt{8, 20};
  figure(cr, st, w);
  Figure m = person({-26, 76}, 88, 1, {0.5, 0.5, 0.5});
  m.bare_skin = true;
  m.mood = Mood::joy;
  m.hand_r = Pt{-8, 18};
  figure(cr, st, m);
}

// 8 The Chariot: the crowned charioteer under his canopy of stars, the walled
// city behind, the black and the white sphinx resting before him.
void chariot(cairo_t* cr, const Style& st) {
  castle(cr, st, -36, 4, 1.0);
  castle(cr, st, 38, 6, 0.8);
  cairo_move_to(cr, -40, -54);
  cairo_curve_to(cr, -20, -72, 20, -72, 40, -54);
  cairo_close_path(cr);
  shape(cr, st, tone(st, dye::blue), 1.1);
  stars(cr, st, {{-20, -60}, {0, -64}, {20, -60}}, 3.5);
  staff(cr, st, {-36, -54}, {-36, 16}, 2.6);
  staff(cr, st, {36, -54}, {36, 16}, 2.6);
  Figure f = person({0, 44}, 96, 0, dye::grey);
  f.wear = Wear::crown;
  f.hand_r = Pt{22, -10};
  f.hand_l = Pt{-20, -2};
  const Body b = figure(cr, st, f);
  staff(cr, st, {b.hand_r.x, b.hand_r.y - 22}, {b.hand_r.x, b.hand_r.y + 12}, 2.2);
  grip(cr, st, b.hand_r, 0, b.fist);
  for (int s = -1; s <= 1; s += 2) moon(cr, st, {s * 12.0, -20}, 4, s);
  // The square on his breastplate.
  rounded_rect(cr, b.chest.x - 4, b.chest.y - 2, 8, 8, 0.5);
  shape(cr, st, pal::gold_light, 0.8);
  rounded_rect(cr, -40, 8, 80, 34, 3);
  shape(cr, st, tone(st, dye::grey), 1.3);
  for (int s = -1; s <= 1; s += 2) {
    leaf_path(cr, s * 4, 22, 18, 4, s > 0 ? -0.2 : M_PI + 0.2);
    shape(cr, st, pal::gold, 0.7);
  }
  cairo_arc(cr, 0, 22, 4, 0, 2 * M_PI);
  shape(cr, st, dye::red, 0.8);
  for (int s = -1; s <= 1; s += 2) {
    cairo_arc(cr, s * 40, 44, 11, 0, 2 * M_PI);
    shape(cr, st, tone(st, dye::grey), 1.4);
    cairo_arc(cr, s * 40, 44, 3, 0, 2 * M_PI);
    shape(cr, st, pal::gold, 0.8);
  }
  beast(cr, st, {Kind::sphinx, {-26, 80}, 44, -1, Gait::lie, dye::black});
  beast(cr, st, {Kind::sphinx, {26, 80}, 44, 1, Gait::lie, dye::white});
}

// 9 Strength: the woman in white, crowned with flowers, closing the red lion's
// jaws with gentle hands, the lemniscate above her, the garland of roses.
void strength(cairo_t* cr, const Style& st) {
  mountains(cr, st, 54, {{30, 30}}, false);
  land(cr, st, 62, 0);
  lemniscate(cr, st, {-30, -72}, 12);
  Figure f = person({-32, 76}, 112, 1, dye::white);
  f.mood = Mood::calm;
  f.gown = true;
  f.wear = Wear::wreath;
  f.long_hair = true;
  f.lean = 0.22;
  f.hand_l = Pt{-2, 8};
  f.hand_r = Pt{0, 24};
  const Body b = figure(cr, st, f);
  beast(cr, st, {Kind::lion, {28, 78}, 62, -1, Gait::stand, hex(0xc8502e)});
  for (Pt h : {b.hand_l, b.hand_r}) {
    cairo_arc(cr, h.x, h.y, 3.8, 0, 2 * M_PI);
    shape(cr, st, st.skin, 1.0);
  }
  for (int i = 0; i < 5; ++i) flower(cr, st, {b.chest.x + 6 + i * 7.0, b.chest.y + 14 + i * 3.0}, 3.4, dye::red);
}

// 10 The Hermit: alone on the snowy peak in his grey cloak, the lantern with
// its six-pointed star held out, the tall staff.
void hermit(cairo_t* cr, const Style& st) {
  mountains(cr, st, 70, {{-40, 40}, {46, 52}}, true);
  polygon(cr, {{-66, 92}, {-66, 70}, {-20, 56}, {10, 50}, {40, 60}, {66, 72}, {66, 92}});
  shape(cr, st, hex(0xe6e9f2), 1.2);
  Figure f = person({10, 54}, 118, -1, dye::grey);
  f.mood = Mood::calm;
  f.gown = true;
  f.cloak = true;
  f.wear = Wear::hood;
  f.beard = true;
  f.lean = 0.1;
  f.hand_l = Pt{-26, -12};
  f.hand_r = Pt{22, -2};
  const Body b = figure(cr, st, f);
  lantern(cr, st, b.hand_l, 18);
  grip(cr, st, b.hand_l, 0, b.fist);
  staff(cr, st, {b.hand_r.x + 2, b.hand_r.y - 40}, {b.hand_r.x + 6, 56}, 3.2);
  grip(cr, st, b.hand_r, 0.04, b.fist);
}

// 11 The Wheel of Fortune: the wheel among the clouds with its signs, the
// sphinx with her sword on top, the serpent going down, the jackal-headed one
// rising, and the four living creatures in the corners.
void wheel(cairo_t* cr, const Style& st) {
  cloud(cr, st, {-20, 50}, 60, 22, 0.8);
  cloud(cr, st, {24, -40}, 60, 22, 0.8);
  const Pt c{0, 6};
  cairo_arc(cr, c.x, c.y, 40, 0, 2 * M_PI);
  shape(cr, st, tone(st, hex(0xd98a3a)), 1.6);
  cairo_arc(cr, c.x, c.y, 30, 0, 2 * M_PI);
  shape(cr, st, tone(st, dye::blue), 1.2);
  for (int i = 0; i < 8; ++i) {
    const double a = i * M_PI / 4;
    cairo_move_to(cr, c.x + std::cos(a) * 8, c.y + std::sin(a) * 8);
    cairo_line_to(cr, c.x + std::cos(a) * 30, c.y + std::sin(a) * 30);
    const double m = a + M_PI / 8;
    cairo_move_to(cr, c.x + std::cos(m) * 32, c.y + std::sin(m) * 32);
    cairo_line_to(cr, c.x + std::cos(m) * 38, c.y + std::sin(m) * 38);
  }
  line(cr, st, 1.6);
  cairo_arc(cr, c.x, c.y, 8, 0, 2 * M_PI);
  shape(cr, st, pal::gold, 1.0);
  beast(cr, st, {Kind::sphinx, {0, -32}, 34, 1, Gait::lie, dye::blue});
  symbol(cr, st, Suit::swords, {-8, -52}, 22);
  // The serpent going down the wheel's left side, head lowest, tongue out.
  serpent(cr, st, {{-40, -30}, {-50, -18}, {-42, -4}, {-52, 10}, {-44, 24}, {-50, 36}}, 3.6, dye::yellow);
  cairo_save(cr);
  cairo_translate(cr, -50, 38);
  cairo_rotate(cr, 0.5);
  cairo_new_sub_path(cr);
  cairo_move_to(cr, -4, -2);
  cairo_curve_to(cr, -4, 4, 4, 6, 5, 0);
  cairo_curve_to(cr, 4, -4, -2, -5, -4, -2);
  cairo_close_path(cr);
  shape(cr, st, tone(st, dye::yellow, 0.9), 0.9);
  cairo_move_to(cr, 2, 4);
  cairo_line_to(cr, 4, 9);
  cairo_move_to(cr, 4, 9);
  cairo_line_to(cr, 2, 11);
  cairo_move_to(cr, 4, 9);
  cairo_line_to(cr, 6, 11);
  set_rgb(cr, dye::red);
  cairo_set_line_width(cr, st.lw(0.8));
  cairo_stroke(cr);
  cairo_arc(cr, 1, 0, 0.9, 0, 2 * M_PI);
  set_rgb(cr, dye::black);
  cairo_fill(cr);
  cairo_restore(cr);
  Figure j = person({44, 54}, 50, -1, dye::red);
  j.angle = -0.4;
  j.hand_l = Pt{30, 24};
  const Body jb = figure(cr, st, j);
  // The jackal's head: a long muzzle and tall ears over the rising figure's face.
  const double r = jb.head_r;
  polygon(cr, {{jb.head.x + r * 0.6, jb.head.y - r * 0.2}, {jb.head.x - r * 1.9, jb.head.y + r * 0.5},
               {jb.head.x + r * 0.2, jb.head.y + r * 0.8}});
  shape(cr, st, tone(st, dye::black, 0.8), 0.8);
  for (int e = 0; e < 2; ++e) {
    const double x = jb.head.x + r * (0.1 + e * 0.6);
    polygon(cr, {{x - r * 0.35, jb.head.y - r * 0.6}, {x + r * 0.1, jb.head.y - r * 2.0}, {x + r * 0.4, jb.head.y - r * 0.5}});
    shape(cr, st, tone(st, dye::black, 0.8), 0.8);
  }
  creature(cr, st, 0, {-46, -70}, 12);
  creature(cr, st, 1, {46, -70}, 12);
  creature(cr, st, 3, {-46, 72}, 12);
  creature(cr, st, 2, {46, 72}, 12);
}

// 12 Justice: crowned on her stone throne between the pillars and the purple
// veil, the upright sword and the scales, the red robe, the white foot.
void justice(cairo_t* cr, const Style& st) {
  pillar(cr, st, -46, -56, 56, 12, dye::grey);
  pillar(cr, st, 46, -56, 56, 12, dye::grey);
  rounded_rect(cr, -38, -56, 76, 108, 2);
  shape(cr, st, tone(st, dye::violet), 1.0);
  throne(cr, st, {0, 16}, 100, dye::grey);
  Figure f = enthroned({0, 16}, 102, dye::red, Wear::crown);
  f.mood = Mood::calm;
  f.long_hair = true;
  f.hand_r = Pt{24, -10};
  f.hand_l = Pt{-22, -4};
  const Body b = figure(cr, st, f);
  sword_up(cr, st, b.hand_r, 58);
  grip(cr, st, b.hand_r, 0, b.fist);
  scales(cr, st, {b.hand_l.x, b.hand_l.y + 4}, 22);
  grip(cr, st, b.hand_l, 0, b.fist);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 8, 44, 4, M_PI, 2 * M_PI);
  cairo_close_path(cr);
  shape(cr, st, dye::white, 0.8);
  land(cr, st, 70, 0, tone(st, dye::grey, 0.5));
}

// 13 The Hanged Man: hung by one foot from the living tau cross, the free leg
// crossed behind in a four, the arms folded behind his back, the halo.
void hanged(cairo_t* cr, const Style& st) {
  land(cr, st, 76, 0);
  staff(cr, st, {-34, 78}, {-34, -62}, 8);
  staff(cr, st, {34, 78}, {34, -62}, 8);
  staff(cr, st, {-40, -62}, {40, -62}, 8);
  for (int i = 0; i < 6; ++i) {
    leaf_path(cr, -30 + i * 12, -66, 8, 3, -M_PI / 2 + (i % 2 ? 0.6 : -0.6));
    shape(cr, st, tone(st, dye::green, 0.9), 0.6);
  }
  cairo_move_to(cr, 0, -58);
  cairo_line_to(cr, 0, -50);
  line(cr, st, 1.6);
  Figure f = person({0, -50}, 112, 0, dye::blue);
  f.mood = Mood::calm;
  f.angle = M_PI;
  f.wear = Wear::halo;
  // Turned upside down, the figure's left is the card's right.
  f.hand_l = Pt{9, 0};
  f.hand_r = Pt{-9, 0};
  f.cross_leg = true;
  const Body b = figure(cr, st, f);
  glow(cr, b.head.x, b.head.y, 18, pal::gold_light, 0.5);
}

// 14 Death: the skeleton in black armour on the white horse, the black banner
// with the white rose, the people before him, the sun rising between two towers
// beyond the river.
void death(cairo_t* cr, const Style& st) {
  tower(cr, st, -48, -4, 30, 12, st.stone);
  tower(cr, st, -18, -4, 30, 12, st.stone);
  sun(cr, st, {-33, 18}, 9);
  land(cr, st, 30, 0, st.far);
  cairo_move_to(cr, -66, 40);
  cairo_curve_to(cr, -30, 36, 10, 44, 66, 38);
  set_rgb(cr, st.water);
  cairo_set_line_width(cr, st.lw(4));
  cairo_stroke(cr);
  land(cr, st, 56, -2);
  // A smaller horse on the right, so the people before it have the card's left
  // half: the fallen king full length in front, the bishop kneeling, the maiden
  // turned away, the child looking up.
  const Pt seat = beast(cr, st, {Kind::horse, {30, 74}, 52, -1, Gait::walk, dye::white});
  Figure r = person(seat, 58, -1, dye::black);
  r.pose = Pose::ride;
  r.wear = Wear::helmet;
  r.hand_r = Pt{seat.x + 16, seat.y - 28};
  r.hand_l = Pt{seat.x - 14, seat.y - 2};
  const Body b = figure(cr, st, r);
  for (int s = -1; s <= 1; s += 2) {
    cairo_arc(cr, b.head.x + s * 1.6, b.head.y + 0.5, 1.2, 0, 2 * M_PI);
    set_rgb(cr, dye::black);
    cairo_fill(cr);
  }
  banner(cr, st, {b.hand_r.x, b.hand_r.y - 26}, 60, 24, dye::black, 1);
  flower(cr, st, {b.hand_r.x + 11, b.hand_r.y - 17}, 4.5, dye::white);
  grip(cr, st, b.hand_r, 0, b.fist);
  Figure bishop = person({-6, 74}, 48, 1, dye::white);
  bishop.pose = Pose::kneel;
  bishop.wear = Wear::mitre;
  bishop.gown = true;
  bishop.mood = Mood::calm;
  bishop.hand_l = Pt{2, 50};
  bishop.hand_r = Pt{2, 50};
  figure(cr, st, bishop);
  Figure m = person({-32, 72}, 44, -1, hex(0xe8b0c0));
  m.pose = Pose::kneel;
  m.gown = true;
  m.wear = Wear::wreath;
  m.mood = Mood::grief;
  figure(cr, st, m);
  Figure child = person({-52, 74}, 30, 1, dye::yellow);
  child.hand_r = Pt{-44, 56};
  figure(cr, st, child);
  Figure k = person({-2, 86}, 50, 0, hex(0xc9a24a));
  k.angle = -M_PI / 2;
  figure(cr, st, k);
  cairo_save(cr);
  cairo_translate(cr, -56, 86);
  cairo_rotate(cr, -0.5);
  crown(cr, st, {0, 0}, 9);
  cairo_restore(cr);
}

// 15 Temperance: the winged angel in white, the triangle in the square on the
// breast, water poured between the two cups, a foot in the pool, irises, and
// the path to a crown of light between the mountains.
void temperance(cairo_t* cr, const Style& st) {
  mountains(cr, st, 44, {{-50, 34}, {-22, 28}}, false);
  glow(cr, -36, 8, 20, pal::gold_light, 0.8);
  crown(cr, st, {-36, 12}, 12);
  land(cr, st, 56, 0);
  cairo_move_to(cr, -40, 84);
  cairo_curve_to(cr, -60, 70, -30, 60, -36, 44);
  set_rgb(cr, pal::gold_light, 0.75);
  cairo_set_line_width(cr, st.lw(2.4));
  cairo_stroke(cr);
  for (int i = 0; i < 2; ++i) {
    staff(cr, st, {48.0 + i * 9, 72}, {48.0 + i * 9, 50}, 1.2);
    flower(cr, st, {48.0 + i * 9, 48}, 5, dye::violet);
  }
  pool(cr, st, {30, 79}, 30, 9);
  Figure f = person({4, 76}, 128, 0, dye::white);
  f.gown = true;
  f.wings = true;
  f.wing_color = dye::red;
  f.wear = Wear::halo;
  f.long_hair = true;
  f.mood = Mood::calm;
  f.hand_l = Pt{-24, -6};
  f.hand_r = Pt{22, 22};
  const Body b = figure(cr, st, f);
  // One bare foot on the bank, the other in the water, under the hem.
  for (int s = -1; s <= 1; s += 2) {
    cairo_save(cr);
    cairo_translate(cr, b.feet.x + s * 9, b.feet.y + (s > 0 ? 2 : 0));
    cairo_scale(cr, 6, 2.8);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    shape(cr, st, st.skin, 0.9);
  }
  cairo_move_to(cr, b.feet.x + 2, b.feet.y + 3.5);
  cairo_curve_to(cr, b.feet.x + 8, b.feet.y + 6, b.feet.x + 14, b.feet.y + 6, b.feet.x + 20, b.feet.y + 3.5);
  set_rgb(cr, pal::gold_light, 0.8);
  cairo_set_line_width(cr, st.lw(0.8));
  cairo_stroke(cr);
  polygon(cr, {{b.chest.x, b.chest.y - 5}, {b.chest.x + 5, b.chest.y + 4}, {b.chest.x - 5, b.chest.y + 4}});
  line(cr, st, 1.0);
  rounded_rect(cr, b.chest.x - 7, b.chest.y - 7, 14, 14, 1);
  line(cr, st, 0.9);
  // The high cup tipped over the low one, the water falling from lip to mouth.
  const Pt low = cup_in_hand(cr, st, b.hand_r, 24, b.fist, 0);
  const double tilt = 1.0;
  const Pt high_c{b.hand_l.x + std::sin(tilt) * 6, b.hand_l.y - std::cos(tilt) * 6};
  symbol(cr, st, Suit::cups, high_c, 24, tilt);
  const Pt lip{high_c.x + std::sin(tilt) * 12 + std::cos(tilt) * 6, high_c.y - std::cos(tilt) * 12 + std::sin(tilt) * 6};
  grip(cr, st, b.hand_l, tilt, b.fist);
  cairo_move_to(cr, lip.x, lip.y);
  cairo_curve_to(cr, lip.x + 12, lip.y - 2, low.x - 4, low.y - 18, low.x, low.y);
  set_rgb(cr, hex(0x9fd0f5));
  cairo_set_line_width(cr, st.lw(3));
  cairo_stroke(cr);
}

// 16 The Devil: the horned one with bat wings on his block, the inverted
// pentagram on his brow, a hand raised, the torch held down, and the chained
// couple with their small horns and tails.
void devil(cairo_t* cr, const Style& st) {
  for (int s = -1; s <= 1; s += 2) {
    cairo_save(cr);
    cairo_translate(cr, 0, -10);
    cairo_scale(cr, s, 1);
    cairo_move_to(cr, 8, -22);
    cairo_curve_to(cr, 26, -50, 50, -54, 60, -40);
    cairo_curve_to(cr, 52, -34, 52, -24, 54, -16);
    cairo_curve_to(cr, 46, -18, 42, -12, 42, -4);
    cairo_curve_to(cr, 36, -8, 30, -6, 26, 2);
    cairo_curve_to(cr, 22, -6, 16, -8, 10, -4);
    cairo_close_path(cr);
    cairo_restore(cr);
    shape(cr, st, tone(st, hex(0x4a2a48)), 1.2);
  }
  rounded_rect(cr, -22, 22, 44, 26, 2);
  shape(cr, st, tone(st, dye::grey), 1.2);
  Figure f = person({0, 20}, 96, 0, hex(0x6a4a3a));
  f.pose = Pose::sit;
  f.wear = Wear::horns;
  f.hand_r = Pt{24, -52};
  f.hand_l = Pt{-24, 4};
  const Body b = figure(cr, st, f);
  staff(cr, st, {b.hand_l.x, b.hand_l.y - 8}, {b.hand_l.x - 4, b.hand_l.y + 22}, 2.6);
  flame(cr, st, {b.hand_l.x - 4, b.hand_l.y + 22}, -10);
  grip(cr, st, b.hand_l, -0.13, b.fist);
  cairo_new_sub_path(cr);
  for (int i = 0; i <= 5; ++i) {
    const double a = M_PI / 2 + i * 4 * M_PI / 5;
    const double x = b.head.x + std::cos(a) * 7, y = b.head.y - 15 + std::sin(a) * 7;
    if (i == 0)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
  }
  set_rgb(cr, pal::gold_light);
  cairo_set_line_width(cr, st.lw(1.4));
  cairo_stroke(cr);
  for (int s = -1; s <= 1; s += 2) {
    Figure c = person({s * 34.0, 84}, 64, -s, {0.5, 0.5, 0.5});
    c.bare_skin = true;
    c.wear = Wear::horns;
    c.mood = Mood::grief;
    const Body cb = figure(cr, st, c);
    tube(cr, st, {{s * 30.0, 56}, {s * 24.0, 58}, {s * 22.0, 50}}, 1.8, st.skin, 0.8);
    chain(cr, st, {s * 10.0, 36}, {cb.head.x, cb.head.y + 6}, 3);
  }
  land(cr, st, 84, 0, tone(st, dye::black, 0.6));
}

// 17 The Tower: on its rocky peak, struck by lightning, the crown knocked
// off, flames at the windows, two people falling and the tongues of fire.
void tower_card(cairo_t* cr, const Style& st) {
  polygon(cr, {{-50, 92}, {-38, 62}, {-16, 54}, {18, 54}, {36, 62}, {50, 92}});
  shape(cr, st, st.stone, 1.2);
  tower(cr, st, 0, -40, 58, 36, hex(0xaab0c2));
  for (auto [x, y] : {std::pair{-8.0, -10.0}, {8.0, 16.0}}) flame(cr, st, {x, y}, 14);
  cairo_save(cr);
  cairo_translate(cr, 26, -54);
  cairo_rotate(cr, 0.7);
  crown(cr, st, {0, 0}, 20);
  cairo_restore(cr);
  glow(cr, -20, -60, 34, pal::white, 0.5);
  polygon(cr, {{-52, -88}, {-38, -88}, {-30, -70}, {-20, -72}, {-6, -44}, {-28, -62}, {-36, -58}, {-46, -80}});
  shape(cr, st, hex(0xfff1b8), 0.9);
  // One crowned and one plain, falling head first on either side.
  Figure a = person({-28, -34}, 54, 0, dye::red);
  a.angle = M_PI + 0.4;
  a.wear = Wear::crown;
  a.mood = Mood::alarm;
  a.hand_l = Pt{-58, -4};
  a.hand_r = Pt{-34, 24};
  figure(cr, st, a);
  Figure c = person({28, -20}, 54, 0, dye::blue);
  c.angle = M_PI - 0.4;
  c.mood = Mood::alarm;
  c.hand_l = Pt{36, 38};
  c.hand_r = Pt{58, 10};
  figure(cr, st, c);
  // The twenty-two drops of fire, ten on one side and twelve on the other.
  for (int i = 0; i < 22; ++i) {
    const int side = i < 10 ? -1 : 1, k = i < 10 ? i : i - 10, n = i < 10 ? 10 : 12;
    const double y = -70 + 140.0 * k / (n - 1);
    flame(cr, st, {side * (50.0 + (k % 2) * 6), y + 4}, 6);
  }
}

// 18 The Star: the great eight-pointed star and the seven small ones, the
// naked woman with a knee on the land and a foot in the pool, pouring from
// two jugs, and the bird on the tree behind.
void star_card(cairo_t* cr, const Style& st) {
  glow(cr, 0, -56, 40, pal::gold_light, 0.5);
  star_path(cr, 0, -56, 24, 8, 8);
  shape(cr, st, pal::gold, 1.0);
  for (int i = 0; i < 7; ++i) {
    const double a = M_PI * (1.0 + i / 6.0);
    star_path(cr, std::cos(a) * 46, -40 + std::sin(a) * 36, 5, 2, 8);
  }
  shape(cr, st, pal::gold_light, 0.6);
  mountains(cr, st, 40, {{-30, 20}}, false);
  tree(cr, st, -46, 44, 50, dye::green);
  bird(cr, st, {-46, 6}, 12, true, 1, dye::red);
  land(cr, st, 44, 0);
  pool(cr, st, {30, 70}, 38, 13);
  Figure f = person({-6, 72}, 112, 1, {0.5, 0.5, 0.5});
  f.mood = Mood::calm;
  f.pose = Pose::kneel;
  f.bare_skin = true;
  f.long_hair = true;
  f.lean = 0.15;
  f.hand_r = Pt{28, 36};
  f.hand_l = Pt{-26, 44};
  const Body b = figure(cr, st, f);
  jug(cr, st, b.hand_r, 14, 1.9);
  jug(cr, st, b.hand_l, 14, -1.9);
  cairo_move_to(cr, b.hand_r.x + 5, b.hand_r.y + 4);
  cairo_curve_to(cr, b.hand_r.x + 8, b.hand_r.y + 12, b.hand_r.x + 6, b.hand_r.y + 22, b.hand_r.x + 4, 68);
  for (int i = 0; i < 5; ++i) {
    cairo_move_to(cr, b.hand_l.x - 5, b.hand_l.y + 4);
    cairo_line_to(cr, b.hand_l.x - 16 + i * 5, 80);
  }
  set_rgb(cr, hex(0x9fd0f5));
  cairo_set_line_width(cr, st.lw(2));
  cairo_stroke(cr);
}

// 19 The Moon: the moon's face within its full disc, the falling drops, the
// dog and the wolf baying, the crayfish from the pool, the two towers and the
// path to the mountains.
void moon_card(cairo_t* cr, const Style& st) {
  const Pt c{0, -50};
  glow(cr, c.x, c.y, 46, pal::white, 0.45);
  rays(cr, st.pen, c.x, c.y, 26, 33, 24, 1.0);
  cairo_arc(cr, c.x, c.y, 24, 0, 2 * M_PI);
  shape(cr, st, hex(0xdde6f4), 1.4);
  crescent_path(cr, c.x - 3, c.y, 20, -1, 0.5);
  shape(cr, st, pal::gold, 1.0);
  // The moon's face, eyes closed and mouth still, turned to the crescent.
  for (int e = 0; e < 2; ++e) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, c.x + 2 + e * 10, c.y - 5, 3.4, 0.15 * M_PI, 0.85 * M_PI);
  }
  cairo_move_to(cr, c.x + 7, c.y - 3);
  cairo_curve_to(cr, c.x + 8.5, c.y + 1, c.x + 8.5, c.y + 2, c.x + 6.5, c.y + 3);
  cairo_move_to(cr, c.x + 3, c.y + 8);
  cairo_curve_to(cr, c.x + 6, c.y + 9.5, c.x + 9, c.y + 9.5, c.x + 12, c.y + 8);
  set_rgb(cr, hex(0x2a3a6a));
  cairo_set_line_width(cr, st.lw(1.2));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  for (int i = 0; i < 6; ++i) flame(cr, st, {-25.0 + i * 10, -12.0 + (i % 2) * 6}, -6);
  mountains(cr, st, 30, {{0, 24}}, false);
  tower(cr, st, -46, -6, 40, 16, st.stone);
  tower(cr, st, 46, -6, 40, 16, st.stone);
  land(cr, st, 38, 0);
  cairo_move_to(cr, 0, 68);
  cairo_curve_to(cr, -14, 54, 14, 44, 0, 30);
  set_rgb(cr, pal::gold_light, 0.8);
  cairo_set_line_width(cr, st.lw(2));
  cairo_stroke(cr);
  beast(cr, st, {Kind::dog, {-32, 60}, 34, 1, Gait::howl, dye::white});
  beast(cr, st, {Kind::wolf, {32, 60}, 36, -1, Gait::howl, dye::grey});
  pool(cr, st, {0, 78}, 46, 14);

  cairo_save(cr);
  cairo_translate(cr, 0, 72);
  cairo_scale(cr, 0.6, 1);
  cairo_arc(cr, 0, 0, 7, 0, 2 * M_PI);
  cairo_restore(cr);
  shape(cr, st, tone(st, dye::red, 0.9), 1.0);
  for (int s = -1; s <= 1; s += 2) {
    tube(cr, st, {{s * 3.0, 68}, {s * 7.0, 62}, {s * 5.0, 58}}, 2.2, tone(st, dye::red, 0.9), 0.8);
  }
}

// 20 The Sun: the great sun with a face, straight and wavy rays, the naked
// child on the white horse with the red banner, the wall and the sunflowers.
void sun_card(cairo_t* cr, const Style& st) {
  sunburst(cr, st.pen, 0, -56, 21, 17, 24);
  // The sun's calm, smiling face.
  for (int s = -1; s <= 1; s += 2) {
    cairo_arc(cr, s * 7.5, -59, 3.2, 0.15 * M_PI, 0.85 * M_PI);
    line(cr, st, 1.0);
  }
  cairo_arc(cr, 0, -53, 7, 0.25 * M_PI, 0.75 * M_PI);
  line(cr, st, 1.1);
  // The wall, its courses of stone, and the four sunflowers looking over it.
  for (int i = 0; i < 4; ++i) {
    const double x = -48 + i * 32, top = -12.0 + (i % 2) * 6;
    staff(cr, st, {x, 14}, {x, top}, 1.8);
    leaf_path(cr, x + 1, top + 12, 9, 3, -0.4);
    shape(cr, st, tone(st, dye::green, 0.9), 0.7);
    star_path(cr, x, top - 2, 9, 6, 14);
    shape(cr, st, dye::yellow, 0.8);
    cairo_arc(cr, x, top - 2, 4.2, 0, 2 * M_PI);
    shape(cr, st, tone(st, pal::wood, 0.9), 0.7);
  }
  rounded_rect(cr, -66, 12, 132, 26, 1);
  shape(cr, st, st.stone, 1.2);
  for (int row = 0; row < 2; ++row) {
    cairo_move_to(cr, -66, 20.5 + row * 9);
    cairo_line_to(cr, 66, 20.5 + row * 9);
    for (double x = -60 + row * 8; x < 66; x += 16) {
      cairo_move_to(cr, x, 12 + row * 8.5 + (row ? 0 : 0));
      cairo_line_to(cr, x, 20.5 + row * 9);
    }
  }
  line(cr, st, 0.6);
  land(cr, st, 38, 0);
  // The child rides bareback, arms flung wide, the great red banner streaming
  // behind; a horse no larger than the card lets it be seen whole.
  const Pt seat = beast(cr, st, {Kind::horse, {2, 86}, 58, 1, Gait::walk, dye::white});
  Figure c = person(seat, 72, 0, {0.5, 0.5, 0.5});
  c.pose = Pose::ride;
  c.bare_skin = true;
  c.wear = Wear::wreath;
  c.mood = Mood::joy;
  c.hand_l = Pt{seat.x - 24, seat.y - 38};
  c.hand_r = Pt{seat.x + 26, seat.y - 40};
  const Body b = figure(cr, st, c);
  const Pt top{b.hand_l.x - 4, b.hand_l.y - 26};
  staff(cr, st, top, {b.hand_l.x + 3, b.hand_l.y + 24}, 2.2);
  cairo_new_sub_path(cr);
  cairo_move_to(cr, top.x, top.y);
  cairo_curve_to(cr, top.x - 14, top.y - 6, top.x - 26, top.y + 6, top.x - 40, top.y + 2);
  cairo_curve_to(cr, top.x - 34, top.y + 14, top.x - 36, top.y + 24, top.x - 30, top.y + 34);
  cairo_curve_to(cr, top.x - 20, top.y + 26, top.x - 10, top.y + 34, top.x + 1, top.y + 26);
  cairo_close_path(cr);
  shape(cr, st, tone(st, dye::red, 0.9), 1.0);
  grip(cr, st, b.hand_l, 0.26, b.fist);
}

// 21 Judgement: the angel in the clouds with the trumpet and its banner of the
// red cross, the naked figures rising from their coffins on the water, arms
// raised, the snowy mountains.
void judgement(cairo_t* cr, const Style& st) {
  mountains(cr, st, 40, {{-40, 30}, {40, 34}}, true);
  sea(cr, st, 46, -66, 66, 2, 92);
  Figure a = person({-6, -16}, 74, 0, dye::blue);
  a.wings = true;
  a.gown = true;
  a.wear = Wear::halo;
  a.hand_l = Pt{6, -42};
  a.hand_r = Pt{18, -38};
  figure(cr, st, a);
  cloud(cr, st, {-6, -22}, 80, 22);
  polygon(cr, {{0, -44}, {40, -22}, {44, -28}, {44, -10}, {38, -16}, {0, -40}});
  shape(cr, st, pal::gold, 1.0);
  rounded_rect(cr, 16, -30, 16, 14, 1);
  shape(cr, st, dye::white, 0.9);
  cairo_move_to(cr, 24, -29);
  cairo_line_to(cr, 24, -17);
  cairo_move_to(cr, 17, -23);
  cairo_line_to(cr, 31, -23);
  set_rgb(cr, dye::red);
  cairo_set_line_width(cr, st.lw(2));
  cairo_stroke(cr);
  for (int i = 0; i < 3; ++i) {
    const double x = -36 + i * 36;
    Figure f = person({0, 0}, 80, 0, {0.5, 0.5, 0.5});
    // A man, a child and a woman.
    f.at = {x, 70};
    f.h = i == 1 ? 40 : 56;
    f.bare_skin = true;
    f.long_hair = i == 2;
    f.mood = Mood::joy;
    // Standing in the open coffin: the near side hides the body below the waist.
    f.at = {x, 84};
    f.hand_l = Pt{x - 14, i == 1 ? 46.0 : 32.0};
    f.hand_r = Pt{x + 14, i == 1 ? 46.0 : 32.0};
    rounded_rect(cr, x - 16, 58, 32, 6, 1.5);
    shape(cr, st, mix(tone(st, pal::wood), st.line, 0.3), 1.0);
    figure(cr, st, f);
    rounded_rect(cr, x - 15, 62, 30, 26, 2);
    shape(cr, st, tone(st, pal::wood), 1.1);
  }
}

// 22 The World: the dancer in her violet sash inside the laurel wreath tied
// with red ribbons, a wand in each hand, and the four living creatures.
void world(cairo_t* cr, const Style& st) {
  cairo_save(cr);
  cairo_scale(cr, 0.66, 1);
  for (int i = 0; i < 30; ++i) {
    const double t = 2 * M_PI * i / 30;
    leaf_path(cr, std::cos(t) * 56, std::sin(t) * 60, 12, 4, t + M_PI / 2 + 0.6);
  }
  cairo_restore(cr);
  shape(cr, st, tone(st, dye::green, 0.9), 0.8);
  for (int s = -1; s <= 1; s += 2) {
    lemniscate_path(cr, 0, s * 60, 9, 4);
    shape(cr, st, dye::red, 0.9);
  }
  Figure f = person({2, 42}, 92, 1, {0.5, 0.5, 0.5});
  f.mood = Mood::joy;
  f.pose = Pose::walk;
  f.bare_skin = true;
  f.long_hair = true;
  f.hand_l = Pt{-18, -24};
  f.hand_r = Pt{20, 0};
  const Body b = figure(cr, st, f);
  cairo_move_to(cr, b.chest.x - 10, b.chest.y - 8);
  cairo_curve_to(cr, b.chest.x + 14, b.chest.y + 6, b.chest.x - 14, b.chest.y + 26, b.chest.x + 12, b.chest.y + 44);
  set_rgb(cr, tone(st, dye::violet, 0.95));
  cairo_set_line_width(cr, st.lw(5));
  cairo_stroke(cr);
  staff(cr, st, {b.hand_l.x, b.hand_l.y - 12}, {b.hand_l.x, b.hand_l.y + 12}, 2.4);
  staff(cr, st, {b.hand_r.x, b.hand_r.y - 12}, {b.hand_r.x, b.hand_r.y + 12}, 2.4);
  grip(cr, st, b.hand_l, 0, b.fist);
  grip(cr, st, b.hand_r, 0, b.fist);
  creature(cr, st, 0, {-46, -70}, 12);
  creature(cr, st, 1, {46, -70}, 12);
  creature(cr, st, 3, {-46, 72}, 12);
  creature(cr, st, 2, {46, 72}, 12);
}

constexpr Scene kScenes[22] = {fool,   magician,  priestess, empress,   emperor, hierophant, lovers, chariot,
                               strength, hermit, wheel,     justice,   hanged,  death,      temperance, devil,
                               tower_card, star_card, moon_card, sun_card, judgement, world};

}  // namespace

Sky major_sky(int key) {
  switch (key) {
    // The cards whose texts stand in daylight: the Fool's and the Sun's bright
    // sun, the Empress's garden, the Lovers' noon, the yellow skies of the
    // Magician, the Emperor, the Chariot and Strength, the open air of the
    // Wheel, Temperance, Judgement and the World.
    case 1: case 2: case 4: case 5: case 7: case 8: case 9: case 11: case 15: case 20: case 21: case 22:
      return Sky::day;
    // Death's sun rising between the towers and the Star's first light.
    case 14: case 18: return Sky::dawn;
    default: return Sky::night;
  }
}

void draw_major_emblem(cairo_t* cr, int key, const Pen& pen) {
  cairo_save(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  kScenes[key - 1](cr, major_sky(key) == Sky::night ? night_style(pen) : day_style(pen));
  cairo_restore(cr);
}

}  // namespace art
