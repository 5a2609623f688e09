#include "spreads/spread_card.h"

#include <cmath>
#include <numbers>

#include "catalogue/catalogue.h"
#include "engine/numeric.h"
#include "spreads/popup.h"

namespace tarot {
namespace {

constexpr double kFaceScale = 0.65;
constexpr double kFadeStep = 0.02;
constexpr double kFlipStep = 2;    // degrees per update
constexpr double kFlipEnd = 180;
constexpr double kTapScale = 0.6;  // a face answers taps once it is this wide again

// The face's tap: look the card up and, while no popup is open, open one. A face
// answers once its flip has begun and it is wide again; the picture it then
// shows is its own key.
void open_popup(App& app, SpreadCard& c) {
  if (!above(c.time, 0) || !at_least(c.xscale, kTapScale)) return;
  CardLookup card = look_up_card(app.store, static_cast<int>(c.numero_carta), app.state.idioma);
  c.tabla = std::move(card.tabla);
  c.carta_id = card.carta_id;
  c.nombre_carta = std::move(card.nombre);
  c.parrafo_carta = std::move(card.descripcion);
  if (app.game.objects().count(kPopupKind) > 0) return;
  open_card_popup(app, popup_text(c.nombre_carta, c.tiempo_prediccion, c.parrafo_carta));
}

}  // namespace

void SpreadCard::write_fields(FieldWriter& w) const {
  w.add("cambiar_alpha", cambiar_alpha ? 1.0 : 0.0)
      .add("time", time)
      .add("numero_carta", numero_carta)
      .add("tiempo_prediccion", tiempo_prediccion)
      .add("tabla", tabla)
      .add("carta_id", carta_id)
      .add("nombre_carta", nombre_carta)
      .add("parrafo_carta", parrafo_carta);
}

std::string popup_text(const std::string& nombre, const std::string& tiempo, const std::string& parrafo) {
  static const std::string rule = "____________________";
  return nombre + "\r\n" + rule + "\r\n\r\n" + tiempo + "\r\n" + rule + "\r\n" + parrafo;
}

Kind card_back_kind(App& app, const SpreadDef& spread) {
  const SpreadDef* s = &spread;
  return KindOf<SpreadCard>(spread.back_kind())
      .sprite("spr_carta")
      .on_create([s](SpreadCard& c) {
        c.animate = false;
        c.subimage = 0;  // the card back
        c.cambiar_alpha = false;
        if (s->back_sets_scale) c.xscale = c.yscale = kFaceScale;
      })
      .on_update([](SpreadCard& c) {
        if (c.cambiar_alpha && below(c.alpha, 1)) c.alpha += kFadeStep;
      })
      .on_release([&app, s](SpreadCard& c) {
        // The gate: no back turns before the spread's last card is fully visible.
        const Object* gate = app.game.objects().find(c.dealt.gate);
        if (gate && at_least(gate->alpha, 1)) app.game.objects().change_kind(c, s->face_kind());
      });
}

Kind card_face_kind(App& app, const SpreadDef& spread) {
  KindOf<SpreadCard> kind(spread.face_kind());
  kind.sprite("spr_carta")
      .on_create([](SpreadCard& c) {
        c.animate = false;
        c.xscale = c.yscale = kFaceScale;
        c.time = 0;
        // Turned: the key and position text dealt to the back, given once.
        c.numero_carta = c.dealt.key;
        c.tiempo_prediccion = c.dealt.position_text;
      })
      .on_update([](SpreadCard& c) {
        // The back narrows to nothing, then the card's own picture widens again;
        // a negative scale draws the picture mirrored.
        if (below(c.time, kFlipEnd)) {
          c.xscale = -kFaceScale * std::cos(c.time * std::numbers::pi / 180.0);
          c.time += kFlipStep;
        }
        c.subimage = above(c.xscale, 0) ? c.numero_carta : 0;
      })
      .on_end_update([](SpreadCard& c) {
        if (above(c.xscale, kFaceScale)) c.xscale = kFaceScale;
      });
  // Every face but the mandala's answers the release, like every other tap of the app.
  if (spread.face_opens == FaceOpens::on_press) {
    kind.on_press([&app](SpreadCard& c) { open_popup(app, c); });
  } else {
    kind.on_release([&app](SpreadCard& c) { open_popup(app, c); });
  }
  return std::move(kind).build();
}

}  // namespace tarot
