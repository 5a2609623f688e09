// The controller of a spread screen: lays out the backs, draws the cards and
// deals each back its key, position text and gate, then runs the fade chain.
#pragma once

#include <string>
#include <vector>

#include "engine/game.h"
#include "shell/app.h"
#include "spreads/spread_table.h"

namespace tarot {

class SpreadController : public Object {
 public:
  std::vector<ObjectId> carta;            // carta1 ... cartaN: the card at each position
  std::vector<std::string> tiempo_carta;  // tiempo_carta1 ...: the position texts

  void write_fields(FieldWriter& w) const override;
};

// Keeps `app` and `spread` by reference: both must outlive the kind.
Kind spread_controller_kind(App& app, const SpreadDef& spread);

}  // namespace tarot
