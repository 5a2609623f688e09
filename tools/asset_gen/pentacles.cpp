// The ace and the pips of pentacles as their scenes, each with exactly as many
// coins as its number.
#include <cmath>

#include "scenes.h"

namespace art {

namespace {

const Suit P = Suit::pentacles;

void coin(cairo_t* cr, const Style& st, Pt at, double d = 20) { symbol(cr, st, P, at, d); }

}  // namespace

void pentacles_scene(cairo_t* cr, const Style& st, int rank) {
  switch (rank) {
    case 1: {  // A hand from the clouds offers the golden coin over a garden and its arch of roses.
      mountains(cr, st, 50, {{0, 20}}, false);
      land(cr, st, 56, 0, tone(st, dye::green, 0.55));
      cairo_new_sub_path(cr);
      cairo_arc(cr, 0, 56, 22, M_PI, 2 * M_PI);
      set_rgb(cr, tone(st, dye::green, 0.9));
      cairo_set_line_width(cr, st.lw(5));
      cairo_stroke(cr);
      for (int i = 0; i < 5; ++i) {
        const double a = M_PI * (1.1 + 0.2 * i);
        flower(cr, st, {std::cos(a) * 22, 56 + std::sin(a) * 22}, 3.4, dye::red);
      }
      // The coin lies on the open hand, the thumb over its rim.
      const Pt h = hand_from_cloud(cr, st, {-42, -22}, 1, {0, 2});
      coin_in_hand(cr, st, h, 52, 1.3);
      break;
    }
    case 2: {  // On the shore a young man dances, two coins aloft on a looped ribbon; ships on high waves.
      sea(cr, st, 10, -66, 66, 6, 50);
      boat(cr, st, {-36, 12}, 22, true);
      boat(cr, st, {34, 20}, 20, true, -1);
      land(cr, st, 56, 0);
      Figure f = person({0, 84}, 110, 0, dye::red);
      f.pose = Pose::walk;
      f.facing = 1;
      f.wear = Wear::cap;
      f.mood = Mood::joy;
      f.hand_l = Pt{-24, 6};
      f.hand_r = Pt{24, 22};
      const Body b = figure(cr, st, f);
      // The ribbon loops round both coins, each coin held up on its hand.
      const Pt cl{b.hand_l.x, b.hand_l.y - 10}, cr_{b.hand_r.x, b.hand_r.y - 10};
      cairo_save(cr);
      cairo_translate(cr, (cl.x + cr_.x) / 2, (cl.y + cr_.y) / 2);
      cairo_rotate(cr, std::atan2(cr_.y - cl.y, cr_.x - cl.x));
      lemniscate_path(cr, 0, 0, std::hypot(cr_.x - cl.x, cr_.y - cl.y) * 0.62, 14);
      cairo_restore(cr);
      set_rgb(cr, tone(st, dye::green, 0.95));
      cairo_set_line_width(cr, st.lw(2.2));
      cairo_stroke(cr);
      coin_in_hand(cr, st, b.hand_l, 24, b.fist, 1);
      coin_in_hand(cr, st, b.hand_r, 24, b.fist, -1);
      break;
    }
    case 3: {  // In the half-built cathedral a mason on his bench talks with a monk and a noble with the plans.
      rounded_rect(cr, -58, -70, 116, 150, 2);
      shape(cr, st, st.stone, 1.2);
      arch(cr, st, 0, -48, 80, 34, hex(0xefe2c0));
      coin(cr, st, {0, -58}, 16);
      coin(cr, st, {-16, -38}, 16);
      coin(cr, st, {16, -38}, 16);
      rounded_rect(cr, -12, 20, 24, 6, 1);
      shape(cr, st, tone(st, hex(0x9a6433), 0.8), 1.0);
      Figure m = person({0, 20}, 64, 0, dye::blue);
      m.pose = Pose::kneel;
      m.facing = 1;
      m.hand_r = Pt{14, -30};
      figure(cr, st, m);
      Figure monk = person({-34, 84}, 80, 1, dye::grey);
      monk.gown = true;
      monk.wear = Wear::hood;
      figure(cr, st, monk);
      Figure n = person({34, 84}, 82, -1, dye::red);
      n.mood = Mood::calm;
      n.hand_l = Pt{14, 40};
      n.wear = Wear::cap;
      const Body nb = figure(cr, st, n);
      rounded_rect(cr, nb.hand_l.x - 10, nb.hand_l.y - 6, 14, 12, 1);
      shape(cr, st, hex(0xfbf1d6), 0.9);
      break;
    }
    case 4: {  // Crowned, he guards his coins: one on his crown, one clutched at his chest, two under his feet.
      land(cr, st, 34, 0, st.far);
      castle(cr, st, -42, 34, 1.0);
      castle(cr, st, 42, 34, 0.9);
      land(cr, st, 60, 0);
      rounded_rect(cr, -22, 22, 44, 34, 2);
      shape(cr, st, st.stone, 1.1);
      Figure f = person({0, 30}, 112, 0, dye::red);
      f.pose = Pose::sit;
      f.cloak = true;
      f.wear = Wear::crown;
      f.hand_l = Pt{-13, 14};
      f.hand_r = Pt{13, 14};
      const Body b = figure(cr, st, f);
      // The coin rests on the crown's points, clear of his face.
      coin(cr, st, {b.head.x, b.head.y - b.head_r * 2.0 - 7}, 15);
      // Both arms closed round the one at his chest, a hand on either rim.
      coin(cr, st, {0, 14}, 26);
      grip(cr, st, b.hand_l, 0.15, b.fist);
      grip(cr, st, b.hand_r, -0.15, b.fist);
      coin(cr, st, {b.feet.x - 13, b.feet.y + 11}, 22);
      coin(cr, st, {b.feet.x + 13, b.feet.y + 11}, 22);
      break;
    }
    case 5: {  // Snow falls; two ragged figures, one on crutches, limp past the lit church window.
      rounded_rect(cr, -40, -76, 80, 110, 2);
      shape(cr, st, st.stone, 1.2);
      arch(cr, st, 0, -66, 24, 30, hex(0xf2d27a));
      coin(cr, st, {0, -46}, 18);
      coin(cr, st, {-15, -22}, 16);
      coin(cr, st, {15, -22}, 16);
      coin(cr, st, {-15, 4}, 16);
      coin(cr, st, {15, 4}, 16);
      land(cr, st, 60, 0, hex(0xf4f1ea));
      Figure a = person({-22, 84}, 84, 1, dye::grey);
      a.mood = Mood::grief;
      a.pose = Pose::walk;
      a.lean = 0.2;
      a.wear = Wear::bandage;
      a.hand_l = Pt{-38, 20};
      a.hand_r = Pt{-8, 24};
      const Body ab = figure(cr, st, a);
      staff(cr, st, ab.hand_l, {ab.hand_l.x - 4, 86}, 2.4);
      staff(cr, st, ab.hand_r, {ab.hand_r.x + 4, 86}, 2.4);
      Figure c = person({26, 84}, 90, 1, hex(0x7a6a5a));
      c.mood = Mood::grief;
      c.pose = Pose::walk;
      c.cloak = true;
      c.wear = Wear::hood;
      c.lean = 0.25;
      figure(cr, st, c);
      rainfall(cr, st, -60, -80, 60, 80, 40);
      break;
    }
    case 6: {  // A merchant with a pair of scales drops coins into the hands of two kneeling figures.
      land(cr, st, 70, 0);
      coin(cr, st, {-34, -64}, 18);
      coin(cr, st, {-12, -70}, 18);
      coin(cr, st, {12, -70}, 18);
      coin(cr, st, {34, -64}, 18);
      Figure m = person({4, 80}, 118, 0, dye::red);
      m.gown = true;
      m.wear = Wear::cap;
      m.mood = Mood::calm;
      m.hand_l = Pt{-24, 4};
      m.hand_r = Pt{28, -22};
      const Body b = figure(cr, st, m);
      // The scales hang from the fist that holds them up.
      scales(cr, st, {b.hand_r.x, b.hand_r.y + 6}, 22);
      grip(cr, st, b.hand_r, 0, b.fist);
      // A coin held out on his fingers over the beggar who has just caught one
      // in cupped hands; the other reaches up, still waiting.
      for (int s = -1; s <= 1; s += 2) {
        Figure k = person({s * 44.0, 86}, 66, -s, dye::grey);
        k.pose = Pose::kneel;
        k.cloak = true;
        k.mood = s < 0 ? Mood::joy : Mood::grief;
        k.hand_l = Pt{s < 0 ? -27.0 : 32.0, s < 0 ? 42.0 : 34.0};
        k.hand_r = Pt{s < 0 ? -25.0 : 34.0, s < 0 ? 44.0 : 36.0};
        figure(cr, st, k);
      }
      coin_in_hand(cr, st, b.hand_l, 12, b.fist, 1);
      coin(cr, st, {-26, 37}, 12);
      break;
    }
    case 7: {  // Leaning on his hoe, the farmer looks at the coins ripening on a green bush.
      land(cr, st, 74, 0, tone(st, dye::green, 0.5));
      for (int i = 0; i < 5; ++i) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, 22 + (i - 2) * 12, 20 + (i % 2) * 14, 20, 0, 2 * M_PI);
      }
      shape(cr, st, tone(st, dye::green, 0.85), 1.1);
      const Pt pts[7] = {{10, -6}, {34, -6}, {0, 18}, {22, 14}, {44, 18}, {12, 42}, {34, 42}};
      for (Pt p : pts) coin(cr, st, p, 18);
      Figure f = person({-34, 84}, 108, 1, dye::blue);
      f.mood = Mood::calm;
      f.lean = 0.1;
      f.hand_l = Pt{-18, -2};
      f.hand_r = Pt{-14, 4};
      const Body b = figure(cr, st, f);
      staff(cr, st, {b.hand_l.x + 2, b.hand_l.y - 6}, {b.hand_l.x + 10, 86}, 2.4);
      polygon(cr, {{b.hand_l.x + 6, 82}, {b.hand_l.x + 20, 80}, {b.hand_l.x + 16, 88}});
      shape(cr, st, hex(0x9aa2ae), 0.9);
      break;
    }
    case 8: {  // Alone at his bench a craftsman chisels a coin, six finished ones hanging beside him.
      land(cr, st, 74, 0);
      staff(cr, st, {-50, 80}, {-50, -70}, 4);
      const double ys[6] = {-60, -38, -16, 6, 28, 50};
      for (double y : ys) coin(cr, st, {-38, y}, 19);
      coin(cr, st, {-24, 84}, 16);
      Figure f = person({24, 44}, 96, -1, dye::red);
      f.mood = Mood::calm;
      f.pose = Pose::sit;
      f.lean = 0.2;
      f.hand_l = Pt{-8, 48};
      f.hand_r = Pt{-4, 40};
      figure(cr, st, f);
      rounded_rect(cr, -20, 58, 40, 7, 2);
      shape(cr, st, tone(st, hex(0x9a6433), 0.85), 1.0);
      coin(cr, st, {-8, 50}, 18);
      break;
    }
    case 9: {  // Among heavy vines an elegant woman strolls in her garden, a hooded falcon on her glove.
      land(cr, st, 70, 0, tone(st, dye::green, 0.5));
      // The vines the coins hang among.
      for (int s = -1; s <= 1; s += 2) {
        cairo_move_to(cr, s * 44, 72);
        cairo_curve_to(cr, s * 60, 20, s * 30, -20, s * 46, -76);
        set_rgb(cr, tone(st, dye::green, 0.9));
        cairo_set_line_width(cr, st.lw(3));
        cairo_stroke(cr);
        for (int k = 0; k < 6; ++k) {
          leaf_path(cr, s * 46, 60 - k * 24, 12, 4.5, s > 0 ? -0.3 - (k % 2) * 2.4 : M_PI + 0.3 + (k % 2) * 2.4);
          shape(cr, st, tone(st, dye::green, 0.85), 0.7);
        }
      }
      for (int i = 0; i < 9; ++i) {
        const double x = i < 5 ? 36 + (i % 2) * 16 : -52 + (i % 2) * 16, y = i < 5 ? -52 + i * 22 : -36 + (i - 5) * 24;
        coin(cr, st, {x, y}, 19);
      }
      Figure f = person({-6, 84}, 124, 0, dye::ochre);
      f.mood = Mood::calm;
      f.gown = true;
      f.long_hair = true;
      f.wear = Wear::veil;
      f.hand_r = Pt{14, -12};
      const Body b = figure(cr, st, f);
      bird(cr, st, {b.hand_r.x + 2, b.hand_r.y - 7}, 16, true, 1, hex(0x7a5a3a));
      break;
    }
    default: {  // Under the arch, an old man with his dogs, a couple and a child; ten coins as the Tree of Life.
      rounded_rect(cr, -62, -84, 124, 40, 2);
      shape(cr, st, st.stone, 1.2);
      const Pt t[10] = {{0, -72}, {-22, -58}, {22, -58}, {0, -46}, {-22, -34}, {22, -34}, {0, -22}, {-22, -10}, {22, -10}, {0, 2}};
      for (Pt p : t) coin(cr, st, {p.x, p.y + 6}, 16);
      land(cr, st, 76, 0);
      Figure o = person({-42, 64}, 90, 1, dye::red);
      o.mood = Mood::calm;
      o.pose = Pose::sit;
      o.gown = true;
      o.cloak = true;
      figure(cr, st, o);
      beast(cr, st, {Kind::dog, {-22, 88}, 22, 1, Gait::stand, hex(0xf4f1e8)});
      beast(cr, st, {Kind::dog, {-52, 90}, 20, 1, Gait::stand, hex(0xb8a890)});
      Figure m = person({26, 86}, 92, -1, dye::blue);
      m.mood = Mood::joy;
      figure(cr, st, m);
      Figure w = person({44, 86}, 86, -1, dye::red);
      w.mood = Mood::joy;
      w.gown = true;
      w.long_hair = true;
      figure(cr, st, w);
      Figure c = person({8, 88}, 48, 1, dye::ochre);
      c.mood = Mood::joy;
      figure(cr, st, c);
      break;
    }
  }
}

}  // namespace art
