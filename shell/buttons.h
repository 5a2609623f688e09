// The behaviour every button shares: sub-image 0 at rest and 1 while pressed; on
// a release over it, sub-image 0, its action, then (for most) the click sound; a
// label read from the captions on creation and drawn centred on the button.
#pragma once

#include <functional>
#include <memory>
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

// What makes one button kind: its picture, label and action. A button with
// fields of its own derives its family from Button and says so in `make`.
struct ButtonDef {
  std::string kind;
  std::string sprite;
  std::string label_key;                  // read on creation; "" for no caption
  std::optional<std::string> fixed_label;  // a label that is not in the captions file
  std::string font;                       // "" leaves the font in force
  std::optional<Color> label_color;       // default: the app-wide `color`
  bool click = true;                      // play snd_boton after the action
  bool draw_label = true;
  bool label_fades = false;               // the label is drawn at the button's own opacity
  int depth = 0;
  std::function<void(Button&)> action;   // on release, before the click sound
  std::function<void(Button&)> created;  // after the common creation steps
  std::function<void(Button&)> updated;  // every frame; buttons have no update of their own
  std::function<std::unique_ptr<Button>()> make;  // the family; unset: Button
};

// `make` for a family derived from Button.
template <class B>
std::unique_ptr<Button> make_button() {
  return std::make_unique<B>();
}

// A kind with the common button behaviour.
Kind button_kind(App& app, ButtonDef def);

// Draws a button's image and its label as every labelled button does.
void draw_button(App& app, Button& b, const ButtonDef& def);

}  // namespace tarot
