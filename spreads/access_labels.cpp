// Words for a screen reader on the spreads: each card named by its position's
// caption, and once turned by its card with the position after it; the popup's
// buttons; and each spread's screens headed by the spread's name.
#include "spreads/access_labels.h"

#include "catalogue/catalogue.h"
#include "shell/access_labels.h"
#include "spreads/popup.h"
#include "spreads/spread_controller.h"
#include "spreads/spread_table.h"

namespace tarot {
namespace {

std::string position_caption(App& app, const SpreadDef& s, const Object& card) {
  const auto* c = dynamic_cast<const SpreadController*>(app.game.objects().first(s.controller_kind()));
  if (!c) return {};
  for (std::size_t k = 0; k < c->carta.size() && k < c->tiempo_carta.size(); ++k) {
    if (c->carta[k] == card.id()) return c->tiempo_carta[k];
  }
  return {};
}

}  // namespace

void register_spreads_labels(App& app, const std::vector<SpreadDef>& rows) {
  Accessibility& a = app.game.accessibility();
  for (const SpreadDef& spread : rows) {
    const SpreadDef* s = &spread;
    a.label(s->back_kind(), [&app, s](const Object& o) { return AccessLabel{position_caption(app, *s, o), {}}; });
    // The face shows the back until it is half turned, and its card from then on.
    a.label(s->face_kind(), [&app, s](const Object& o) {
      const std::string position = position_caption(app, *s, o);
      if (o.subimage < 1) return AccessLabel{position, {}};
      return AccessLabel{look_up_card(app.store, o.subimage, app.state.idioma).nombre, position};
    });
    a.title(s->intro_screen, caption_once(app, s->word));
    a.title(s->spread_screen, caption_once(app, s->word));
  }
  a.label(kPopupCloseKind, [caption = caption_once(app, "closecard")](const Object&) { return AccessLabel{caption(), {}}; });
  a.label(kPopupArrowKind, scroll_arrow_label(app));
}

}  // namespace tarot
