// The ace and the pips of wands as their scenes, each with exactly as many
// staffs as its number, held or planted as the scene has them.
#include <cmath>

#include "scenes.h"

namespace art {

namespace {

const Suit W = Suit::wands;

void garland(cairo_t* cr, const Style& st, Pt a, Pt b) {
  cairo_move_to(cr, a.x, a.y);
  cairo_curve_to(cr, a.x + (b.x - a.x) * 0.3, a.y + 12, a.x + (b.x - a.x) * 0.7, b.y + 12, b.x, b.y);
  set_rgb(cr, tone(st, dye::green, 0.9));
  cairo_set_line_width(cr, st.lw(3.2));
  cairo_stroke(cr);
  for (int i = 1; i < 4; ++i) {
    const double t = i / 4.0;
    flower(cr, st, {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t + 9 * std::sin(t * M_PI)}, 3, dye::red);
  }
}

}  // namespace

void wands_scene(cairo_t* cr, const Style& st, int rank) {
  switch (rank) {
    case 1: {  // A hand from a cloud grips a staff putting out green leaves; a castle on the hill.
      land(cr, st, 64, 4);
      castle(cr, st, 34, 62, 0.8);
      const Pt h = hand_from_cloud(cr, st, {-44, -20}, 1, {-8, -10});
      symbol(cr, st, W, {h.x, h.y - 4}, 120, 0.12);
      grip(cr, st, {h.x - 0.5, h.y + 2}, 0.12);
      break;
    }
    case 2: {  // On his battlements a man holds a small globe, one staff in his grip, one on the wall.
      sea(cr, st, 36, -66, 66, 2, 60);
      land(cr, st, 52, 4, tone(st, dye::green, 0.5));
      rod(cr, st, W, {-40, 78}, {-40, -50});
      // His back to us, he looks out over land and sea from the battlements,
      // the globe on one hand and a staff gripped in the other.
      Figure f = person({8, 62}, 110, 0, dye::red);
      f.from_behind = true;
      f.cloak = true;
      f.hand_l = Pt{-16, 8};
      f.hand_r = Pt{30, -6};
      f.wear = Wear::cap;
      const Body b = figure(cr, st, f);
      rod_in_hand(cr, st, W, b.hand_r, {b.hand_r.x, 76}, {b.hand_r.x + 2, -56}, b.fist);
      cairo_arc(cr, b.hand_l.x, b.hand_l.y - 8, 7, 0, 2 * M_PI);
      shape(cr, st, tone(st, dye::blue, 0.8), 1.0);
      cairo_move_to(cr, b.hand_l.x - 6, b.hand_l.y - 8);
      cairo_curve_to(cr, b.hand_l.x - 2, b.hand_l.y - 11, b.hand_l.x + 2, b.hand_l.y - 5, b.hand_l.x + 6, b.hand_l.y - 8);
      set_rgb(cr, tone(st, dye::green, 0.9));
      cairo_set_line_width(cr, st.lw(1.4));
      cairo_stroke(cr);
      grip(cr, st, {b.hand_l.x, b.hand_l.y - 1}, M_PI / 2, b.fist * 0.9);
      rounded_rect(cr, -66, 54, 132, 40, 1);
      shape(cr, st, st.stone, 1.2);
      for (int i = 0; i < 6; ++i) {
        rounded_rect(cr, -62 + i * 22, 46, 14, 10, 1);
        shape(cr, st, st.stone, 1.0);
      }
      break;
    }
    case 3: {  // From the cliff top he watches ships on a golden sea, three staffs planted round him.
      Style gold = st;
      gold.water = hex(0xe9c46a);
      sea(cr, gold, 30, -66, 66, 1.5);
      boat(cr, st, {-30, 36}, 20, true);
      boat(cr, st, {26, 44}, 16, true);
      polygon(cr, {{-66, 92}, {-66, 58}, {40, 60}, {50, 92}});
      shape(cr, st, st.land, 1.2);
      rod(cr, st, W, {-44, 70}, {-44, -40});
      rod(cr, st, W, {40, 74}, {40, -36});
      // His back to us, looking out to sea, a hand on the third staff.
      Figure f = person({0, 72}, 110, 0, dye::red);
      f.cloak = true;
      f.from_behind = true;
      f.hand_r = Pt{16, 2};
      const Body b = figure(cr, st, f);
      rod_in_hand(cr, st, W, b.hand_r, {b.hand_r.x + 2, 74}, {b.hand_r.x, -50}, b.fist);
      break;
    }
    case 4: {  // Garlands between four staffs; people dance with bouquets beyond; a castle behind.
      land(cr, st, 40, 0);
      castle(cr, st, 0, 40, 1.2);
      for (int i = 0; i < 2; ++i) {
        Figure f = person({-18.0 + i * 36, 62}, 62, 0, i ? dye::blue : dye::red);
        f.mood = Mood::joy;
        f.gown = i == 0;
        f.long_hair = i == 0;
        f.hand_l = Pt{-30.0 + i * 36, 20};
        f.hand_r = Pt{-6.0 + i * 36, 20};
        const Body b = figure(cr, st, f);
        flower(cr, st, b.hand_l, 4, dye::red);
        flower(cr, st, b.hand_r, 4, dye::ochre);
      }
      for (int i = 0; i < 4; ++i) {
        const double x = i < 2 ? -44.0 + i * 88 : -30.0 + (i - 2) * 60;
        const double base = i < 2 ? 84 : 70;
        rod(cr, st, W, {x, base}, {x, base - (i < 2 ? 122 : 96)});
      }
      garland(cr, st, {-44, -30}, {44, -30});
      break;
    }
    case 5: {  // Five young men swing staffs at one another.
      land(cr, st, 72, 0);
      const Rgb robes[5] = {dye::red, dye::blue, dye::ochre, dye::green, hex(0x7a58b0)};
      const double xs[5] = {-40, -14, 14, 40, 0};
      const double ys[5] = {62, 58, 58, 62, 82};
      for (int i = 0; i < 5; ++i) {
        const int face = i % 2 ? -1 : 1;
        const double h = i == 4 ? 80 : 72;
        Figure f = person({xs[i], ys[i]}, h, face, robes[i]);
        f.pose = Pose::stride;
        f.mood = i % 2 ? Mood::alarm : Mood::joy;
        // Both fists on his own staff, swung up over his head at a slant.
        const double a = face * (0.55 + 0.12 * (i % 3));
        const Pt dir{std::sin(a), -std::cos(a)};
        const Pt c{xs[i] + face * h * 0.2, ys[i] - h * 0.78};
        f.hand_l = Pt{c.x - dir.x * h * 0.09, c.y - dir.y * h * 0.09};
        f.hand_r = Pt{c.x + dir.x * h * 0.09, c.y + dir.y * h * 0.09};
        const Body b = figure(cr, st, f);
        rod(cr, st, W, {c.x - dir.x * 22, c.y - dir.y * 22}, {c.x + dir.x * 38, c.y + dir.y * 38}, 0.55);
        grip(cr, st, b.hand_l, a, b.fist);
        grip(cr, st, b.hand_r, a, b.fist);
      }
      break;
    }
    case 6: {  // Crowned with laurel, the rider parades through the cheering crowd, a wreathed staff high.
      land(cr, st, 72, 0);
      for (int i = 0; i < 5; ++i) {
        const double x = -50.0 + i * 25;
        rod(cr, st, W, {x, 86}, {x + (i - 2) * 3.0, -24});
      }
      const Pt seat = beast(cr, st, {Kind::horse, {4, 76}, 66, 1, Gait::walk, hex(0xf0ece2)});
      Figure r = person(seat, 70, 1, dye::red);
      r.mood = Mood::joy;
      r.pose = Pose::ride;
      r.wear = Wear::wreath;
      r.hand_r = Pt{seat.x + 16, seat.y - 40};
      r.hand_l = Pt{seat.x + 12, seat.y - 4};
      const Body b = figure(cr, st, r);
      rod(cr, st, W, {b.hand_r.x, b.hand_r.y + 20}, {b.hand_r.x + 4, b.hand_r.y - 60});
      wreath(cr, st, {b.hand_r.x + 3.5, b.hand_r.y - 52}, 6, 0.8);
      crowd(cr, st, -64, 64, 84, 26, 7, dye::blue);
      break;
    }
    case 7: {  // On a ridge one man fends off six staffs thrusting up from below.
      polygon(cr, {{-66, 92}, {-66, 44}, {-20, 30}, {20, 34}, {66, 50}, {66, 92}});
      shape(cr, st, st.land, 1.2);
      for (int i = 0; i < 6; ++i) {
        const double x = -54.0 + i * 21;
        rod(cr, st, W, {x, 94}, {x * 0.55 + 4, 10});
      }
      Figure f = person({-4, 34}, 104, 1, dye::green);
      f.pose = Pose::stride;
      f.hand_l = Pt{0, -38};
      f.hand_r = Pt{22, -40};
      const Body b = figure(cr, st, f);
      rod(cr, st, W, {b.hand_l.x - 30, b.hand_l.y + 24}, {b.hand_r.x + 26, b.hand_r.y - 20});
      break;
    }
    case 8: {  // Eight staffs fly through clear air over open country.
      land(cr, st, 62, 4, tone(st, dye::green, 0.5));
      cairo_move_to(cr, -66, 74);
      cairo_curve_to(cr, -20, 70, 20, 80, 66, 72);
      set_rgb(cr, st.water);
      cairo_set_line_width(cr, st.lw(3));
      cairo_stroke(cr);
      castle(cr, st, 40, 62, 0.6);
      // Parallel in flight, slanting down to the right, open sky between each
      // and the next and staggered along their path, a streak of speed behind each.
      const Pt d{0.8, 0.6};
      for (int i = 0; i < 8; ++i) {
        const double k = (i - 3.5) * 9.5, run = ((i * 5) % 3 - 1) * 9.0;
        const Pt c{-2 - 0.6 * k + d.x * run, -6 + 0.8 * k + d.y * run};
        rod(cr, st, W, {c.x - d.x * 26, c.y - d.y * 26}, {c.x + d.x * 26, c.y + d.y * 26}, 0.6);
        cairo_move_to(cr, c.x - d.x * 30, c.y - d.y * 30);
        cairo_line_to(cr, c.x - d.x * 42, c.y - d.y * 42);
      }
      set_rgb(cr, st.line, 0.45);
      cairo_set_line_width(cr, st.lw(0.7));
      cairo_stroke(cr);
      break;
    }
    case 9: {  // Bandaged and wary, he leans on his staff; eight more stand behind like a fence.
      land(cr, st, 70, 0);
      for (int i = 0; i < 8; ++i) {
        const double x = -54.0 + i * 15.4;
        rod(cr, st, W, {x, 74}, {x, -56});
      }
      Figure f = person({0, 80}, 118, -1, dye::red);
      f.wear = Wear::bandage;
      f.hand_l = Pt{-20, -8};
      f.hand_r = Pt{-14, 2};
      const Body b = figure(cr, st, f);
      rod(cr, st, W, {b.hand_l.x, 84}, {b.hand_l.x, -60});
      break;
    }
    default: {  // Bent under ten heavy staffs, a man trudges towards a far town.
      land(cr, st, 70, 0);
      castle(cr, st, 44, 52, 0.8);
      Figure f = person({-22, 82}, 106, 1, dye::ochre);
      f.pose = Pose::walk;
      f.lean = 0.32;
      f.mood = Mood::grief;
      f.hand_l = Pt{8, 6};
      f.hand_r = Pt{14, -8};
      const Body b = figure(cr, st, f);
      // The bundle hugged in front of him, gathered in his arms and fanning out
      // above his bowed head, each staff its own.
      for (int i = 0; i < 10; ++i) {
        const double t = (i - 4.5) / 4.5;
        // Staggered along their length, so the leaves do not gather in one tuft.
        const double slide = ((i * 7) % 4) * 5.0;
        const Pt mid{16 + t * 6 + 0.3 * slide, -4 + std::fabs(t) * 2 - 0.95 * slide};
        const Pt dir{0.3 + t * 0.2, -0.95};
        rod(cr, st, W, {mid.x - dir.x * 40, mid.y - dir.y * 40}, {mid.x + dir.x * 64, mid.y + dir.y * 64}, 0.55);
      }
      grip(cr, st, b.hand_l, 0.25, b.fist);
      grip(cr, st, b.hand_r, 0.3, b.fist);
      break;
    }
  }
}

}  // namespace art
