/*
 * Keeps a card's body text in an off-screen canvas and shows it at a shared vertical offset,
 * `app.state.scroll`. Opening the panel creates the canvas and resets that offset. The height
 * measured from the body text then fixes the scroll range, which bounds the finger here and is
 * handed to the arrows as a callback. While the canvas exists, each draw repaints it at the
 * current offset, and closing the panel frees it.
 */
#include "readings/text_panel.h"

#include <algorithm>
#include <limits>

#include "catalogue/catalogue.h"
#include "engine/numeric.h"
#include "shell/app.h"

namespace tarot {

void CardPanel::write_fields(FieldWriter& w) const {
  w.add("tabla", tabla)
      .add("carta_id", carta_id)
      .add("nombre_carta", nombre_carta)
      .add("parrafo_carta", parrafo_carta)
      .add("texto_carta", texto_carta)
      .add_canvas("surface", surface);
}

Kind card_picture_kind(std::string kind, std::function<double()> key) {
  KindOf<CardPicture> picture(std::move(kind));
  picture.sprite("spr_carta")
      .depth(-1)
      .on_create([key = std::move(key)](CardPicture& c) {
        c.animate = false;
        c.subimage = key();
      })
      // 0.01 on both scales a frame until the horizontal scale is 1.3.
      .on_update([](CardPicture& c) {
        if (below(c.xscale, 1.3)) {
          c.xscale += 0.01;
          c.yscale += 0.01;
        }
      });
  return std::move(picture).build();
}

void look_up_card(App& app, CardPanel& panel, double key) {
  // This is the catalogue's overload, picked by its arguments, not a recursive call. It leaves
  // texto_carta alone, which must be set before measure_body runs, and measured again if it
  // changes.
  CardLookup card = tarot::look_up_card(app.store, key, app.state.idioma);
  panel.tabla = std::move(card.tabla);
  panel.carta_id = card.carta_id;
  panel.nombre_carta = std::move(card.nombre);
  panel.parrafo_carta = std::move(card.descripcion);
}

void measure_body(App& app, CardPanel& panel) {
  // Measured in the body's font; the font in force for other drawers stays as it was.
  Drawing& d = app.game.drawing();
  const std::string font = d.draw_state().font;
  d.set_font("font_default_detail");
  panel.body_height = d.text_height_ext(panel.texto_carta, kPanelLineSpacing, kPanelWrapWidth);
  d.set_font(font);
}

std::pair<double, double> scroll_range(const CardPanel& panel) {
  // A body 330 high gives 30 - 330 = -300, so its last 30-pixel line stops at the canvas top. A
  // body of one line or none gives 0 to 0 and cannot scroll.
  return {std::min(0.0, kPanelLineSpacing - panel.body_height), 0.0};
}

std::pair<double, double> current_scroll_range(App& app) {
  for (const char* kind : {"texto_cartaseleccionada", "texto_cardoftheday"}) {
    if (const auto* p = dynamic_cast<const CardPanel*>(app.game.objects().first(kind))) return scroll_range(*p);
  }
  // With no panel the range is infinite both ways, so clamping to it changes nothing.
  return {-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
}

void follow_finger(App& app, CardPanel& panel) {
  Input& input = app.game.input();
  const TouchState& t = input.touch();
  const bool on_canvas = t.x >= kPanelLeft && t.x < kPanelLeft + kPanelCanvasWidth && t.y >= kPanelCanvasTop &&
                         t.y < kPanelCanvasTop + kPanelCanvasHeight;
  const auto [lowest, highest] = scroll_range(panel);
  panel.finger.update(input, on_canvas, app.state.scroll, lowest, highest);
}

void open_panel(App& app, CardPanel& panel) {
  panel.surface = app.game.drawing().canvas_create(kPanelCanvasWidth, kPanelCanvasHeight);
  app.state.firstPosY = 0;
  app.state.scroll = 0;
}

void keep_panel_canvas(App& app, CardPanel& panel) {
  // A lost handle is not freed: its slot may already serve another canvas.
  Drawing& d = app.game.drawing();
  if (!d.canvas_exists(panel.surface)) panel.surface = d.canvas_create(kPanelCanvasWidth, kPanelCanvasHeight);
}

void close_panel(App& app, CardPanel& panel) {
  Drawing& d = app.game.drawing();
  if (d.canvas_exists(panel.surface)) d.canvas_free(panel.surface);
  panel.surface = 0;
}

void draw_panel_text(App& app, CardPanel& panel) {
  Drawing& d = app.game.drawing();
  d.set_font("font_default_grande");
  d.set_halign(HAlign::left);
  d.set_valign(VAlign::top);
  d.set_color(app.state.color);
  d.draw_text(kPanelLeft, kPanelHeadingY, panel.nombre_carta);

  // Set before the early return, so this font stays in force afterwards with or without a canvas.
  d.set_font("font_default_detail");
  // Without a canvas the body would land on the screen itself; the next update makes a new one.
  if (!d.canvas_exists(panel.surface)) return;
  d.canvas_target(panel.surface);
  // Wipes the last frame's body, which would otherwise stay visible at its old offset.
  d.canvas_clear(0x404040, 0);
  d.set_halign(HAlign::left);
  d.set_valign(VAlign::top);
  d.set_color(app.state.color);
  // At a scroll of -60 the first two 30-pixel lines lie above the canvas and are cut off.
  d.draw_text_ext(0, app.state.scroll, panel.texto_carta, kPanelLineSpacing, kPanelWrapWidth);
  // Drawing returns to the screen first, or the canvas would be drawn onto itself.
  d.canvas_target(0);
  d.canvas_draw(panel.surface, kPanelLeft, kPanelCanvasTop);
}

ArrowDef earlier_lines_arrow(App& app, std::string kind) {
  ArrowDef arrow;
  arrow.kind = std::move(kind);
  arrow.sprite = "spr_flecha_arriba";
  arrow.direccion = kPanelArrowStep;
  arrow.scroll_bound = 0;
  // Worked out at call time, so the range follows whichever panel the current screen holds.
  arrow.text_range = [&app] { return current_scroll_range(app); };
  return arrow;
}

ArrowDef later_lines_arrow(App& app) {
  ArrowDef later;
  later.kind = kLaterLinesArrow;
  later.sprite = "spr_flecha_abajo";
  later.direccion = -kPanelArrowStep;
  later.text_range = [&app] { return current_scroll_range(app); };
  return later;
}

}  // namespace tarot
