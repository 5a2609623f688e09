// Words for a screen reader where the readings' objects show none of their own:
// the scroll arrows, the face-down cards of the ritual, the card it turns, and
// the browser's small cards, each named by its card.
#include <memory>
#include <vector>

#include "catalogue/catalogue.h"
#include "engine/game.h"
#include "readings/readings.h"
#include "readings/select_one_card.h"
#include "readings/tarot_wiki.h"
#include "shell/access_labels.h"
#include "shell/app.h"

namespace tarot {

void register_readings_labels(App& app) {
  Accessibility& a = app.game.accessibility();
  for (const char* arrow : {"flecha_cardselected", "flecha_cardoftheday", "flecha_cardoftheday_up", "flecha", "flecha_up"}) {
    a.label(arrow, scroll_arrow_label(app));
  }

  // The backs of the ritual are numbered in the order they were laid on the pile.
  a.label("card_back", [&app, back = caption_once(app, "facedowncard")](const Object& o) {
    const auto* c = dynamic_cast<const SelectOneCardControl*>(app.game.objects().first("control_seleconecard"));
    std::string caption = back();
    if (c) {
      for (std::size_t i = 0; i < c->deck.size(); ++i) {
        if (c->deck[i] == o.id()) caption += " " + std::to_string(i + 1);
      }
    }
    return AccessLabel{caption, {}};
  });
  // The picked card is named once its face shows.
  a.label("carta_selectonecard", [&app](const Object& o) {
    if (o.subimage < 1) return AccessLabel{};
    return AccessLabel{look_up_card(app.store, app.state.cartaelegida, app.state.idioma).nombre, {}};
  });

  // The 78 names are looked up once per language: the grid's snapshot is built
  // again on every frame it scrolls.
  struct Names {
    std::string lang;
    std::vector<std::string> names;
  };
  auto names = std::make_shared<Names>();
  a.label("cartas_small", [&app, names](const Object& o) {
    if (names->names.empty() || names->lang != app.state.idioma) {
      names->lang = app.state.idioma;
      names->names.clear();
      for (int key = 1; key <= 78; ++key) names->names.push_back(look_up_card(app.store, key, names->lang).nombre);
    }
    const auto* card = dynamic_cast<const SmallCard*>(&o);
    const int i = card ? static_cast<int>(card->numero) : -1;
    return AccessLabel{i >= 0 && i < 78 ? names->names[static_cast<std::size_t>(i)] : std::string(), {}};
  });

  for (const char* heading : {"texto_selectonecard", "texto_cartaseleccionada", "texto_cardoftheday"}) a.heading(heading);
  a.title("rm_cardoftheday", caption_once(app, "cardoftheday"));
  a.title("rm_tarotwiki", caption_once(app, "tarotwiki"));
}

}  // namespace tarot
