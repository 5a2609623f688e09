// The sixteen court cards as scenes: the page standing, the knight riding, the
// queen and the king enthroned, each with the suit's symbol in hand, in the
// setting their texts describe. Warm ink on the parchment of the minors.
#include <cmath>

#include "scenes.h"

namespace art {

namespace {


void sky_clouds(cairo_t* cr, const Style& st) {
  cloud(cr, st, {-30, -62}, 40, 16, 0.9);
  cloud(cr, st, {34, -46}, 36, 14, 0.9);
}

Body page(cairo_t* cr, const Style& st, Suit suit, Pt hand_l, Pt hand_r, int facing, Wear wear) {
  Figure f = person({0, 74}, 122, facing, suit_color(suit));
  f.wear = wear;
  f.hand_l = hand_l;
  f.hand_r = hand_r;
  return figure(cr, st, f);
}

Body queen_or_king(cairo_t* cr, const Style& st, Suit suit, bool king, Pt hand_l, Pt hand_r, Rgb throne_c) {
  throne(cr, st, {0, 22}, 112, throne_c);
  Figure f = person({0, 22}, 108, 0, suit_color(suit));
  f.pose = Pose::sit;
  f.gown = !king;
  f.long_hair = !king;
  // Told apart at a glance, even at the spreads' scale: the king's tall spiked
  // crown and his beard, the queen's low coronet of pearls and her hair.
  f.wear = king ? Wear::crown : Wear::coronet;
  f.beard = king;
  f.mood = Mood::calm;
  f.hand_l = hand_l;
  f.hand_r = hand_r;
  return figure(cr, st, f);
}

Body knight(cairo_t* cr, const Style& st, Suit suit, Gait gait, Rgb horse, Pt hand_l, Pt hand_r, int facing = 1,
            double size = 74, double x = 0) {
  const Pt seat = beast(cr, st, {Kind::horse, {x - facing * 4.0, 78}, size, facing, gait, horse});
  Figure f = person(seat, 78 * size / 74, facing, suit_color(suit));
  f.pose = Pose::ride;
  f.wear = Wear::helmet;
  f.lean = gait == Gait::gallop || gait == Gait::rear ? 0.2 : 0;
  f.hand_l = Pt{seat.x + hand_l.x, seat.y + hand_l.y};
  f.hand_r = Pt{seat.x + hand_r.x, seat.y + hand_r.y};
  return figure(cr, st, f);
}

// Salamanders, lions, vines: the little carved signs on a throne or a tunic.
void salamander(cairo_t* cr, const Style& st, Pt at, double s) {
  tube(cr, st, {{at.x - s, at.y}, {at.x, at.y - s * 0.4}, {at.x + s, at.y}, {at.x + s * 0.6, at.y + s * 0.6}},
       s * 0.35, dye::yellow, 0.7);
}

void grapes(cairo_t* cr, const Style& st, Pt at, double r) {
  for (int i = 0; i < 6; ++i) {
    const double x = at.x + ((i == 1 || i == 4) ? -r : (i == 2 || i == 5) ? r : 0);
    const double y = at.y + (i < 1 ? 0 : i < 3 ? 1.6 * r : i < 4 ? 3.2 * r : 1.6 * r);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, i > 3 ? y + 1.6 * r : y, r, 0, 2 * M_PI);
  }
  shape(cr, st, hex(0x7a4f9a), 0.7);
}

void butterfly(cairo_t* cr, const Style& st, Pt at, double r) {
  for (int s = -1; s <= 1; s += 2) {
    cairo_save(cr);
    cairo_translate(cr, at.x + s * r * 0.5, at.y);
    cairo_scale(cr, 0.5, 0.8);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
    cairo_restore(cr);
  }
  shape(cr, st, dye::white, 0.7);
}

void wands_court(cairo_t* cr, const Style& st, int rank) {
  switch (rank) {
    case 11: {  // The page studies the budding tip of his staff; salamanders on his tunic; the desert.
      land(cr, st, 66, 0);
      for (int i = 0; i < 3; ++i) polygon(cr, {{-56.0 + i * 14, 56}, {-49.0 + i * 14, 44}, {-42.0 + i * 14, 56}});
      shape(cr, st, st.far, 0.9);
      const Body b = page(cr, st, Suit::wands, {18, -4}, {26, 22}, 1, Wear::cap);
      symbol(cr, st, Suit::wands, {30, -14}, 96, 0.04);
      grip(cr, st, b.hand_l, 0.04, b.fist);
      salamander(cr, st, {b.chest.x - 2, b.chest.y + 12}, 5);
      break;
    }
    case 12: {  // The knight charges on his rearing horse across the sand, plumes like flames.
      land(cr, st, 76, 0);
      for (int i = 0; i < 3; ++i) polygon(cr, {{-58.0 + i * 16, 64}, {-50.0 + i * 16, 50 + (i % 2) * 4.0}, {-42.0 + i * 16, 64}});
      shape(cr, st, st.far, 0.9);
      // A horse that rears within the card: smaller, and set back to the left so
      // that its raised forelegs and head stay on the face.
      const Body b = knight(cr, st, Suit::wands, Gait::rear, hex(0xd9a060), {-4, -8}, {26, -22}, 1, 60, 2);
      rod_in_hand(cr, st, Suit::wands, b.hand_r, {b.hand_r.x - 8, b.hand_r.y + 20}, {b.hand_r.x + 18, b.hand_r.y - 52},
                  b.fist);
      break;
    }
    case 13: {  // The queen on her throne of lions, a sunflower and a staff, the black cat at her feet.
      for (int s = -1; s <= 1; s += 2) {
        beast(cr, st, {Kind::lion, {s * 30.0, -40}, 22, -s, Gait::lie, hex(0xe0a24a)});
      }
      const Body b = queen_or_king(cr, st, Suit::wands, false, {-24, 0}, {24, -6}, hex(0xd9b26a));
      symbol(cr, st, Suit::wands, {b.hand_r.x, b.hand_r.y - 14}, 78);
      grip(cr, st, b.hand_r, 0, b.fist);
      staff(cr, st, {b.hand_l.x, b.hand_l.y}, {b.hand_l.x - 2, b.hand_l.y - 20}, 1.4);
      flower(cr, st, {b.hand_l.x - 2, b.hand_l.y - 24}, 7, dye::yellow);
      beast(cr, st, {Kind::cat, {-26, 84}, 26, 1, Gait::stand, dye::black});
      break;
    }
    default: {  // The king leans forward on his throne of lions and salamanders.
      const Body b = queen_or_king(cr, st, Suit::wands, true, {-22, 2}, {24, -4}, hex(0xd9b26a));
      symbol(cr, st, Suit::wands, {b.hand_r.x, b.hand_r.y - 12}, 86);
      grip(cr, st, b.hand_r, 0, b.fist);
      beast(cr, st, {Kind::lion, {-36, 84}, 30, 1, Gait::lie, hex(0xe0a24a)});
      salamander(cr, st, {36, 74}, 8);
      salamander(cr, st, {-22, -52}, 6);
      break;
    }
  }
}

void pentacles_court(cairo_t* cr, const Style& st, int rank) {
  switch (rank) {
    case 11: {  // The page in a green field holds the coin up in both hands.
      land(cr, st, 60, 2, tone(st, dye::green, 0.6));
      tree(cr, st, -46, 60, 40, dye::green);
      // The coin held up before his eyes on both hands.
      const Body b = page(cr, st, Suit::pentacles, {18, -4}, {26, -2}, 1, Wear::cap);
      coin_in_hand(cr, st, {(b.hand_l.x + b.hand_r.x) / 2, b.hand_r.y}, 32, b.fist, -1);
      break;
    }
    case 12: {  // The knight on his heavy, still horse over the ploughed fields.
      land(cr, st, 64, 0, tone(st, hex(0x9a7040), 0.6));
      for (int i = 0; i < 4; ++i) {
        cairo_move_to(cr, -66, 70 + i * 5);
        cairo_line_to(cr, 66, 68 + i * 5);
      }
      line(cr, st, 0.7);
      const Body b = knight(cr, st, Suit::pentacles, Gait::stand, hex(0x3a2a20), {-8, -2}, {20, -8});
      coin_in_hand(cr, st, b.hand_r, 30, b.fist, -1);
      break;
    }
    case 13: {  // The queen among flowers and fruit, the coin in her lap, a rabbit at her feet.
      for (int i = 0; i < 5; ++i) flower(cr, st, {-54.0 + i * 27, -64.0 + (i % 2) * 8}, 6, hex(0xd9677a));
      const Body b = queen_or_king(cr, st, Suit::pentacles, false, {-12, 24}, {12, 24}, hex(0xb9ab96));
      symbol(cr, st, Suit::pentacles, {b.lap.x, b.lap.y + 2}, 32);
      beast(cr, st, {Kind::rabbit, {36, 84}, 24, -1, Gait::stand, hex(0xd8c2a0)});
      break;
    }
    default: {  // The king in his robe of vines, bulls on the armrests, the castle behind.
      castle(cr, st, 40, -30, 0.9);
      const Body b = queen_or_king(cr, st, Suit::pentacles, true, {-22, 10}, {24, 16}, hex(0xb9ab96));
      coin_in_hand(cr, st, b.hand_r, 30, b.fist, -1);
      grapes(cr, st, {-8, 30}, 2.8);
      grapes(cr, st, {10, 38}, 2.8);
      beast(cr, st, {Kind::bull, {-26, 88}, 32, 1, Gait::lie, hex(0xb07a4a)});
      break;
    }
  }
}

void swords_court(cairo_t* cr, const Style& st, int rank) {
  switch (rank) {
    case 11: {  // On the windswept hilltop the page holds the sword aloft; clouds race past.
      // The wind: clouds streaming, birds driven across the sky, a tree bent over.
      for (int i = 0; i < 3; ++i) {
        cloud(cr, st, {-40.0 + i * 36, -70.0 + (i % 2) * 14}, 34, 11, 0.9);
        cairo_move_to(cr, -30.0 + i * 36, -60.0 + (i % 2) * 14);
        cairo_line_to(cr, -8.0 + i * 36, -60.0 + (i % 2) * 14);
      }
      line(cr, st, 0.7);
      for (Pt p : {Pt{-44, -40}, Pt{-30, -48}, Pt{-38, -28}}) bird(cr, st, p, 9, false, 1, dye::black);
      cairo_save(cr);
      cairo_translate(cr, 46, 56);
      cairo_rotate(cr, 0.35);
      tree(cr, st, 0, 0, 34, dye::green);
      cairo_restore(cr);
      land(cr, st, 64, -8);
      Figure f = person({0, 74}, 122, 1, suit_color(Suit::swords));
      f.pose = Pose::stride;
      f.wear = Wear::cap;
      f.look = -1;
      f.mood = Mood::alarm;
      f.hand_l = Pt{-22, 6};
      f.hand_r = Pt{18, -48};
      const Body b = figure(cr, st, f);
      sword_in_hand(cr, st, b.hand_r, {b.hand_r.x + 8, b.hand_r.y - 56}, b.fist);
      break;
    }
    case 12: {  // The knight charges at full gallop into the wind, sword raised, trees bending.
      for (int i = 0; i < 2; ++i) {
        cairo_save(cr);
        cairo_translate(cr, -50 + i * 14, 60);
        cairo_rotate(cr, -0.3);
        tree(cr, st, 0, 0, 40, dye::green);
        cairo_restore(cr);
      }
      sky_clouds(cr, st);
      land(cr, st, 76, 0);
      const Body b = knight(cr, st, Suit::swords, Gait::gallop, dye::white, {8, -4}, {20, -40});
      symbol(cr, st, Suit::swords, {b.hand_r.x + 8, b.hand_r.y - 24}, 62, 0.35);
      grip(cr, st, b.hand_r, 0.35, b.fist);
      break;
    }
    case 13: {  // High above the clouds, seen in profile among butterflies, she holds her blade upright, a hand held out.
      // Her throne seen from the side, as she is: the tall back behind her, the
      // seat and its carved butterfly, set on the clouds; not the king's, which
      // faces out.
      {
        const Rgb stone = tone(st, dye::grey, 0.8);
        rounded_rect(cr, -38, -56, 14, 100, 3);
        shape(cr, st, stone, 1.2);
        rounded_rect(cr, -38, 20, 56, 12, 2);
        shape(cr, st, stone, 1.2);
        rounded_rect(cr, -36, 32, 50, 30, 2);
        shape(cr, st, mix(stone, st.line, 0.12), 1.1);
        butterfly(cr, st, {-31, -40}, 4.5);
        butterfly(cr, st, {-11, 46}, 5);
      }
      Figure f = person({-12, 22}, 108, 1, suit_color(Suit::swords));
      f.pose = Pose::sit;
      f.gown = true;
      f.long_hair = true;
      f.wear = Wear::coronet;
      f.hand_l = Pt{12, 0};
      f.hand_r = Pt{32, -26};
      f.mood = Mood::calm;
      const Body b = figure(cr, st, f);
      sword_in_hand(cr, st, b.hand_l, {b.hand_l.x, b.hand_l.y - 62}, b.fist);
      cloud(cr, st, {-30, 72}, 50, 20);
      cloud(cr, st, {30, 78}, 50, 20);
      butterfly(cr, st, {40, -40}, 4);
      break;
    }
    default: {  // The king faces out, blade slightly tilted; butterflies and moons on his throne.
      const Body b = queen_or_king(cr, st, Suit::swords, true, {-22, 6}, {24, -6}, dye::grey);
      symbol(cr, st, Suit::swords, {b.hand_r.x + 4, b.hand_r.y - 22}, 74, 0.12);
      grip(cr, st, b.hand_r, 0.12, b.fist);
      butterfly(cr, st, {-16, -52}, 5);
      butterfly(cr, st, {16, -52}, 5);
      moon(cr, st, {-30, 40}, 5, 1);
      moon(cr, st, {30, 40}, 5, -1);
      break;
    }
  }
}

void cups_court(cairo_t* cr, const Style& st, int rank) {
  switch (rank) {
    case 11: {  // By the sea, the page in his flowered tunic smiles at a fish peeking from his cup.
      sea(cr, st, 40, -66, 66, 2);
      land(cr, st, 66, 0);
      const Body b = page(cr, st, Suit::cups, {20, -2}, {24, 8}, -1, Wear::cap);
      const Pt mouth = cup_in_hand(cr, st, b.hand_l, 30, b.fist);
      fish(cr, st, {mouth.x + 2, mouth.y - 6}, 16, -1.2, hex(0x5d8fd6));
      flower(cr, st, {b.chest.x, b.chest.y + 10}, 4, hex(0xd9677a));
      break;
    }
    case 12: {  // The knight rides slowly on his white horse, wings on his helm, holding out the cup.
      cairo_move_to(cr, -66, 60);
      cairo_curve_to(cr, -20, 56, 20, 66, 66, 60);
      set_rgb(cr, st.water);
      cairo_set_line_width(cr, st.lw(4));
      cairo_stroke(cr);
      land(cr, st, 76, 0);
      const Body b = knight(cr, st, Suit::cups, Gait::walk, dye::white, {-6, -2}, {26, -14});
      cup_in_hand(cr, st, b.hand_r, 26, b.fist);
      for (int s = -1; s <= 1; s += 2) {
        leaf_path(cr, b.head.x, b.head.y - 4, 12, 3.5, s > 0 ? -0.6 : M_PI + 0.6);
        shape(cr, st, dye::white, 0.8);
      }
      break;
    }
    case 13: {  // On her throne at the water's edge the queen gazes into her closed chalice.
      sea(cr, st, 56, -66, 66, 2);
      // The chalice held low in both hands on her lap, so her face, bent to it, shows.
      const Body b = queen_or_king(cr, st, Suit::cups, false, {-9, 36}, {9, 36}, dye::grey);
      const Pt mouth = cup_in_hand(cr, st, {0, b.hand_l.y}, 30, b.fist);
      cairo_new_sub_path(cr);
      cairo_arc(cr, mouth.x, mouth.y + 1, 9, M_PI, 2 * M_PI);
      cairo_close_path(cr);
      shape(cr, st, hex(0xd9a83a), 0.9);
      cairo_arc(cr, mouth.x, mouth.y - 10, 2.4, 0, 2 * M_PI);
      shape(cr, st, hex(0xd9a83a), 0.8);
      break;
    }
    default: {  // The king's throne floats on the rough sea; a ship and a leaping fish behind.
      // The sea runs to a high horizon, so the ship sails on it and the fish
      // leaps out of it rather than hanging in the air.
      sea(cr, st, 4, -66, 66, 4, 92);
      boat(cr, st, {-42, 6}, 26, true);
      fish(cr, st, {46, -6}, 18, -0.9, hex(0x5d8fd6));
      cairo_move_to(cr, 36, 6);
      cairo_curve_to(cr, 38, 0, 42, 0, 44, 5);
      cairo_move_to(cr, 48, 6);
      cairo_curve_to(cr, 50, 1, 54, 1, 55, 6);
      line(cr, st, 0.8);
      rounded_rect(cr, -34, 70, 68, 12, 4);
      shape(cr, st, st.stone, 1.1);
      const Body b = queen_or_king(cr, st, Suit::cups, true, {-24, 8}, {22, -2}, dye::grey);
      cup_in_hand(cr, st, b.hand_r, 28, b.fist);
      staff(cr, st, {b.hand_l.x, b.hand_l.y - 26}, {b.hand_l.x, b.hand_l.y + 14}, 2.4);
      grip(cr, st, b.hand_l, 0, b.fist);
      break;
    }
  }
}

}  // namespace

void court_scene(cairo_t* cr, const Style& st, Suit suit, int rank) {
  switch (suit) {
    case Suit::wands: wands_court(cr, st, rank); break;
    case Suit::pentacles: pentacles_court(cr, st, rank); break;
    case Suit::swords: swords_court(cr, st, rank); break;
    case Suit::cups: cups_court(cr, st, rank); break;
  }
}

void minor_scene(cairo_t* cr, const Style& st, Suit suit, int rank) {
  if (rank >= 11) {
    court_scene(cr, st, suit, rank);
    return;
  }
  switch (suit) {
    case Suit::wands: wands_scene(cr, st, rank); break;
    case Suit::pentacles: pentacles_scene(cr, st, rank); break;
    case Suit::swords: swords_scene(cr, st, rank); break;
    case Suit::cups: cups_scene(cr, st, rank); break;
  }
}

}  // namespace art
