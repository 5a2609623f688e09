#include "sprites.h"

#include "ui.h"

namespace art {

std::vector<SpriteSpec> all_sprites(const CardGlyphs& cards, const UiGlyphs& ui) {
  std::vector<SpriteSpec> s;
  // Cards: 160 x 270 keeps the five-card and Celtic cross rows (180 apart) clear
  // of each other at scale 0.65, and 1.3 times the card fits beside the reading panel.
  s.push_back({"spr_carta", 160, 270, 79, 12,
               [&cards](cairo_t* cr, int i) { draw_card(cr, i, 160, 270, false, cards); }});
  s.push_back({"spr_carta_small", 85, 140, 78, 13,
               [&cards](cairo_t* cr, int i) { draw_card(cr, i + 1, 85, 140, true, cards); }});
  s.push_back({"spr_fondo", 1024, 600, 1, 1, [](cairo_t* cr, int) { draw_background(cr, 1024, 600); }});

  auto two_state = [](std::function<void(cairo_t*, bool)> f) {
    return [f](cairo_t* cr, int i) { f(cr, i == 1); };
  };
  // Room for a centred label of some 22 characters in the 24-point label font.
  s.push_back({"spr_boton_ancho", 340, 64, 2, 2, two_state([](cairo_t* cr, bool p) {
                 draw_wide_button(cr, 340, 64, p, ButtonTone::parchment);
               })});
  s.push_back({"spr_boton_menu", 64, 64, 2, 2,
               two_state([](cairo_t* cr, bool p) { draw_round_button(cr, 64, p, Icon::house, false, false); })});
  s.push_back({"spr_home", 150, 52, 2, 2,
               two_state([](cairo_t* cr, bool p) { draw_wide_button(cr, 150, 52, p, ButtonTone::night); })});
  s.push_back({"spr_boton_restart", 150, 52, 2, 2,
               two_state([](cairo_t* cr, bool p) { draw_wide_button(cr, 150, 52, p, ButtonTone::night); })});
  s.push_back({"spr_boton_cerrar", 56, 56, 2, 2,
               two_state([](cairo_t* cr, bool p) { draw_round_button(cr, 56, p, Icon::close, false, false); })});
  // The switch has no pressed picture: 0 is sound on, 1 muted.
  s.push_back({"spr_sound", 56, 56, 2, 2, [](cairo_t* cr, int i) {
                 draw_round_button(cr, 56, false, i == 0 ? Icon::sound_on : Icon::sound_off, false, false);
               }});
  s.push_back({"spr_boton_yourprofile", 260, 60, 2, 2,
               two_state([](cairo_t* cr, bool p) { draw_profile_button(cr, 260, 60, p); })});
  s.push_back({"spr_boton_rate", 190, 56, 2, 2,
               two_state([](cairo_t* cr, bool p) { draw_rate_button(cr, 190, 56, p); })});
  s.push_back({"spr_flecha_arriba", 56, 56, 2, 2, two_state([](cairo_t* cr, bool p) {
                 draw_round_button(cr, 56, p, Icon::arrow_up, false, false);
               })});
  s.push_back({"spr_flecha_abajo", 56, 56, 2, 2, two_state([](cairo_t* cr, bool p) {
                 draw_round_button(cr, 56, p, Icon::arrow_down, false, false);
               })});
  // The popup: its 400 x 400 text area and, 100 to the right of it, the column
  // of its close button and arrows (which the app places at +300 from its centre).
  s.push_back({"spr_popup", 680, 500, 1, 1, [](cairo_t* cr, int) { draw_popup(cr, 680, 500); }});
  // The popup's upper arrow is drawn rotated by 180 degrees, so these keep their
  // shadow centred.
  s.push_back({"spr_popup_flecha_arriba", 48, 48, 2, 2, two_state([](cairo_t* cr, bool p) {
                 draw_round_button(cr, 48, p, Icon::arrow_up, true, false);
               })});
  s.push_back({"spr_popup_flecha_abajo", 48, 48, 2, 2, two_state([](cairo_t* cr, bool p) {
                 draw_round_button(cr, 48, p, Icon::arrow_down, true, false);
               })});
  s.push_back({"spr_close_popup", 48, 48, 2, 2,
               two_state([](cairo_t* cr, bool p) { draw_round_button(cr, 48, p, Icon::close, true, false); })});
  // Behind the reading panel, centred at (576, 288): its paper runs from x 196
  // to 956 and y 10 to 566, holding the heading at (341, 50), the body that
  // wraps at 500 in the canvas at (341, 120) and the panel's frame round it.
  s.push_back({"spr_pergamino", 780, 576, 1, 1, [](cairo_t* cr, int) { draw_parchment(cr, 780, 576); }});
  // A gold frame around a 600 x 400 box, centred in its picture. Centred at
  // x 605 (the middle of the 500-pixel column the body wraps in, nudged right)
  // and y 320, it frames the body from x 293 to 917 and stays on the parchment.
  s.push_back({"spr_panel", 624, 424, 1, 1, [](cairo_t* cr, int) { draw_panel_frame(cr, 12, 600, 400); }});
  s.push_back({"spr_texto_chooseonetopic", 600, 90, 2, 1, [&ui](cairo_t* cr, int i) {
                 draw_heading(cr, 600, 90, i == 0 ? ui.heading_es : ui.heading_en);
               }});
  s.push_back({"spr_logo_dentro", 220, 220, 1, 1, [](cairo_t* cr, int) { draw_logo_inner(cr, 220); }});
  s.push_back({"spr_logo_fuera", 220, 220, 1, 1, [](cairo_t* cr, int) { draw_logo_outer(cr, 220); }});
  return s;
}

}  // namespace art
