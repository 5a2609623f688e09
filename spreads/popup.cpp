#include "spreads/popup.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/numeric.h"

namespace tarot {
namespace {

// The panel grows by 0.05 a frame, then its text fades in by 0.1 a frame.
constexpr double kGrowStep = 0.05, kTextFadeStep = 0.1;
// A drag beyond 3 pixels moves the text 5 pixels a frame, as the arrows do.
constexpr double kDragDeadZone = 3, kDragStep = 5, kArrowStep = 5;
constexpr double kLineSpacing = 40;
constexpr const char* kTextFont = "font_default_detail";
constexpr Color kTextColor = 0x404040;
// The text area's top-left corner: centred on the panel at the screen's centre.
constexpr double kTextLeft = 312, kTextTop = 100;

// Drawn over the cards; the buttons over the panel.
constexpr int kPanelDepth = -100;
constexpr int kButtonDepth = -110;

}  // namespace

void Popup::write_fields(FieldWriter& w) const {
  w.add("alfa_texto", alfa_texto)
      .add("width", width)
      .add("height", height)
      .add_canvas("surface", surface)
      .add_ref("close_button", close_button)
      .add_ref("scrollup", scrollup)
      .add_ref("scrolldown", scrolldown);
}

namespace {

// How far `scroll` may go for the text shown: up until its last line stands at
// the top of the text area, down until its first line is at its bottom.
std::pair<double, double> scroll_range(Drawing& d, const Popup& p) {
  // Measured as it is drawn; the font in force for other drawers stays as it was.
  const std::string font = d.draw_state().font;
  d.set_font(kTextFont);
  const double h = d.text_height_ext(p.text, kLineSpacing, p.width);
  d.set_font(font);
  return {std::min(0.0, kLineSpacing - h), p.height - kLineSpacing};
}

std::pair<double, double> current_scroll_range(App& app) {
  if (const auto* p = dynamic_cast<const Popup*>(app.game.objects().first(kPopupKind))) {
    return scroll_range(app.game.drawing(), *p);
  }
  return {-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
}

}  // namespace

Popup* open_card_popup(App& app, std::string text) {
  app.state.textopopup = text;
  auto* p = app.game.objects().create_as<Popup>(kPopupKind, kScreenWidth / 2.0, kScreenHeight / 2.0);
  if (p) p->text = std::move(text);
  return p;
}

void register_popup(App& app) {
  Registry& r = app.game.registry();

  r.add_kind(KindOf<Popup>(kPopupKind)
                 .sprite("spr_popup")
                 .depth(kPanelDepth)
                 .on_create([&app](Popup& p) {
                   Game& g = app.game;
                   p.animate = false;
                   p.xscale = p.yscale = 0;
                   p.alfa_texto = 0;
                   p.width = p.height = 400;
                   p.surface = g.drawing().canvas_create(static_cast<int>(p.width), static_cast<int>(p.height));
                   app.state.firstPosY = 0;
                   app.state.scroll = 0;
                   Objects& objects = g.objects();
                   if (Object* close = objects.create(kPopupCloseKind, p.x + 300, p.y - 200)) {
                     p.close_button = close->id();
                   }
                   if (auto* up = objects.create_as<ScrollArrow>(kPopupArrowKind, p.x + 300, p.y - 50)) {
                     up->angle = 180;
                     up->direccion = -kArrowStep;
                     p.scrollup = up->id();
                   }
                   if (auto* down = objects.create_as<ScrollArrow>(kPopupArrowKind, p.x + 300, p.y + 50)) {
                     down->direccion = kArrowStep;
                     p.scrolldown = down->id();
                   }
                 })
                 .on_update([&app](Popup& p) {
                   Game& g = app.game;
                   AppState& s = app.state;
                   if (below(p.xscale, 1)) {
                     p.xscale += kGrowStep;
                     p.yscale += kGrowStep;
                   }
                   if (nearly_equal(p.xscale, 1) && below(p.alfa_texto, 1)) p.alfa_texto += kTextFadeStep;
                   // The drag compares the finger with where it went down, which
                   // stays put: the text moves 5 pixels a frame while the finger is
                   // more than 3 pixels away, in the direction it moved.
                   const TouchState& t = g.input().touch();
                   if (t.pressed) s.firstPosY = t.y;
                   if (t.held && g.objects().point_on(p, t.x, t.y)) {
                     const auto [lowest, highest] = scroll_range(g.drawing(), p);
                     if (t.y > s.firstPosY + kDragDeadZone) {
                       s.scroll = within(s.scroll, s.scroll + kDragStep, lowest, highest);
                     } else if (t.y < s.firstPosY - kDragDeadZone) {
                       s.scroll = within(s.scroll, s.scroll - kDragStep, lowest, highest);
                     }
                   }
                   Drawing& d = g.drawing();
                   if (!d.canvas_exists(p.surface)) {
                     p.surface = d.canvas_create(static_cast<int>(p.width), static_cast<int>(p.height));
                   }
                 })
                 .on_draw([&app](Popup& p) {
                   Drawing& d = app.game.drawing();
                   d.draw_sprite(p.sprite, p.subimage, p.x, p.y, p.xscale, p.yscale, p.angle, 1);
                   d.set_alpha(p.alfa_texto);
                   if (nearly_equal(p.xscale, 1)) {
                     d.canvas_target(p.surface);
                     d.canvas_clear(kTextColor, 0);
                     // The body font of the spread screens, which the introduction's
                     // parchment has left in force; named here so that a spread
                     // screen reached any other way reads the same.
                     d.set_font(kTextFont);
                     d.set_color(kTextColor);
                     d.set_halign(HAlign::left);
                     d.set_valign(VAlign::top);
                     d.draw_text_ext(0, app.state.scroll, p.text, kLineSpacing, p.width);
                     d.canvas_target(0);
                   }
                   d.canvas_draw(p.surface, kTextLeft, kTextTop);
                   d.set_alpha(1);
                 })
                 .on_destroy([&app](Popup& p) {
                   app.game.drawing().canvas_free(p.surface);
                   p.surface = 0;
                 }));

  // The panel turns the upper arrow round and gives each its step; both stop
  // where the text would leave the text area.
  ArrowDef arrow;
  arrow.kind = kPopupArrowKind;
  arrow.text_range = [&app] { return current_scroll_range(app); };
  arrow.sprite = "spr_popup_flecha_abajo";
  arrow.depth = kButtonDepth;
  r.add_kind(scroll_arrow_kind(app, std::move(arrow)));

  r.add_kind(KindOf<ClosePopup>(kPopupCloseKind)
                 .sprite("spr_close_popup")
                 .depth(kButtonDepth)
                 .on_create([](ClosePopup& c) {
                   c.animate = false;
                   c.subimage = 0;
                 })
                 .on_press([](ClosePopup& c) { c.subimage = 1; })
                 .on_release([&app](ClosePopup& c) {
                   Objects& objects = app.game.objects();
                   for (Object* o : objects.all(kPopupKind)) objects.destroy(*o);
                   for (Object* o : objects.all(kPopupArrowKind)) objects.destroy(*o);
                   objects.destroy(c);
                 }));
}

}  // namespace tarot
