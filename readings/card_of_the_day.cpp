#include "readings/card_of_the_day.h"

#include "readings/readings.h"
#include "shell/layouts.h"
#include "shell/app.h"

namespace tarot {
namespace {

std::vector<Placed> layout() {
  return {
      {"cartas_cardoftheday", 172, 330, {}},
      {"texto_cardoftheday", kPanelLeft + kPanelCanvasWidth / 2.0, kPanelCanvasTop + kPanelCanvasHeight / 2.0, {}},
      // Up: back towards the first line; the step it already has.
      {"flecha_cardoftheday", 982, 190,
       [](Object& o) {
         if (auto* a = dynamic_cast<ScrollArrow*>(&o)) a->direccion = 5;
       }},
      // Down: on into the later lines.
      {"flecha_cardoftheday_up", 982, 450, {}},
  };
}

}  // namespace

void register_card_of_the_day(App& app) {
  Game& g = app.game;

  KindOf<CardPicture> picture("cartas_cardoftheday");
  picture.sprite("spr_carta")
      .depth(-1)
      .on_create([&app](CardPicture& c) {
        c.animate = false;
        c.subimage = app.state.dia;
      })
      .on_update([](CardPicture& c) { grow_card(c); });
  g.add_kind(std::move(picture).build());

  KindOf<DayPanel> panel("texto_cardoftheday");
  panel
      .on_create([&app](DayPanel& p) {
        look_up_card(app, p, app.state.dia);
        p.texto_carta = p.parrafo_carta;  // whatever topic an earlier reading chose
        open_panel(app, p);
      })
      .on_update([&app](DayPanel& p) { keep_panel_canvas(app, p); })
      .on_draw([&app](DayPanel& p) {
        app.game.draw_sprite("spr_pergamino", 0, 576, 288);
        draw_panel_text(app, p);
      })
      .on_destroy([&app](DayPanel& p) { close_panel(app, p); });
  g.add_kind(std::move(panel).build());

  // The arrow images follow what the reader sees: up shows earlier lines, down later ones.
  g.add_kind(scroll_arrow_kind(app, {"flecha_cardoftheday", "spr_flecha_arriba", 5, true, {}}));
  g.add_kind(scroll_arrow_kind(app, {"flecha_cardoftheday_up", "spr_flecha_abajo", -5, false, {}}));

  add_screen_with_way_back(g, "rm_cardoftheday", layout());
}

}  // namespace tarot
