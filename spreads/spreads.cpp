// For each spread of the table: its button on the spread menu, its controller,
// back, face, parchment and continue button, and its two screens. Both screens
// open with the shell's background and way back (top-left corner).
#include "spreads/spreads.h"

#include <string>
#include <vector>

#include "engine/game.h"
#include "shell/app.h"
#include "shell/buttons.h"
#include "shell/layouts.h"
#include "spreads/access_labels.h"
#include "spreads/pergamino.h"
#include "spreads/popup.h"
#include "spreads/spread_card.h"
#include "spreads/spread_controller.h"
#include "spreads/spread_table.h"

namespace tarot {
namespace {

constexpr Color kWhite = 0xFFFFFF;
constexpr const char* kRestartKind = "boton_restart";

// Every introduction screen: the parchment with the text, the continue button under it.
std::vector<Placed> intro_layout(const SpreadDef& s) {
  return {
      {s.pergamino_kind(), 512, 300, {}},
      {s.continue_kind(), 512, 478, {}},
  };
}

// Every spread screen: dealt again from the top-right corner; the controller
// lays the cards out itself, its own position is not used.
std::vector<Placed> spread_layout(const SpreadDef& s) {
  return {
      {kRestartKind, 926, 45, {}},
      {s.controller_kind(), 0, 0, {}},
  };
}

Kind go_button(App& app, std::string kind, std::string label_key, std::string target) {
  ButtonDef button;
  button.kind = std::move(kind);
  button.sprite = "spr_boton_ancho";
  button.label_key = std::move(label_key);  // no font of its own: the one in force stays
  button.action = [&screens = app.game.screens(), target = std::move(target)](Button&) {
    screens.goto_screen(target);
  };
  return button_kind(app, std::move(button));
}

Kind restart_button(App& app) {
  ButtonDef restart;
  restart.kind = kRestartKind;
  restart.sprite = "spr_boton_restart";
  restart.fixed_label = "RESET";
  restart.label_color = kWhite;
  restart.click = false;
  restart.action = [&screens = app.game.screens()](Button&) { screens.restart_screen(); };
  return button_kind(app, std::move(restart));
}

}  // namespace

void register_spreads(App& app) { register_spreads(app, spread_table(), refused_spread_rows()); }

void register_spreads(App& app, const std::vector<SpreadDef>& rows, const std::vector<std::string>& refused) {
  Registry& registry = app.game.registry();
  for (const std::string& line : refused) app.game.log(line);
  register_popup(app);
  registry.add_kind(restart_button(app));
  std::vector<Placed> menu;
  for (const SpreadDef& s : rows) {
    registry.add_kind(go_button(app, s.menu_button_kind(), s.word, s.intro_screen));
    menu.push_back({s.menu_button_kind(), s.menu.x, s.menu.y, {}});
    registry.add_kind(spread_controller_kind(app, s));
    registry.add_kind(card_back_kind(app, s));
    registry.add_kind(card_face_kind(app, s));
    registry.add_kind(pergamino_kind(app, s));
    registry.add_kind(go_button(app, s.continue_kind(), "continue", s.spread_screen));
    add_screen_with_way_back(registry, s.intro_screen, intro_layout(s));
    add_screen_with_way_back(registry, s.spread_screen, spread_layout(s));
  }
  registry.place(kSpreadMenuScreen, menu);
  register_spreads_labels(app, rows);
}

}  // namespace tarot
