// rm_cardselected: one card's picture, its name and its text in the scrolling
// panel. Arriving from the ritual it carries a topic and a key; arriving from the
// browser it carries no topic and a grid position, which the picture turns into
// a key before the panel looks the card up.
#pragma once

#include <string>
#include <string_view>

#include "readings/text_panel.h"

namespace tarot {

// texto_cartaseleccionada
class ReadingPanel : public CardPanel {
 public:
  std::string prediccion_carta;
  double text_height = 0;  // of texto_carta as drawn; for the arrow's debug line
  void write_fields(FieldWriter& w) const override;
};

// Upper case for the letters of Spanish and English: ASCII and the accented
// letters of Latin-1 (á becomes Á, ñ becomes Ñ); every other byte is kept.
std::string upper_case(std::string_view utf8);

}  // namespace tarot
