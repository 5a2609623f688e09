#include "readings/card_reading.h"

#include <cmath>
#include <string>
#include <variant>

#include "engine/numeric.h"
#include "readings/readings.h"
#include "shell/app.h"
#include "shell/layouts.h"

namespace tarot {

void ReadingPanel::write_fields(FieldWriter& w) const {
  CardPanel::write_fields(w);
  w.add("prediccion_carta", prediccion_carta).add("text_height", text_height);
}

std::string upper_case(std::string_view s) {
  std::string out(s);
  for (std::size_t i = 0; i < out.size(); ++i) {
    auto c = static_cast<unsigned char>(out[i]);
    if (c >= 'a' && c <= 'z') {
      out[i] = static_cast<char>(c - 'a' + 'A');
    } else if (c == 0xC3 && i + 1 < out.size()) {
      // U+00E0..U+00FE but U+00F7 (the division sign) map 0x20 down.
      auto d = static_cast<unsigned char>(out[i + 1]);
      if (d >= 0xA0 && d <= 0xBE && d != 0xB7) out[i + 1] = static_cast<char>(d - 0x20);
      ++i;
    }
  }
  return out;
}

namespace {

// The gold frame is centred on the column the body wraps in (500 of the
// canvas's 600 pixels), so the text has the same margin on both sides.
constexpr double kFrameX = kPanelLeft + kPanelWrapWidth / 2.0 + 14;

constexpr const char* kReadingEarlierLinesArrow = "flecha_cardselected";

// The picture stands first: it turns a browser position into a key, which the
// panel then looks up. It and the arrows are drawn over the parchment.
std::vector<Placed> layout() {
  return {
      {"cartas_cartaseleccionada", 172, 330, {}},
      {"texto_cartaseleccionada", kFrameX, kPanelCanvasTop + kPanelCanvasHeight / 2.0, {}},
      {kReadingEarlierLinesArrow, 982, 190, {}},
      {kLaterLinesArrow, 982, 450, {}},
  };
}

std::string whole(double v) { return std::to_string(std::llround(v)); }

void compose_body(App& app, ReadingPanel& p) {
  AppState& s = app.state;
  look_up_card(app, p, s.cartaelegida);
  p.prediccion_carta.clear();
  if (!s.prediccion.empty()) {
    const Value topic = app.store.db_record_get(p.tabla + s.idioma, p.carta_id, s.prediccion);
    const std::string* text = std::get_if<std::string>(&topic);
    p.prediccion_carta = upper_case(s.predicciontexto) + ": " + (text ? *text : std::string());
  }
  // The line break stands there also when no topic part follows.
  p.texto_carta = p.parrafo_carta + "\r\n" + p.prediccion_carta;
  measure_body(app, p);
  p.text_height = p.body_height;
}

}  // namespace

void register_card_reading(App& app) {
  Registry& registry = app.game.registry();

  registry.add_kind(card_picture_kind("cartas_cartaseleccionada", [&app] {
    // The browser sends a grid position: its small pictures count from 0 for key 1.
    if (app.state.prediccion.empty()) app.state.cartaelegida += 1;
    return app.state.cartaelegida;
  }));

  KindOf<ReadingPanel> panel("texto_cartaseleccionada");
  panel.sprite("spr_panel")
      .on_create([&app](ReadingPanel& p) {
        p.animate = false;
        compose_body(app, p);
        open_panel(app, p);
      })
      .on_update([&app](ReadingPanel& p) {
        keep_panel_canvas(app, p);
        follow_finger(app, p);
      })
      .on_draw([&app](ReadingPanel& p) {
        Drawing& d = app.game.drawing();
        d.draw_sprite("spr_pergamino", 0, 576, 288);
        d.draw_self(p);
        draw_panel_text(app, p);
      })
      .on_destroy([&app](ReadingPanel& p) { close_panel(app, p); });
  registry.add_kind(std::move(panel).build());

  ArrowDef arrow = earlier_lines_arrow(app, kReadingEarlierLinesArrow);
  arrow.before_step = [&app](ScrollArrow&) {
    const auto* p = dynamic_cast<const ReadingPanel*>(app.game.objects().first("texto_cartaseleccionada"));
    const double height = p ? p->text_height : 0;
    const double scroll = app.state.scroll;
    app.game.log("scroll:" + whole(scroll) + "/" + whole(height) + "/" + whole(scroll + height));
  };
  registry.add_kind(scroll_arrow_kind(app, std::move(arrow)));

  add_screen_with_way_back(registry, "rm_cardselected", layout());
}

}  // namespace tarot
