// The ace and the pips of swords as their scenes, each with exactly as many
// swords as its number.
#include <cmath>

#include "scenes.h"

namespace art {

namespace {

const Suit S = Suit::swords;

void upright(cairo_t* cr, const Style& st, double x, double ground, double h) {
  rod(cr, st, S, {x, ground}, {x, ground - h});
}

}  // namespace

void swords_scene(cairo_t* cr, const Style& st, int rank) {
  switch (rank) {
    case 1: {  // A hand grips the upright sword crowned with a wreath, high above jagged mountains.
      mountains(cr, st, 86, {{-40, 36}, {-8, 28}, {30, 40}}, true);
      const Pt h = hand_from_cloud(cr, st, {-40, 30}, 1, {0, 26});
      rod(cr, st, S, {h.x, h.y + 20}, {h.x, -80});
      grip(cr, st, {h.x, h.y + 4}, 0);
      wreath(cr, st, {0, -60}, 12, 0.8);
      crown(cr, st, {0, -72}, 18);
      break;
    }
    case 2: {  // Blindfolded by the sea at night, she holds two swords crossed over her heart.
      night_wash(cr, 34);
      sea(cr, st, 34, -66, 66, 2);
      for (Pt p : {Pt{-50, 40}, Pt{52, 44}}) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, p.x, p.y, 9, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        shape(cr, st, st.stone, 1.0);
      }
      moon(cr, st, {46, -72}, 7, 1);
      stars(cr, st, {{-48, -74}, {-30, -56}, {30, -50}}, 2.2);
      land(cr, st, 74, 0);
      rounded_rect(cr, -26, 56, 52, 18, 2);
      shape(cr, st, st.stone, 1.1);
      Figure f = person({0, 56}, 116, 0, hex(0xb4bfcc));
      f.pose = Pose::sit;
      f.gown = true;
      f.blindfold = true;
      f.mood = Mood::calm;
      // Arms crossed over the breast: each hand on the far shoulder.
      f.hand_l = Pt{8, 30};
      f.hand_r = Pt{-8, 30};
      const Body b = figure(cr, st, f);
      sword_in_hand(cr, st, b.hand_l, {b.hand_l.x + 50, b.hand_l.y - 80}, b.fist);
      sword_in_hand(cr, st, b.hand_r, {b.hand_r.x - 50, b.hand_r.y - 80}, b.fist);
      break;
    }
    case 3: {  // Three swords pierce a red heart under a grey sky and steady rain.
      night_wash(cr, 140, 0.4);
      cloud(cr, st, {-30, -70}, 50, 18, 1);
      cloud(cr, st, {32, -62}, 50, 18, 1);
      rainfall(cr, st, -60, -52, 60, 84, 36);
      // Driven point first through the heart: the hilts stand above it and the
      // points come out below, the blades hidden where they pass through.
      rod(cr, st, S, {-42, -82}, {26, 76});
      rod(cr, st, S, {42, -82}, {-26, 76});
      rod(cr, st, S, {0, -84}, {0, 80});
      heart_path(cr, 0, 12, 82, 72);
      shape(cr, st, tone(st, dye::red, 0.95), 1.4);
      // The heart's shine, and the wounds where the blades go in.
      cairo_new_sub_path(cr);
      cairo_arc(cr, -20, -6, 9, M_PI * 1.05, M_PI * 1.6);
      set_rgb(cr, pal::white, 0.5);
      cairo_set_line_width(cr, st.lw(2.2));
      cairo_stroke(cr);
      break;
    }
    case 4: {  // A knight lies in effigy on his tomb, hands joined, three swords above and one along the stone.
      // The stained-glass window in the chapel wall.
      arch(cr, st, 40, -80, -30, 14, hex(0xc4d6e6));
      for (int i = 0; i < 4; ++i) {
        const Rgb pane = i == 0 ? dye::red : i == 1 ? dye::blue : i == 2 ? dye::yellow : dye::green;
        rounded_rect(cr, 28.0 + (i % 2) * 12, -64.0 + (i / 2) * 16, 12, 16, 0.5);
        shape(cr, st, tone(st, pane, 0.8), 0.6);
      }
      // Three swords hung point down above him.
      for (int i = 0; i < 3; ++i) rod(cr, st, S, {-40.0 + i * 20, -78}, {-40.0 + i * 20, -12});
      // The tomb, and the knight laid on it full length, the head on the left.
      rounded_rect(cr, -60, 42, 120, 40, 2);
      shape(cr, st, st.stone, 1.2);
      for (int i = 0; i < 3; ++i) {
        rounded_rect(cr, -52 + i * 36, 48, 32, 28, 2);
        line(cr, st, 0.7);
      }
      Figure k = person({50, 34}, 100, 0, mix(st.stone, dye::grey, 0.5));
      k.angle = -M_PI / 2;
      k.wear = Wear::helmet;
      const Body at = figure_points(k);
      // The hands joined in prayer on the breast, the elbows folded to the waist.
      k.hand_l = Pt{at.chest.x + 2, at.chest.y - 5};
      k.hand_r = Pt{at.chest.x + 2, at.chest.y - 5};
      k.elbow_l = Pt{at.chest.x + 22, at.chest.y - 7};
      k.elbow_r = Pt{at.chest.x + 22, at.chest.y + 6};
      const Body b = figure(cr, st, k);
      cairo_new_sub_path(cr);
      cairo_move_to(cr, b.hand_l.x - 3.2, b.hand_l.y + 3);
      cairo_curve_to(cr, b.hand_l.x - 3.4, b.hand_l.y - 4, b.hand_l.x - 1, b.hand_l.y - 8, b.hand_l.x, b.hand_l.y - 10);
      cairo_curve_to(cr, b.hand_l.x + 1, b.hand_l.y - 8, b.hand_l.x + 3.4, b.hand_l.y - 4, b.hand_l.x + 3.2, b.hand_l.y + 3);
      cairo_close_path(cr);
      shape(cr, st, mix(st.stone, pal::white, 0.3), 0.9);
      cairo_move_to(cr, b.hand_l.x, b.hand_l.y - 9);
      cairo_line_to(cr, b.hand_l.x, b.hand_l.y + 3);
      line(cr, st, 0.5);
      rod(cr, st, S, {-50, 64}, {50, 64});
      break;
    }
    case 5: {  // Under a torn, windy sky a smirking figure gathers up swords; two others walk off to the water.
      sea(cr, st, 30, -66, 66, 2, 50);
      cloud(cr, st, {-20, -70}, 60, 14, 1);
      land(cr, st, 50, -4);
      for (int i = 0; i < 2; ++i) {
        Figure f = person({30.0 + i * 20, 58 - i * 4.0}, 52 - i * 6, 1, i ? dye::grey : dye::blue);
        f.lean = 0.3;
        f.from_behind = true;
        f.mood = Mood::grief;
        figure(cr, st, f);
      }
      rod(cr, st, S, {-4, 84}, {36, 74});
      rod(cr, st, S, {6, 88}, {46, 86});
      Figure m = person({-22, 86}, 116, 1, dye::red);
      m.mood = Mood::joy;
      m.hand_l = Pt{-30, 8};
      m.hand_r = Pt{-8, 8};
      const Body b = figure(cr, st, m);
      rod(cr, st, S, {b.hand_r.x, b.hand_r.y + 10}, {b.hand_r.x + 6, b.hand_r.y - 62});
      rod(cr, st, S, {b.hand_l.x, b.hand_l.y + 10}, {b.hand_l.x - 10, b.hand_l.y - 60});
      rod(cr, st, S, {b.hand_r.x - 2, b.hand_r.y + 10}, {b.hand_r.x + 22, b.hand_r.y - 58});
      break;
    }
    case 6: {  // A ferryman poles the small boat to a far shore, a hunched figure and a child aboard, six swords upright.
      land(cr, st, -6, 0, st.far);
      sea(cr, st, 0, -66, 66, 3, 92);
      for (int i = 0; i < 6; ++i) rod(cr, st, S, {-36.0 + i * 10, 56}, {-36.0 + i * 10, -10});
      Figure p = person({-8, 54}, 60, 0, dye::blue);
      p.cloak = true;
      p.wear = Wear::hood;
      p.pose = Pose::sit;
      p.gown = true;
      figure(cr, st, p);
      Figure c = person({10, 54}, 40, 0, dye::ochre);
      c.pose = Pose::sit;
      figure(cr, st, c);
      // The ferryman stands well inside the stern, the hull hiding his feet, and
      // drives his pole down past the side into the water.
      Figure f = person({30, 66}, 90, -1, dye::red);
      f.mood = Mood::calm;
      f.look = -1;
      f.hand_l = Pt{16, -12};
      f.hand_r = Pt{24, 2};
      const Body fb = figure(cr, st, f);
      boat(cr, st, {0, 70}, 100, false);
      const Pt pole_top{fb.hand_l.x + 6, fb.hand_l.y - 16};
      staff(cr, st, pole_top, {fb.hand_l.x - 18, 90}, 2.4);
      grip(cr, st, fb.hand_l, -0.5, fb.fist);
      grip(cr, st, fb.hand_r, -0.5, fb.fist);
      break;
    }
    case 7: {  // Tiptoeing from the camp he carries five swords, glancing back at the two left planted.
      land(cr, st, 60, 0);
      for (int i = 0; i < 3; ++i) {
        const double x = -46.0 + i * 20;
        polygon(cr, {{x - 12, 40 + i * 3.0}, {x, 10 + i * 3.0}, {x + 12, 40 + i * 3.0}});
        shape(cr, st, i % 2 ? dye::red : dye::ochre, 1.0);
        cairo_move_to(cr, x, 10 + i * 3.0);
        cairo_line_to(cr, x, 4 + i * 3.0);
        line(cr, st, 1.0);
      }
      rod(cr, st, S, {-58, 86}, {-58, 30});
      rod(cr, st, S, {-40, 88}, {-40, 34});
      // Striding off to the right on his toes, his head turned back over his shoulder.
      Figure f = person({20, 84}, 110, 1, dye::red);
      f.pose = Pose::stride;
      f.look = -1;
      f.wear = Wear::cap;
      f.lean = 0.12;
      // The five carried as a sheaf in his arms, the hilts held up before him,
      // the blades trailing back and down, laid side by side so each one shows.
      const Pt d{-0.86, 0.51}, across{0.51, 0.86};
      const Pt h0{18, -2};
      f.hand_r = Pt{h0.x + across.x * 4 - d.x * 4, h0.y + across.y * 4 - d.y * 4};
      f.hand_l = Pt{h0.x + across.x * 22 + d.x * 8, h0.y + across.y * 22 + d.y * 8};
      const Body b = figure(cr, st, f);
      for (int i = 0; i < 5; ++i) {
        const Pt hilt{h0.x + across.x * 6.0 * i - d.x * (8 - i * 2.5), h0.y + across.y * 6.0 * i - d.y * (8 - i * 2.5)};
        const double fan = (i - 2) * 0.05;
        const Pt dir{d.x * std::cos(fan) - d.y * std::sin(fan), d.x * std::sin(fan) + d.y * std::cos(fan)};
        rod(cr, st, S, hilt, {hilt.x + dir.x * 58, hilt.y + dir.y * 58});
      }
      grip(cr, st, b.hand_r, std::atan2(d.x, -d.y), b.fist);
      grip(cr, st, b.hand_l, std::atan2(d.x, -d.y), b.fist);
      break;
    }
    case 8: {  // Bound and blindfolded she stands among eight planted swords; a castle on the hill behind.
      land(cr, st, 30, 4, st.far);
      castle(cr, st, 38, 30, 0.9);
      land(cr, st, 76, 0);
      for (int i = 0; i < 4; ++i) upright(cr, st, -56.0 + i * 10, 80 - i * 2.0, 70);
      Figure f = person({6, 84}, 116, 0, dye::red);
      f.mood = Mood::grief;
      f.gown = true;
      f.blindfold = true;
      f.hand_l = Pt{-4, 10};
      f.hand_r = Pt{16, 10};
      const Body b = figure(cr, st, f);
      for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, b.chest.x - 14, b.chest.y - 6 + i * 10);
        cairo_line_to(cr, b.chest.x + 14, b.chest.y + 2 + i * 10);
      }
      set_rgb(cr, hex(0xf4f1e8));
      cairo_set_line_width(cr, st.lw(2.2));
      cairo_stroke(cr);
      for (int i = 0; i < 4; ++i) upright(cr, st, 30.0 + i * 10, 80 - (3 - i) * 2.0, 70);
      break;
    }
    case 9: {  // In the dark a figure sits up in bed, face in hands, nine swords lined on the wall.
      rounded_rect(cr, -90, -140, 180, 280, 0);
      set_rgb(cr, hex(0x2a2420), 0.85);
      cairo_fill(cr);
      // The blades lie level across the wall, their hilts stepped in three columns
      // so that no two guards touch and each sword reads on its own.
      for (int i = 0; i < 9; ++i) {
        const double y = -78 + i * 9.5, x0 = -56 + (i % 3) * 14;
        rod(cr, st, S, {x0, y}, {x0 + 84, y});
      }
      Figure f = person({0, 40}, 112, 0, hex(0xb9c1cc));
      f.pose = Pose::sit;
      f.mood = Mood::grief;
      f.long_hair = true;
      const Body at = figure_points(f);
      // The hands pressed to the cheeks.
      f.hand_l = Pt{at.head.x - at.head_r * 0.85, at.head.y + at.head_r * 0.55};
      f.hand_r = Pt{at.head.x + at.head_r * 0.85, at.head.y + at.head_r * 0.55};
      rounded_rect(cr, -62, 30, 124, 16, 3);
      shape(cr, st, tone(st, hex(0x9a6433), 0.85), 1.1);
      const Body b = figure(cr, st, f);
      for (int s = -1; s <= 1; s += 2) {
        const Pt h = s < 0 ? b.hand_l : b.hand_r;
        cairo_save(cr);
        cairo_translate(cr, h.x, h.y);
        cairo_rotate(cr, s * 0.3);
        cairo_scale(cr, b.head_r * 0.1, b.head_r * 0.1);
        // An open hand, fingers up against the cheek.
        cairo_new_sub_path(cr);
        cairo_move_to(cr, -4, 6);
        cairo_line_to(cr, -4.2, -5);
        cairo_curve_to(cr, -4.2, -8, -1.6, -8, -1.6, -5);
        cairo_line_to(cr, -1.4, -7.5);
        cairo_curve_to(cr, -1.4, -10, 1.4, -10, 1.4, -7.5);
        cairo_line_to(cr, 1.6, -5);
        cairo_curve_to(cr, 1.6, -8, 4.2, -8, 4.2, -5);
        cairo_line_to(cr, 4, 6);
        cairo_close_path(cr);
        cairo_restore(cr);
        shape(cr, st, st.skin, 0.9);
      }
      // The quilt over the knees and the bed's foot.
      cairo_new_sub_path(cr);
      cairo_move_to(cr, -58, 58);
      cairo_curve_to(cr, -40, 30, -10, 34, 0, 40);
      cairo_curve_to(cr, 20, 32, 50, 34, 60, 46);
      cairo_line_to(cr, 60, 66);
      cairo_line_to(cr, -58, 66);
      cairo_close_path(cr);
      shape(cr, st, tone(st, dye::blue, 0.7), 1.1);
      for (int i = 0; i < 4; ++i) {
        cairo_move_to(cr, -44 + i * 28, 50);
        cairo_line_to(cr, -40 + i * 28, 64);
      }
      line(cr, st, 0.6);
      rounded_rect(cr, -62, 64, 124, 12, 2);
      shape(cr, st, tone(st, hex(0x9a6433), 0.85), 1.1);
      rounded_rect(cr, -62, 76, 8, 10, 1);
      shape(cr, st, tone(st, hex(0x9a6433), 0.85), 1.0);
      rounded_rect(cr, 54, 76, 8, 10, 1);
      shape(cr, st, tone(st, hex(0x9a6433), 0.85), 1.0);
      break;
    }
    default: {  // A man lies face down, ten swords in his back, under a black sky; a golden dawn on still water.
      rounded_rect(cr, -90, -140, 180, 156, 0);
      set_rgb(cr, hex(0x2a2420), 0.85);
      cairo_fill(cr);
      sun(cr, st, {30, 16}, 12);
      sea(cr, st, 16, -66, 66, 0.5, 36);
      land(cr, st, 38, 0);
      // He lies full length across the near ground, face down, the red cloak over
      // his legs; the swords stand in a row along his back, their hilts stepped
      // high and low so the body shows beneath them.
      Figure f = person({52, 64}, 100, 0, dye::red);
      f.angle = -M_PI / 2;
      f.from_behind = true;
      f.cloak = true;
      figure(cr, st, f);
      for (int i = 0; i < 10; ++i) {
        const double x = -30.0 + i * 8.2;
        rod(cr, st, S, {x + (i % 2 ? 1.5 : -1.5), i % 2 ? 6.0 : 18.0}, {x, 60});
      }
      break;
    }
  }
}

}  // namespace art
