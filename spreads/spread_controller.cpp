#include "spreads/spread_controller.h"

#include <algorithm>

#include "engine/numeric.h"
#include "spreads/spread_card.h"

namespace tarot {

void SpreadController::write_fields(FieldWriter& w) const {
  for (std::size_t k = 0; k < carta.size(); ++k) w.add_ref("carta" + std::to_string(k + 1), carta[k]);
  for (std::size_t k = 0; k < tiempo_carta.size(); ++k) w.add("tiempo_carta" + std::to_string(k + 1), tiempo_carta[k]);
}

Kind spread_controller_kind(App& app, const SpreadDef& spread) {
  const SpreadDef* s = &spread;
  return KindOf<SpreadController>(spread.controller_kind())
      .on_create([&app, s](SpreadController& c) {
        Game& g = app.game;
        const int n = s->cards();
        for (int k = 1; k <= n; ++k) app.state.fivecard_slot(k) = 0;

        c.carta.assign(static_cast<std::size_t>(n), kNoObject);
        for (int k : s->creation_order) {
          const CardPlace& p = s->places.at(static_cast<std::size_t>(k - 1));
          Object* back = g.objects().create(s->back_kind(), p.x, p.y);
          if (!back) continue;
          back->angle = p.angle;
          back->depth = p.depth;
          c.carta[static_cast<std::size_t>(k - 1)] = back->id();
        }

        // Every position's caption in one read of the captions file.
        std::vector<std::string> keys;
        for (int k = 1; k <= n; ++k) keys.push_back(s->position_key(k));
        c.tiempo_carta = app.texts(keys);

        for (ObjectId id : c.carta) {
          if (Object* back = g.objects().find(id)) {
            back->xscale = back->yscale = s->scale;
            back->alpha = 0;
          }
        }

        // A new spread on every visit: draw each slot again while it repeats an
        // earlier one, so every ordered choice of distinct keys is equally likely.
        g.device().reseed();
        for (int k = 1; k <= n; ++k) {
          double key = 0;
          do {
            key = g.device().random_int(1, 78);
          } while (std::any_of(app.state.fivecard.begin(), app.state.fivecard.begin() + (k - 1),
                               [key](double earlier) { return nearly_equal(earlier, key); }));
          app.state.fivecard_slot(k) = key;
        }

        // Each back learns once what its face will show, and which card is the gate.
        const ObjectId gate = c.carta[static_cast<std::size_t>(s->gate() - 1)];
        for (int k = 1; k <= n; ++k) {
          if (auto* back = g.objects().find_as<SpreadCard>(c.carta[static_cast<std::size_t>(k - 1)])) {
            back->dealt = {app.state.fivecard_slot(k), c.tiempo_carta[static_cast<std::size_t>(k - 1)], gate};
          }
        }
      })
      .on_update([&app, s](SpreadController& c) {
        Objects& objects = app.game.objects();
        auto card = [&](int k) { return objects.find_as<SpreadCard>(c.carta.at(static_cast<std::size_t>(k - 1))); };
        const int n = s->cards();
        // Each back starts fading in once the one before it is fully opaque.
        if (SpreadCard* first = card(1)) first->cambiar_alpha = true;
        for (int k = 2; k <= n; ++k) {
          SpreadCard* before = card(k - 1);
          SpreadCard* cur = card(k);
          if (before && cur && at_least(before->alpha, 1)) cur->cambiar_alpha = true;
        }
      });
}

}  // namespace tarot
