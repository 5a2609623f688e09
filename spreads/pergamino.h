// The parchment of a spread's introduction screen: its picture with the
// spread's introduction text written over it.
#pragma once

#include <string>

#include "engine/game.h"
#include "shell/app.h"
#include "spreads/spread_table.h"

namespace tarot {

class Pergamino : public Object {
 public:
  std::string texto;  // the introduction text, read on creation

  void write_fields(FieldWriter& w) const override;
};

// Keeps `app` and `spread` by reference: both must outlive the kind.
Kind pergamino_kind(App& app, const SpreadDef& spread);

}  // namespace tarot
