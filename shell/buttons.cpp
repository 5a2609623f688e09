/*
 * Turns a ButtonDef into a kind whose handlers share one heap copy of it, so the caller's own may
 * go out of scope. The App is captured by reference and must outlive the kind. Creation sets the
 * label that draw_button later draws.
 */
#include "shell/buttons.h"

namespace tarot {

void Button::write_fields(FieldWriter& w) const {
  w.add("texto", texto);
  if (!textoprediccion.empty()) w.add("textoprediccion", textoprediccion);
}

void draw_button(App& app, Button& b, const ButtonDef& def) {
  Drawing& d = app.game.drawing();
  d.draw_self(b);
  if (!def.draw_label) return;
  d.set_color(def.label_color.value_or(app.state.color));
  d.set_halign(HAlign::center);
  d.set_valign(VAlign::middle);
  if (!def.font.empty()) d.set_font(def.font);
  if (def.label_fades) d.set_alpha(b.alpha);
  d.draw_text(b.x, b.y, b.texto);
  // Opacity is drawing state like the font: without this reset, what is drawn next would fade too.
  if (def.label_fades) d.set_alpha(1);
}

Kind button_kind(App& app, ButtonDef def) {
  auto shared = std::make_shared<ButtonDef>(std::move(def));
  KindOf<Button> kind(shared->kind);
  kind.sprite(shared->sprite)
      .depth(shared->depth)
      .on_create([&app, shared](Button& b) {
        b.animate = false;
        b.subimage = 0;
        // A fixed label wins over a key; with neither, texto is left as it was.
        if (shared->fixed_label) {
          b.texto = *shared->fixed_label;
        } else if (!shared->label_key.empty()) {
          b.texto = app.text(shared->label_key);
        }
        // Runs last, so it may replace the label or sub-image set above.
        if (shared->created) shared->created(b);
      })
      .on_press([](Button& b) { b.subimage = 1; })
      .on_release([&app, shared](Button& b) {
        b.subimage = 0;
        if (shared->action) shared->action(b);
        if (shared->click) app.game.audio().play("snd_boton", false, 0);
      })
      .on_draw([&app, shared](Button& b) { draw_button(app, b, *shared); });
  if (shared->updated) kind.on_update(shared->updated);
  Kind built = std::move(kind).build();
  // The lambda only widens the returned pointer from Button to Object.
  if (shared->make) built.make = [make = shared->make]() -> std::unique_ptr<Object> { return make(); };
  return built;
}

}  // namespace tarot
