#include "readings/tarot_wiki.h"

#include "engine/game.h"
#include "engine/numeric.h"
#include "readings/readings.h"
#include "shell/app.h"
#include "shell/layouts.h"
#include "shell/scroll_arrow.h"

namespace tarot {

void WikiControl::write_fields(FieldWriter& w) const {
  w.add_refs("cartas", cartas).add("pos_x", pos_x).add("pos_y", pos_y);
}
void SmallCard::write_fields(FieldWriter& w) const { w.add("numero", numero); }

namespace {

constexpr int kCards = 78, kColumns = 8;
// The grid starts at (40, 40), its cards 95 pixels apart in a row, 153 between rows.
constexpr double kGridStart = 40, kColumnStep = 95, kRowStep = 153;
constexpr double kStep = 5;
constexpr double kLastCardBound = 400;   // below it the grid moves up no further
constexpr double kFirstCardBound = 40;   // above it the grid moves down no further
// Where the arrows leave the first card, from the last rows to the first: a
// finger moves the grid as far and no further.
constexpr double kFirstCardTop = -980, kFirstCardBottom = 45;

// The grid scrolls behind the way back and the arrows, which stay where they are.
constexpr int kGridDepth = 1;
constexpr int kArrowDepth = -1;

// Down moves the grid up, on to its later rows; up moves it back towards its first.
constexpr const char* kLaterRowsArrow = "flecha";
constexpr const char* kEarlierRowsArrow = "flecha_up";

std::vector<Placed> layout() {
  return {
      {"control_tarotwiki", 0, 0, {}},
      {kLaterRowsArrow, 907, 430, {}},
      {kEarlierRowsArrow, 907, 190, {}},
  };
}

void build_grid(Objects& objects, WikiControl& c) {
  c.pos_x = kGridStart;
  c.pos_y = kGridStart;
  c.cartas.clear();
  std::vector<SmallCard*> made;
  for (int i = 0; i < kCards; ++i) {
    if (i >= kColumns && i % kColumns == 0) {
      c.pos_y += kRowStep;
      c.pos_x = kGridStart;
    }
    auto* card = objects.create_as<SmallCard>("cartas_small", c.pos_x, c.pos_y);
    c.cartas.push_back(card ? card->id() : kNoObject);
    made.push_back(card);
    c.pos_x += kColumnStep;
  }
  // Numbered within the same creation, so every card shows its own picture from its first frame.
  for (int i = 0; i < kCards; ++i) {
    if (made[i]) {
      made[i]->numero = i;
      made[i]->subimage = i;
    }
  }
}

// The grid moves only while the finger stays on the held arrow.
void scroll_grid(App& app, ScrollArrow& a) {
  Game& g = app.game;
  if (!g.objects().point_on(a, g.input().touch().x, g.input().touch().y)) return;
  auto* c = dynamic_cast<WikiControl*>(g.objects().first("control_tarotwiki"));
  if (!c || c->cartas.size() != static_cast<std::size_t>(kCards)) return;
  const Object* first = g.objects().find(c->cartas.front());
  const Object* last = g.objects().find(c->cartas.back());
  if (!first || !last) return;
  AppState& s = app.state;
  const double step = s.direccionscroll.value_or(0);
  s.contrarestararriba = (below(last->y, kLastCardBound) && below(step, 0)) ? kStep : 0;
  s.contrarestarabajo = (above(first->y, kFirstCardBound) && above(step, 0)) ? -kStep : 0;
  const double move = step + s.contrarestararriba + s.contrarestarabajo;
  for (Object* card : g.objects().all("cartas_small")) card->y += move;
}

// A drag anywhere but on the arrows and the way back moves the whole grid
// with the finger; a tap on a card still opens it.
void follow_finger(Game& g, WikiControl& c) {
  if (c.cartas.size() != static_cast<std::size_t>(kCards)) return;
  const Object* first = g.objects().find(c.cartas.front());
  if (!first) return;
  double y = first->y;
  c.finger.update(g.input(), true, y, kFirstCardTop, kFirstCardBottom);
  const double move = y - first->y;
  if (move == 0) return;
  for (Object* card : g.objects().all("cartas_small")) card->y += move;
}

// The direction of the arrow in use is app-wide, `direccionscroll`: the grid reads it.
Kind wiki_arrow_kind(App& app, const char* name, const char* sprite, double direccion) {
  ArrowDef arrow;
  arrow.kind = name;
  arrow.sprite = sprite;
  arrow.depth = kArrowDepth;
  arrow.direccion = direccion;
  arrow.created = [&app](ScrollArrow& a) { app.state.direccionscroll = a.direccion; };
  arrow.pressed = [&app](ScrollArrow& a) { app.state.direccionscroll = a.direccion; };
  arrow.released = [&app](ScrollArrow&) { app.state.direccionscroll = 0; };
  arrow.step = [&app](ScrollArrow& a) { scroll_grid(app, a); };
  return scroll_arrow_kind(app, std::move(arrow));
}

}  // namespace

void register_tarot_wiki(App& app) {
  Registry& registry = app.game.registry();
  // A small card stands by its top-left corner: the grid's first row starts at y 40
  // and its bounds keep the first and last rows whole on the screen.
  registry.set_sprite_origin("spr_carta_small", 0, 0);

  KindOf<WikiControl> control("control_tarotwiki");
  control.on_create([&app](WikiControl& c) { build_grid(app.game.objects(), c); })
      .on_update([&app](WikiControl& c) { follow_finger(app.game, c); });
  registry.add_kind(std::move(control).build());

  KindOf<SmallCard> card("cartas_small");
  card.sprite("spr_carta_small")
      .depth(kGridDepth)
      .on_create([](SmallCard& s) { s.animate = false; })
      .on_update([](SmallCard& s) { s.subimage = s.numero; })
      .on_release([&app](SmallCard& s) {
        app.state.cartaelegida = s.numero;
        app.state.prediccion.clear();
        app.game.screens().goto_screen("rm_cardselected");
      });
  registry.add_kind(std::move(card).build());

  registry.add_kind(wiki_arrow_kind(app, kLaterRowsArrow, "spr_flecha_abajo", -kStep));
  registry.add_kind(wiki_arrow_kind(app, kEarlierRowsArrow, "spr_flecha_arriba", kStep));

  add_screen_with_way_back(registry, "rm_tarotwiki", layout(), kBrowserBackX, kBrowserBackY);
}

}  // namespace tarot
