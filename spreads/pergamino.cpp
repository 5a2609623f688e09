/*
 * Builds the kind that fetches a spread's introduction when created and writes it, wrapped and
 * centred, over its own picture at each draw.
 */
#include "spreads/pergamino.h"

namespace tarot {
namespace {

constexpr double kTextRise = 60;  // the text is centred this far above the parchment's centre
constexpr double kLineSpacing = 40;
constexpr double kWrapWidth = 450;

}  // namespace

void Pergamino::write_fields(FieldWriter& w) const { w.add("texto", texto); }

Kind pergamino_kind(App& app, const SpreadDef& spread) {
  const SpreadDef* s = &spread;
  return KindOf<Pergamino>(spread.pergamino_kind())
      .sprite("spr_pergamino")
      .on_create([&app, s](Pergamino& p) {
        p.animate = false;
        p.texto = app.text(s->intro_key());
      })
      .on_draw([&app](Pergamino& p) {
        Drawing& d = app.game.drawing();
        d.draw_self(p);
        d.set_color(app.state.color);
        d.set_halign(HAlign::center);
        d.set_valign(VAlign::middle);
        d.set_font("font_default_detail");
        // A parchment at y = 384 has its text centred at 324. The picture is drawn first so that
        // the text lies on top.
        d.draw_text_ext(p.x, p.y - kTextRise, p.texto, kLineSpacing, kWrapWidth);
      });
}

}  // namespace tarot
