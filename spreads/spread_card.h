// A card of a spread: first a back that fades in, then, turned in place, a face
// that flips over and opens the card popup. Back and face are two kinds of this
// one family, so that turning keeps the object, its place and its fields.
//
// The spread's controller deals each back what it will show (its key, its
// position text) and which card is the gate; the face takes them once, when the
// back turns. This file knows nothing of the controller.
#pragma once

#include <string>

#include "engine/game.h"
#include "shell/app.h"
#include "spreads/spread_table.h"

namespace tarot {

class SpreadCard : public Object {
 public:
  bool cambiar_alpha = false;  // once the controller has started the fade-in
  double time = 0;             // flip angle in degrees, 0 to 180 (the state dump calls it time)
  double numero_carta = 0;     // the card key, taken from `dealt` on turning
  std::string tiempo_prediccion;  // the position text, taken likewise
  // Working values of an accepted tap.
  std::string tabla;
  double carta_id = 0;
  std::string nombre_carta;
  std::string parrafo_carta;

  // What the controller dealt this card; not part of the state dump, which
  // shows it in numero_carta and tiempo_prediccion once the card is turned.
  struct Dealt {
    double key = 0;
    std::string position_text;
    ObjectId gate = kNoObject;  // no back turns before this card is fully visible
  } dealt;

  void write_fields(FieldWriter& w) const override;
};

// The kinds keep `app` and `spread` by reference: both must outlive the kinds
// (the app's Game and its spread table row do).
Kind card_back_kind(App& app, const SpreadDef& spread);
Kind card_face_kind(App& app, const SpreadDef& spread);

// The popup text of a card: name, rule, empty line, position text, rule, description.
std::string popup_text(const std::string& nombre, const std::string& tiempo, const std::string& parrafo);

}  // namespace tarot
