// rm_selectonecard: the card is drawn the moment the screen opens; what follows
// is the ceremony around that draw. A shuffle, a pile of 22 backs built one every
// 6 frames, the deal into a row, the pick, the turn over and the continue button.
#pragma once

#include <vector>

#include "engine/object.h"
#include "shell/buttons.h"

namespace tarot {

// control_seleconecard: the draw, the pile, the deal and the deal sound.
class SelectOneCardControl : public Object {
 public:
  double numero_carta = 0;
  double timer = 5;  // frames left before the next card action
  double aux = 0;    // stacking offset: 3 per back created
  double aux2 = 0;   // dealing offset: 30 per back sent
  double cartascreadas = 0;
  std::vector<ObjectId> deck;
  bool repartir = false;  // the pile is complete and the backs are being dealt
  bool elegible = false;  // every back is sent: one may be picked
  // In the state dump as 1 and 2, the values the deal has always written.
  enum class DealSound { waiting = 1, played = 2 };
  DealSound sonido_repartir = DealSound::waiting;
  void write_fields(FieldWriter& w) const override;
};

// card_back, and carta_selectonecard that a picked back turns into in place.
class SelectOneCard : public Object {
 public:
  double mover = -1;  // card_back: the x it travels to; -1 until sent
  double time = 0;    // carta_selectonecard: the angle of the turn, 0 to 180
  void write_fields(FieldWriter& w) const override;
};

// texto_selectonecard: the heading.
class SelectOneCardHeading : public Object {
 public:
  std::string texto;
  void write_fields(FieldWriter& w) const override;
};

// boton_continuar: a common button that fades in once the card shows its face.
class ContinueButton : public Button {
 public:
  bool mostrar = false;
  void write_fields(FieldWriter& w) const override;
};

}  // namespace tarot
