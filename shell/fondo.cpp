// The night-sky background. Drawn first on every screen: its depth lies behind
// every other object, and it has no handlers, so a tap on empty sky does nothing.
#include "engine/game.h"
#include "shell/app.h"
#include "shell/layouts.h"
#include "shell/shell_kinds.h"

namespace tarot {
namespace {

class Fondo : public Object {};

}  // namespace

void register_fondo(App& app) {
  Registry& registry = app.game.registry();
  registry.add_kind(KindOf<Fondo>("fondo").sprite("spr_fondo").depth(kBackgroundDepth).on_create([](Fondo& f) {
    f.animate = false;
  }));
}

}  // namespace tarot
