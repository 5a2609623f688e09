// The list of every sprite the generator makes: its name in the manifest, its
// logical frame size, its frame count and how each frame is drawn.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

#include "cards.h"

namespace art {

inline constexpr int kDensity = 2;

struct SpriteSpec {
  std::string name;
  double w = 0, h = 0;  // logical size of one frame
  int count = 1;
  int columns = 1;
  // Draws frame `index` into a context already scaled to logical units.
  std::function<void(cairo_t*, int index)> draw;
};

// Text outlines the interface pictures need, made before the drawing threads start.
struct UiGlyphs {
  TextShape heading_es;
  TextShape heading_en;
};

std::vector<SpriteSpec> all_sprites(const CardGlyphs& cards, const UiGlyphs& ui);

}  // namespace art
