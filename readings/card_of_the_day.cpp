#include "readings/card_of_the_day.h"

#include "readings/readings.h"
#include "shell/app.h"
#include "shell/layouts.h"

namespace tarot {
namespace {

std::vector<Placed> layout() {
  return {
      {"cartas_cardoftheday", 172, 330, {}},
      {"texto_cardoftheday", kPanelLeft + kPanelCanvasWidth / 2.0, kPanelCanvasTop + kPanelCanvasHeight / 2.0, {}},
      {kDayEarlierLinesArrow, 982, 190, {}},
      {kLaterLinesArrow, 982, 450, {}},
  };
}

}  // namespace

void register_card_of_the_day(App& app) {
  Registry& registry = app.game.registry();

  registry.add_kind(card_picture_kind("cartas_cardoftheday", [&app] { return app.state.dia; }));

  KindOf<DayPanel> panel("texto_cardoftheday");
  panel
      .on_create([&app](DayPanel& p) {
        look_up_card(app, p, app.state.dia);
        p.texto_carta = p.parrafo_carta;  // whatever topic an earlier reading chose
        measure_body(app, p);
        open_panel(app, p);
      })
      .on_update([&app](DayPanel& p) {
        keep_panel_canvas(app, p);
        follow_finger(app, p);
      })
      .on_draw([&app](DayPanel& p) {
        app.game.drawing().draw_sprite("spr_pergamino", 0, 576, 288);
        draw_panel_text(app, p);
      })
      .on_destroy([&app](DayPanel& p) { close_panel(app, p); });
  registry.add_kind(std::move(panel).build());

  // The arrow images follow what the reader sees: up shows earlier lines, down
  // later ones, as far as the text goes and further.
  registry.add_kind(scroll_arrow_kind(app, earlier_lines_arrow(app, kDayEarlierLinesArrow)));
  registry.add_kind(scroll_arrow_kind(app, later_lines_arrow(app)));

  add_screen_with_way_back(registry, "rm_cardoftheday", layout());
}

}  // namespace tarot
