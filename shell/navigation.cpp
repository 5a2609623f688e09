// The shell's buttons, all of the common button family (buttons.h): the four
// main-menu buttons, the six topic buttons, the two ways back to the main menu
// and the close button. Each group is a table; the kinds are made from it.
#include <string>

#include "engine/game.h"
#include "shell/app.h"
#include "shell/buttons.h"
#include "shell/shell_kinds.h"

namespace tarot {
namespace {

constexpr Color kWhite = 0xFFFFFF;

struct MenuButton {
  const char* kind;
  const char* label_key;
  const char* font;  // "" leaves the font in force
  const char* screen;
};
constexpr MenuButton kMenuButtons[] = {
    {"boton_chooseyourquestion", "chooseyourquestion", "font_default", "rm_chooseyourquestion"},
    {"boton_tarotreading", "tarotreading", "font_default", "rm_tarotreading"},
    {"boton_cardoftheday", "cardoftheday", "font_default", "rm_cardoftheday"},
    {"boton_tarotwiki", "tarotwiki", "", "rm_tarotwiki"},
};

// The label key is the English topic word; the column is the catalogue's Spanish one.
struct TopicButton {
  const char* kind;
  const char* label_key;
  const char* column;
};
constexpr TopicButton kTopicButtons[] = {
    {"boton_health", "health", "salud"},   {"boton_friendship", "friendship", "amistad"},
    {"boton_money", "money", "dinero"},    {"boton_love", "love", "amor"},
    {"boton_family", "family", "familia"}, {"boton_work", "work", "trabajo"},
};

ButtonDef button_def(const char* kind, const char* sprite) {
  ButtonDef def;
  def.kind = kind;
  def.sprite = sprite;
  return def;
}

}  // namespace

void register_navigation(App& app) {
  Registry& registry = app.game.registry();
  Screens& screens = app.game.screens();
  for (const MenuButton& m : kMenuButtons) {
    ButtonDef def = button_def(m.kind, "spr_boton_ancho");
    def.label_key = m.label_key;
    def.font = m.font;
    def.action = [&screens, screen = std::string(m.screen)](Button&) { screens.goto_screen(screen); };
    registry.add_kind(button_kind(app, std::move(def)));
  }
  for (const TopicButton& t : kTopicButtons) {
    ButtonDef def = button_def(t.kind, "spr_boton_ancho");
    def.label_key = t.label_key;
    def.created = [key = std::string(t.label_key)](Button& b) { b.textoprediccion = key; };
    def.action = [&app, &screens, column = std::string(t.column)](Button& b) {
      app.state.prediccion = column;
      app.state.predicciontexto = b.texto;
      screens.goto_screen("rm_selectonecard");
    };
    registry.add_kind(button_kind(app, std::move(def)));
  }
  ButtonDef menu = button_def("boton_menu", "spr_boton_menu");
  menu.draw_label = false;
  menu.action = [&screens](Button&) { screens.goto_screen("rm_main"); };
  registry.add_kind(button_kind(app, std::move(menu)));

  ButtonDef home = button_def("Home", "spr_home");
  home.fixed_label = "Home";
  home.label_color = kWhite;
  home.click = false;
  home.action = [&screens](Button&) { screens.goto_screen("rm_main"); };
  registry.add_kind(button_kind(app, std::move(home)));

  // The end is asked for first; the click starts after it, just before the app ends.
  ButtonDef close = button_def("boton_cerrar", "spr_boton_cerrar");
  close.draw_label = false;
  close.action = [&screens](Button&) { screens.end_app(); };
  registry.add_kind(button_kind(app, std::move(close)));
}

}  // namespace tarot
