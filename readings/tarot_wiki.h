// rm_tarotwiki: the 78 cards as small pictures in a grid of 8 columns, moved up
// and down between two bounds by two arrows while they are held. A tap opens the
// card on the reading screen with no topic.
#pragma once

#include <vector>

#include "engine/object.h"
#include "shell/scroll_arrow.h"

namespace tarot {

// control_tarotwiki: builds the grid, and moves it with a finger that drags on it.
class WikiControl : public Object {
 public:
  std::vector<ObjectId> cartas;  // positions 0 to 77
  double pos_x = 40, pos_y = 40;
  void write_fields(FieldWriter& w) const override;

  FingerScroll finger;
};

// cartas_small
class SmallCard : public Object {
 public:
  double numero = 0;  // grid position; sub-image numero shows key numero + 1
  void write_fields(FieldWriter& w) const override;
};

}  // namespace tarot
