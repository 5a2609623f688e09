// The card popup: a panel that grows open over a spread and shows its text in a
// 400 x 400 text area, with two scroll arrows and a close button. The panel
// creates its buttons; the close button removes all three at once.
#pragma once

#include <string>

#include "engine/game.h"
#include "shell/app.h"
#include "shell/scroll_arrow.h"

namespace tarot {

inline constexpr const char* kPopupKind = "popup";
inline constexpr const char* kPopupArrowKind = "flecha_popup";
inline constexpr const char* kPopupCloseKind = "close_popup";

class Popup : public Object {
 public:
  double alfa_texto = 0;  // the text's opacity
  double width = 400, height = 400;
  CanvasHandle surface = 0;
  ObjectId close_button = kNoObject;
  ObjectId scrollup = kNoObject;
  ObjectId scrolldown = kNoObject;
  // What it shows, given once by open_card_popup; the state dump shows it as `textopopup`.
  std::string text;

  void write_fields(FieldWriter& w) const override;
};

class ClosePopup : public Object {};

// The kinds keep a reference to `app`, which must outlive them.
void register_popup(App& app);

// Opens the popup at the screen's centre showing `text`, and copies the text
// into the app-wide `textopopup`. Nullptr when the kind is missing.
Popup* open_card_popup(App& app, std::string text);

}  // namespace tarot
