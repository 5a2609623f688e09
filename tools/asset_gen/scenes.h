// The scenes of the minor arcana, one function per suit: each draws the ace and
// pips (rank 1..10) of its suit, the court its four cards (11..14), in the
// 120 x 170 scene box around the origin.
#pragma once

#include <cairo.h>

#include "figures.h"

namespace art {

void wands_scene(cairo_t* cr, const Style& st, int rank);
void pentacles_scene(cairo_t* cr, const Style& st, int rank);
void swords_scene(cairo_t* cr, const Style& st, int rank);
void cups_scene(cairo_t* cr, const Style& st, int rank);
void court_scene(cairo_t* cr, const Style& st, Suit suit, int rank);
// Any minor card's scene: its court figure from rank 11, else its suit's scene.
void minor_scene(cairo_t* cr, const Style& st, Suit suit, int rank);

}  // namespace art
