// The ace and the pips of cups as their scenes, each with exactly as many
// cups as its number.
#include <cmath>

#include "scenes.h"

namespace art {

namespace {

const Suit C = Suit::cups;

void cup(cairo_t* cr, const Style& st, Pt at, double h = 22, double angle = 0) { symbol(cr, st, C, at, h, angle); }

}  // namespace

void cups_scene(cairo_t* cr, const Style& st, int rank) {
  switch (rank) {
    case 1: {  // From a cloud a hand offers the overflowing chalice; five streams into the lily pond; the dove.
      pool(cr, st, {0, 72}, 56, 16);
      for (int i = 0; i < 3; ++i) flower(cr, st, {-34.0 + i * 30, 72.0 + (i % 2) * 4}, 4, dye::white);
      const Pt h = hand_from_cloud(cr, st, {-44, 30}, 1, {0, 22});
      // The cup stands in the hand, the fingers round its stem; its five streams
      // brim over the lip and fall to the pond.
      const Pt mouth = cup_in_hand(cr, st, h, 54, 1.35);
      const double rim = 54 * 0.31;
      for (int i = 0; i < 5; ++i) {
        const double t = (i - 2) / 2.0;
        const Pt a{mouth.x + t * rim, mouth.y + std::fabs(t) * 2};
        cairo_move_to(cr, a.x, a.y);
        cairo_curve_to(cr, a.x + t * 18, a.y - 4, a.x + t * 26, a.y + 30, -36 + i * 18, 66);
      }
      set_rgb(cr, hex(0x6f9fc4));
      cairo_set_line_width(cr, st.lw(1.8));
      cairo_stroke(cr);
      bird(cr, st, {2, -72}, 26, false, 1, dye::white);
      cairo_arc(cr, 2, -60, 3.4, 0, 2 * M_PI);
      shape(cr, st, dye::white, 0.8);
      break;
    }
    case 2: {  // Two young people exchange cups beneath a winged lion's head over the staff of Hermes.
      land(cr, st, 74, 0);
      staff(cr, st, {0, -20}, {0, -70}, 2.2);
      serpent(cr, st, {{-5, -26}, {5, -34}, {-5, -42}, {5, -50}}, 2, dye::green);
      for (int s = -1; s <= 1; s += 2) {
        leaf_path(cr, s * 4, -70, 20, 5, s > 0 ? -0.4 : M_PI + 0.4);
        shape(cr, st, dye::white, 0.8);
      }
      cairo_arc(cr, 0, -72, 7, 0, 2 * M_PI);
      shape(cr, st, tone(st, hex(0xc2702a), 0.9), 1.0);
      Figure a = person({-28, 84}, 114, 1, dye::ochre);
      a.mood = Mood::joy;
      a.gown = true;
      a.long_hair = true;
      a.wear = Wear::wreath;
      a.hand_r = Pt{-9, 2};
      const Body ab = figure(cr, st, a);
      Figure b = person({28, 84}, 118, -1, dye::red);
      b.mood = Mood::joy;
      b.hand_l = Pt{9, 0};
      b.wear = Wear::wreath;
      const Body bb = figure(cr, st, b);
      cup_in_hand(cr, st, ab.hand_r, 24, ab.fist);
      cup_in_hand(cr, st, bb.hand_l, 24, bb.fist);
      break;
    }
    case 3: {  // Three women raise their cups high in a dance, garlands in their hair, the harvest at their feet.
      land(cr, st, 74, 0, tone(st, dye::green, 0.5));
      const Rgb robes[3] = {dye::red, dye::white, dye::ochre};
      for (int i = 0; i < 3; ++i) {
        const double x = -36.0 + i * 36;
        Figure f = person({x, i == 1 ? 74.0 : 80.0}, 110, i == 1 ? 0 : (i == 0 ? 1 : -1), robes[i]);
        f.gown = true;
        f.long_hair = true;
        f.wear = Wear::wreath;
        f.mood = Mood::joy;
        // Each raises her own cup in her own fist, the three held apart.
        const double up_x = i == 0 ? x + 2 : i == 1 ? x + 4 : x - 2;
        if (i == 2) {
          f.hand_l = Pt{up_x, -44};
          f.hand_r = Pt{x + 12, 10};
        } else {
          f.hand_r = Pt{up_x, i == 1 ? -52.0 : -44.0};
          f.hand_l = Pt{x - 12, 10};
        }
        const Body b = figure(cr, st, f);
        cup_in_hand(cr, st, i == 2 ? b.hand_l : b.hand_r, 22, b.fist);
      }
      for (int i = 0; i < 5; ++i) {
        cairo_arc(cr, -40 + i * 20, 84, 5, 0, 2 * M_PI);
        shape(cr, st, i % 2 ? hex(0xc8502e) : dye::ochre, 0.9);
      }
      break;
    }
    case 4: {  // Under a tree he sits, arms crossed, before three cups; a hand from a cloud holds out a fourth.
      land(cr, st, 64, 0, tone(st, dye::green, 0.5));
      tree(cr, st, -34, 60, 110, dye::green);
      Figure f = person({-26, 56}, 92, 0, dye::blue);
      f.mood = Mood::calm;
      f.pose = Pose::sit;
      f.hand_l = Pt{-16, 34};
      f.hand_r = Pt{-36, 34};
      figure(cr, st, f);
      cup(cr, st, {4, 72}, 22);
      cup(cr, st, {24, 78}, 22);
      cup(cr, st, {44, 72}, 22);
      const Pt h = hand_from_cloud(cr, st, {38, -36}, -1, {20, -16});
      cup_in_hand(cr, st, h, 24, 0.8);
      break;
    }
    case 5: {  // A cloaked figure bows over three spilt cups, two still standing; a bridge across the river to a house.
      land(cr, st, 6, 0, st.far);
      castle(cr, st, 40, 4, 0.7);
      sea(cr, st, 14, -66, 66, 1, 40);
      cairo_new_sub_path(cr);
      cairo_arc(cr, 30, 40, 20, M_PI, 2 * M_PI);
      line(cr, st, 4);
      land(cr, st, 48, 0);
      // Seen from behind in his black cloak, head bowed over the spilt cups.
      Figure f = person({-6, 84}, 118, 0, hex(0x2a2420));
      f.gown = true;
      f.cloak = true;
      f.from_behind = true;
      f.wear = Wear::hood;
      f.lean = 0.12;
      f.angle = -0.1;
      figure(cr, st, f);
      cup(cr, st, {-46, 80}, 20, -1.6);
      cup(cr, st, {-30, 84}, 20, 1.7);
      cup(cr, st, {-50, 64}, 20, -1.9);
      cup(cr, st, {24, 72}, 22);
      cup(cr, st, {44, 76}, 22);
      break;
    }
    case 6: {  // In a sunny courtyard a child offers a cup of white flowers to a smaller one.
      sun(cr, st, {40, -66}, 10);
      castle(cr, st, -34, -6, 1.2);
      land(cr, st, 60, 0);
      Figure a = person({-14, 84}, 88, 1, dye::red);
      a.mood = Mood::joy;
      a.wear = Wear::hood;
      a.hand_r = Pt{4, 24};
      a.lean = 0.15;
      const Body ab = figure(cr, st, a);
      Figure b = person({22, 84}, 66, -1, dye::ochre);
      b.mood = Mood::joy;
      b.gown = true;
      b.long_hair = true;
      figure(cr, st, b);
      cup(cr, st, {ab.hand_r.x + 2, ab.hand_r.y - 8}, 20);
      flower(cr, st, {ab.hand_r.x + 2, ab.hand_r.y - 22}, 4, dye::white);
      for (int i = 0; i < 5; ++i) {
        const double x = -54.0 + i * 27, y = i % 2 ? 70 : 64;
        cup(cr, st, {x, y}, 18);
        flower(cr, st, {x, y - 12}, 3.4, dye::white);
      }
      break;
    }
    case 7: {  // Before seven cups floating in the clouds, each with a vision, a figure stands in shadow.
      for (int i = 0; i < 7; ++i) {
        const double x = -40.0 + (i % 4) * 27 + (i >= 4 ? 13 : 0), y = i < 4 ? -52.0 : -12.0;
        cloud(cr, st, {x, y + 10}, 26, 10, 0.9);
        cup(cr, st, {x, y}, 22);
      }
      // The visions: castle, jewels, laurel, dragon, snake, shrouded figure, face.
      castle(cr, st, -40, -62, 0.3);
      star_path(cr, -13, -66, 3.2, 1.4, 4);
      shape(cr, st, hex(0xe7bd55), 0.6);
      wreath(cr, st, {14, -66}, 4, 0.8);
      flame(cr, st, {41, -62}, 8);
      serpent(cr, st, {{-31, -26}, {-25, -30}, {-29, -34}}, 1.6, dye::green);
      cairo_arc(cr, -0, -28, 3.5, 0, 2 * M_PI);
      shape(cr, st, dye::white, 0.8);
      cairo_arc(cr, 27, -28, 3.5, 0, 2 * M_PI);
      shape(cr, st, st.skin, 0.8);
      // The dreamer stands in shadow with his back to us, a hand raised to the visions.
      Figure f = person({-4, 90}, 88, 0, hex(0x2a2420));
      f.from_behind = true;
      f.hand_r = Pt{18, 2};
      figure(cr, st, f);
      break;
    }
    case 8: {  // Under a waning moon a cloaked figure walks from eight stacked cups towards the mountains.
      night_wash(cr, 20, 0.7);
      moon(cr, st, {18, -64}, 11, -1);
      mountains(cr, st, 20, {{-10, 40}, {34, 56}, {60, 34}}, false);
      land(cr, st, 24, 0);
      // The river along the foot of the hills and the path up to them.
      cairo_move_to(cr, -66, 36);
      cairo_curve_to(cr, -30, 30, 10, 40, 66, 30);
      set_rgb(cr, st.water);
      cairo_set_line_width(cr, st.lw(3.5));
      cairo_stroke(cr);
      cairo_move_to(cr, 8, 88);
      cairo_curve_to(cr, 30, 70, 14, 50, 30, 24);
      set_rgb(cr, mix(st.land, pal::white, 0.35));
      cairo_set_line_width(cr, st.lw(5));
      cairo_stroke(cr);
      // His back to us, going away up the path with his staff.
      Figure f = person({27, 48}, 66, 0, dye::red);
      f.pose = Pose::walk;
      f.from_behind = true;
      f.cloak = true;
      f.wear = Wear::hood;
      f.lean = 0.08;
      f.hand_r = Pt{38, 22};
      const Body b = figure(cr, st, f);
      staff(cr, st, {b.hand_r.x + 1, b.hand_r.y - 14}, {b.hand_r.x + 4, 50}, 2.2);
      grip(cr, st, b.hand_r, 0.05, b.fist);
      // Five cups below and three above them, a gap where the ninth would be.
      for (int i = 0; i < 5; ++i) cup(cr, st, {-54.0 + i * 13, 80}, 20);
      for (int i = 0; i < 3; ++i) cup(cr, st, {-54.0 + i * 13 + (i == 2 ? 13 : 0), 60}, 20);
      break;
    }
    case 9: {  // A contented man sits arms folded before the curved table lined with nine golden cups.
      land(cr, st, 70, 0);
      cairo_new_sub_path(cr);
      cairo_arc(cr, 0, 24, 58, M_PI * 1.08, M_PI * 1.92);
      cairo_arc_negative(cr, 0, 24, 46, M_PI * 1.92, M_PI * 1.08);
      cairo_close_path(cr);
      shape(cr, st, tone(st, dye::blue, 0.8), 1.1);
      for (int i = 0; i < 9; ++i) {
        const double a = M_PI * (1.12 + 0.76 * i / 8.0);
        cup(cr, st, {std::cos(a) * 62, 24 + std::sin(a) * 62 - 4}, 17);
      }
      rounded_rect(cr, -20, 62, 40, 12, 2);
      shape(cr, st, tone(st, hex(0x9a6433), 0.8), 1.0);
      Figure f = person({0, 62}, 112, 0, dye::red);
      f.mood = Mood::joy;
      f.pose = Pose::sit;
      f.wear = Wear::cap;
      f.hand_l = Pt{12, 36};
      f.hand_r = Pt{-12, 36};
      figure(cr, st, f);
      break;
    }
    default: {  // A rainbow of ten cups over a couple with arms raised and two children dancing; a home beyond.
      for (int i = 0; i < 4; ++i) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 20, 70 - i * 5, M_PI, 2 * M_PI);
        set_rgb(cr, i == 0 ? hex(0xd9677a) : i == 1 ? hex(0xe8b43a) : i == 2 ? hex(0x5f9a48) : hex(0x5d8fd6), 0.75);
        cairo_set_line_width(cr, st.lw(4));
        cairo_stroke(cr);
      }
      for (int i = 0; i < 10; ++i) {
        const double a = M_PI * (1.06 + 0.88 * i / 9.0);
        cup(cr, st, {std::cos(a) * 54, 20 + std::sin(a) * 54}, 16);
      }
      land(cr, st, 56, 0);
      castle(cr, st, 40, 56, 0.6);
      Figure m = person({-18, 86}, 100, 0, dye::red);
      m.mood = Mood::joy;
      m.hand_r = Pt{-4, 2};
      m.hand_l = Pt{-34, 2};
      figure(cr, st, m);
      Figure w = person({4, 86}, 96, 0, dye::blue);
      w.mood = Mood::joy;
      w.gown = true;
      w.long_hair = true;
      w.hand_r = Pt{20, 4};
      figure(cr, st, w);
      for (int i = 0; i < 2; ++i) {
        Figure c = person({30.0 + i * 18, 88}, 46, 0, i ? dye::ochre : dye::violet);
        c.mood = Mood::joy;
        c.pose = Pose::walk;
        c.facing = 1;
        c.hand_l = Pt{24.0 + i * 18, 62};
        c.hand_r = Pt{38.0 + i * 18, 62};
        figure(cr, st, c);
      }
      break;
    }
  }
}

}  // namespace art
