// Counts what the card scenes draw: every ace and pip card shows exactly its
// number of its suit's symbols, every court card the one in its figure's hand.
#include <gtest/gtest.h>

#include <cairo.h>

#include <string>

#include "scenes.h"

namespace {

using namespace art;

// Symbols drawn by one scene on a small throwaway surface.
int symbols_in(Suit suit, int rank) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 60, 85);
  cairo_t* cr = cairo_create(s);
  cairo_translate(cr, 30, 42);
  cairo_scale(cr, 0.5, 0.5);
  const Style st = parchment_style(Pen{});
  reset_symbols_drawn();
  minor_scene(cr, st, suit, rank);
  const int n = symbols_drawn();
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return n;
}

TEST(Scenes, EveryAceAndPipCardDrawsItsNumberOfSymbols) {
  for (Suit suit : {Suit::wands, Suit::pentacles, Suit::swords, Suit::cups})
    for (int rank = 1; rank <= 10; ++rank) {
      SCOPED_TRACE("suit " + std::to_string(static_cast<int>(suit)) + " rank " + std::to_string(rank));
      EXPECT_EQ(symbols_in(suit, rank), rank);
    }
}

TEST(Scenes, EveryCourtFigureHoldsOneSymbol) {
  for (Suit suit : {Suit::wands, Suit::pentacles, Suit::swords, Suit::cups})
    for (int rank = 11; rank <= 14; ++rank) {
      SCOPED_TRACE("suit " + std::to_string(static_cast<int>(suit)) + " rank " + std::to_string(rank));
      EXPECT_EQ(symbols_in(suit, rank), 1);
    }
}

}  // namespace
