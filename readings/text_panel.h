// The scrolling text panel shared by the card reading screen and the card of
// the day: a card's name as a heading, and its body drawn into an off-screen
// canvas of 600 x 400 at the vertical offset `scroll`, which arrows change while
// they are held.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "engine/game.h"
#include "shell/scroll_arrow.h"

namespace tarot {

struct App;

inline constexpr int kPanelCanvasWidth = 600;
inline constexpr int kPanelCanvasHeight = 400;
inline constexpr double kPanelLineSpacing = 30;
inline constexpr double kPanelWrapWidth = 500;
inline constexpr double kPanelLeft = kScreenWidth / 3.0;  // heading and canvas share this left edge
inline constexpr double kPanelHeadingY = 50;
inline constexpr double kPanelCanvasTop = 120;

// The fields every text panel has.
class CardPanel : public Object {
 public:
  std::string tabla;
  double carta_id = -1;
  std::string nombre_carta;
  std::string parrafo_carta;
  std::string texto_carta;
  CanvasHandle surface = 0;
  void write_fields(FieldWriter& w) const override;

  double body_height = 0;  // of texto_carta as drawn, measured once
  FingerScroll finger;
};

// The large card image of a reading, grown to 1.3 times its size after the screen opens.
class CardPicture : public Object {};

// A card picture kind that shows sub-image key() from its creation, the card's
// face (key() runs once, on creation).
Kind card_picture_kind(std::string kind, std::function<double()> key);

// Fills tabla, carta_id, nombre_carta and parrafo_carta for card `key` in the
// current language. A key the catalogue does not hold leaves the name and the
// description empty, so the panel shows a blank parchment rather than "-1".
void look_up_card(App& app, CardPanel& panel, double key);

// Measures texto_carta as the panel draws it into body_height.
void measure_body(App& app, CardPanel& panel);

// How far `scroll` may go: up until the body's last line stands at the top of
// the canvas, and down until its first line is back at the top (0).
std::pair<double, double> scroll_range(const CardPanel& panel);
// The same for the panel on the current screen; no range without one.
std::pair<double, double> current_scroll_range(App& app);

// The body follows a finger that drags on the canvas, within scroll_range.
void follow_finger(App& app, CardPanel& panel);

// The canvas is created with the panel, and the panel's body starts at its first line.
void open_panel(App& app, CardPanel& panel);
// Replaces the canvas when the platform has lost it; its whole content is drawn every frame.
void keep_panel_canvas(App& app, CardPanel& panel);
void close_panel(App& app, CardPanel& panel);
// The heading, then the body through the canvas.
void draw_panel_text(App& app, CardPanel& panel);

// The panel's arrows. The arrow that shows the later lines moves the text up,
// hence the "_up" in its kind's name; the reading screen has it as well.
inline constexpr const char* kDayEarlierLinesArrow = "flecha_cardoftheday";
inline constexpr const char* kLaterLinesArrow = "flecha_cardoftheday_up";
inline constexpr double kPanelArrowStep = 5;

// An arrow back towards the first line, which never scrolls above it.
ArrowDef earlier_lines_arrow(App& app, std::string kind);
// The arrow on to the later lines, which stops where the last line is at the top.
ArrowDef later_lines_arrow(App& app);

}  // namespace tarot
