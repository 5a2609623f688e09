// rm_cardoftheday: the card of the day `dia` in the scrolling text panel, with
// its description alone, and the two arrows. flecha_cardoftheday_up, the arrow
// that moves into a long text, serves the card reading screen as well.
#pragma once

#include "readings/text_panel.h"

namespace tarot {

// texto_cardoftheday: a panel with no topic part and no image of its own.
class DayPanel : public CardPanel {};

}  // namespace tarot
