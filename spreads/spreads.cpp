// The spreads layer: for each of the six spreads its controller, back, face,
// parchment and continue button, the card popup, and what stands where on the
// introduction and spread screens. The shell has already placed the background
// and the way back to the main menu (top-left corner) on every screen.
#include <string>
#include <vector>

#include "engine/game.h"
#include "shell/app.h"
#include "shell/buttons.h"
#include "spreads/pergamino.h"
#include "spreads/popup.h"
#include "spreads/spread_card.h"
#include "spreads/spread_controller.h"
#include "spreads/spread_table.h"

namespace tarot {
namespace {

// What stands on a screen, by role; the kind follows from the spread.
enum class Role { pergamino, continuar, controller };

struct Spot {
  Role role;
  double x, y;
};

// Every introduction screen: the parchment with the text, the continue button under it.
const std::vector<Spot> kIntroLayout = {
    {Role::pergamino, 512, 300},
    {Role::continuar, 512, 478},
};

// Every spread screen: the controller, which lays the cards out itself; its own
// position is not used.
const std::vector<Spot> kSpreadLayout = {
    {Role::controller, 0, 0},
};

std::string kind_for(const SpreadDef& s, Role role) {
  switch (role) {
    case Role::pergamino: return s.pergamino_kind();
    case Role::continuar: return s.continue_kind();
    case Role::controller: return s.controller_kind();
  }
  return {};
}

void place(App& app, const std::string& screen_name, const SpreadDef& s, const std::vector<Spot>& layout) {
  Screen* screen = app.game.find_screen(screen_name);
  if (!screen) {
    app.game.log("register_spreads: no screen named " + screen_name);
    return;
  }
  for (const Spot& spot : layout) screen->objects.push_back(Placed{kind_for(s, spot.role), spot.x, spot.y, {}});
}

}  // namespace

void register_spreads(App& app) {
  Game& g = app.game;
  register_popup(app);
  for (const SpreadDef& s : spread_table()) {
    g.add_kind(spread_controller_kind(app, s));
    g.add_kind(card_back_kind(app, s));
    g.add_kind(card_face_kind(app, s));
    g.add_kind(pergamino_kind(app, s));
    const std::string target = s.spread_screen;
    ButtonSpec button;
    button.kind = s.continue_kind();
    button.sprite = "spr_boton_ancho";
    button.label_key = "continue";  // no font of its own: the parchment's stays in force
    button.action = [&g, target](Button&) { g.goto_screen(target); };
    g.add_kind(button_kind(app, std::move(button)));
    place(app, s.intro_screen, s, kIntroLayout);
    place(app, s.spread_screen, s, kSpreadLayout);
  }
}

}  // namespace tarot
