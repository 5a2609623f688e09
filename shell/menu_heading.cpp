// texto_tarotreading: the spread menu's heading, its caption drawn large in the
// gold of the topic menu's heading picture. The spread buttons set no font of
// their own, so the heading hands font_default back once it has drawn, and they
// keep the main menu's label font.
#include <string>

#include "engine/game.h"
#include "shell/app.h"
#include "shell/shell_kinds.h"

namespace tarot {
namespace {

constexpr Color kHeadingGold = 0xE2B955;

class MenuHeading : public Object {
 public:
  std::string texto;
  void write_fields(FieldWriter& w) const override { w.add("texto", texto); }
};

}  // namespace

void register_menu_heading(App& app) {
  Registry& registry = app.game.registry();
  registry.add_kind(KindOf<MenuHeading>("texto_tarotreading")
                        .on_create([&app](MenuHeading& h) { h.texto = app.text("tarotreading"); })
                        .on_draw([&app](MenuHeading& h) {
                          Drawing& d = app.game.drawing();
                          d.set_font("font_default_grande");
                          d.set_color(kHeadingGold);
                          d.set_halign(HAlign::center);
                          d.set_valign(VAlign::middle);
                          d.draw_text(h.x, h.y, h.texto);
                          d.set_font("font_default");
                        }));
}

}  // namespace tarot
