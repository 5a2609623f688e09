// The spreads as data: one row per spread, read by the one spread engine, and
// the one list of spreads that the app and its tests and scripts go by.
//
// A spread's object kinds are named after its `name` (control_<name>,
// <name>_cardback, <name>_cartas, <name>_pergamino, <name>_continuar) and its
// captions and menu button after its `word` (boton_<word> labelled <word>,
// <word>Meaning, <word>_tiempo1 ...). The two differ for the ellipse: its kinds
// have one l, its captions two. A row here, with its captions in textos.ini, is
// all a new spread needs: the spreads layer makes its button, screens and kinds,
// and the tests and scripts read it from here. The spread tests then ask for its
// row written out by hand in their pinned table, the copy a slip here shows against.
//
// A spread holds at most kMaxSpreadCards cards, one per slot of the app-wide
// fivecard1 .. fivecard10. A longer row is refused when the table is built: it
// is left out of spread_table(), so that no screen of it can open and reach past
// the slots, and refused_spread_rows() names it; the spreads layer writes that
// to the debug log and the spread tests fail on it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/app_state.h"

namespace tarot {

// Where one card of a spread lies. A card with a smaller depth is drawn over
// the others (the crossing card of the Celtic cross).
struct CardPlace {
  double x = 0, y = 0;
  double angle = 0;  // degrees counter-clockwise
  int depth = 0;
};

// Where a spread's button stands on the spread menu.
struct MenuPlace {
  double x = 0, y = 0;
};

// When a turned card opens the popup.
enum class FaceOpens { on_release, on_press };

struct SpreadDef {
  std::string name;           // object kinds
  std::string word;           // caption keys
  std::string intro_screen;
  std::string spread_screen;
  MenuPlace menu;
  double scale = 0.65;        // both scales of every back, set by the controller
  bool back_sets_scale = false;  // the back kind also sets 0.65 itself on creation
  FaceOpens face_opens = FaceOpens::on_release;
  std::vector<CardPlace> places;  // position 1 first
  std::vector<int> creation_order;  // positions (from 1) in the order their backs are created

  int cards() const { return static_cast<int>(places.size()); }
  // The gate card: once it is fully opaque, the backs can be turned.
  int gate() const { return cards(); }

  std::string menu_button_kind() const { return "boton_" + word; }
  std::string controller_kind() const { return "control_" + name; }
  std::string back_kind() const { return name + "_cardback"; }
  std::string face_kind() const { return name + "_cartas"; }
  std::string pergamino_kind() const { return name + "_pergamino"; }
  std::string continue_kind() const { return name + "_continuar"; }
  std::string intro_key() const { return word + "Meaning"; }
  std::string position_key(int k) const { return word + "_tiempo" + std::to_string(k); }
};

inline constexpr int kMaxSpreadCards = kSpreadSlots;

// The spreads, in the order their buttons are created on the spread menu.
const std::vector<SpreadDef>& spread_table();
// One line for each row that building the table refused ("spread NAME has N
// cards, more than 10: left out"); empty for a sound table.
const std::vector<std::string>& refused_spread_rows();
// The rows the spread engine can lay out, in their order; a line in `refused`
// for each one left out.
std::vector<SpreadDef> keep_layable_rows(std::vector<SpreadDef> rows, std::vector<std::string>& refused);
// The row of the spread called `name`; nullptr for none.
const SpreadDef* find_spread(std::string_view name);

}  // namespace tarot
