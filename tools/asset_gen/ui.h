// The interface pictures: the sky background, the buttons and their pressed
// states, the parchment, the panels, the heading and the logo.
#pragma once

#include <cairo.h>

#include "sprites.h"

namespace art {

enum class ButtonTone { parchment, night };

void draw_background(cairo_t* cr, double w, double h);
// A pill-shaped button with room for a centred label; `jewels` adds the little
// gold diamonds at its ends.
void draw_wide_button(cairo_t* cr, double w, double h, bool pressed, ButtonTone tone, bool jewels = true);
enum class Icon { house, close, sound_on, sound_off, arrow_up, arrow_down, stars };
// A round icon button; `centred_shadow` keeps the shadow symmetric for buttons the
// app rotates.
void draw_round_button(cairo_t* cr, double size, bool pressed, Icon icon, bool centred_shadow, bool parchment);
void draw_rate_button(cairo_t* cr, double w, double h, bool pressed);
void draw_profile_button(cairo_t* cr, double w, double h, bool pressed);
void draw_parchment(cairo_t* cr, double w, double h);
// A gold frame around a box of box_w x box_h whose top-left corner is at (margin, margin).
void draw_panel_frame(cairo_t* cr, double margin, double box_w, double box_h);
void draw_popup(cairo_t* cr, double w, double h);
void draw_heading(cairo_t* cr, double w, double h, const TextShape& text);
void draw_logo_inner(cairo_t* cr, double size);
void draw_logo_outer(cairo_t* cr, double size);

}  // namespace art
