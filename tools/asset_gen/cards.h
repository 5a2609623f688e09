// The tarot cards: the back and the 78 faces, at the large and the small size.
#pragma once

#include <cairo.h>

#include <array>

#include "glyphs.h"
#include "ink.h"

namespace art {

// Outlines of the numerals on the faces, made once from the app's serif font.
struct CardGlyphs {
  std::array<TextShape, 22> roman;   // index = key - 1: "0", "I", ... "XXI"
  std::array<TextShape, 11> digits;  // index = rank 2..10 ("2" ... "10"), 0 and 1 unused
};

// Draws a whole card in a frame of w x h logical units (the context is already
// scaled to the frame's density). key 0 is the back; 1..78 the faces.
void draw_card(cairo_t* cr, int key, double w, double h, bool small, const CardGlyphs& glyphs);

// The sky a major arcanum's scene stands under: the deck's night, a daylight
// blue, or a dawn rising from night to gold.
enum class Sky { night, day, dawn };
Sky major_sky(int key);

// Emblem of major arcanum `key` (1..22) in its 120 x 170 box around the origin.
void draw_major_emblem(cairo_t* cr, int key, const Pen& pen);

enum class Suit { wands = 0, pentacles = 1, swords = 2, cups = 3 };

// A suit symbol of height h centred on the origin.
void draw_suit_symbol(cairo_t* cr, Suit suit, double h, const Pen& pen);
// A court emblem (rank 11 page, 12 knight, 13 queen, 14 king), height h, centred.
void draw_court_emblem(cairo_t* cr, int rank, double h, const Pen& pen);

Rgb suit_color(Suit suit);

}  // namespace art
