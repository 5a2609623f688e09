// The behaviour every button shares: sub-image 0 at rest and 1 while pressed; on
// a release over it, sub-image 0, its action, then (for most) the click sound; a
// label read from the captions on creation and drawn centred on the button.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/game.h"
#include "shell/app.h"

namespace tarot {

class Button : public Object {
 public:
  std::string texto;            // the label
  std::string textoprediccion;  // topic buttons: the key of the label
  void write_fields(FieldWriter& w) const override;
};

struct ButtonSpec {
  std::string kind;
  std::string sprite;
  std::string label_key;                  // read on creation; "" for no caption
  std::optional<std::string> fixed_label;  // a label that is not in the captions file
  std::string font;                       // "" leaves the font in force
  std::optional<Color> label_color;       // default: the app-wide `color`
  bool click = true;                      // play snd_boton after the action
  bool draw_label = true;
  int depth = 0;
  std::function<void(Button&)> action;   // on release, before the click sound
  std::function<void(Button&)> created;  // after the common creation steps
};

// A kind with the common button behaviour.
Kind button_kind(App& app, ButtonSpec spec);

// Draws a button's image and its label as every labelled button does.
void draw_button(App& app, Button& b, const ButtonSpec& spec);

}  // namespace tarot
