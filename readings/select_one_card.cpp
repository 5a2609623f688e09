#include "readings/select_one_card.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/game.h"
#include "engine/numeric.h"
#include "readings/readings.h"
#include "shell/app.h"
#include "shell/layouts.h"

namespace tarot {

void SelectOneCardControl::write_fields(FieldWriter& w) const {
  w.add("numero_carta", numero_carta)
      .add("timer", timer)
      .add("aux", aux)
      .add("aux2", aux2)
      .add("cartascreadas", cartascreadas)
      .add_refs("deck", deck)
      .add("repartir", repartir ? 1.0 : 0.0)
      .add("elegible", elegible ? 1.0 : 0.0)
      .add("sonido_repartir", static_cast<double>(sonido_repartir));
}

void SelectOneCard::write_fields(FieldWriter& w) const {
  if (is("card_back")) {
    w.add("mover", mover);
  } else {
    w.add("time", time);
  }
}

void SelectOneCardHeading::write_fields(FieldWriter& w) const { w.add("texto", texto); }

void ContinueButton::write_fields(FieldWriter& w) const {
  Button::write_fields(w);
  w.add("mostrar", mostrar ? 1.0 : 0.0);
}

namespace {

constexpr int kDeckSize = 22;
constexpr int kActionFrames = 5;  // the timer counts 5 to 0, so one action every 6 frames
constexpr int kSoundPriority = 10;

// The pile grows up and to the left from near (200, 210), each back 3 pixels
// left of the one before and 1.5 higher, so it reads as a stack.
constexpr double kPileX = 200, kPileY = 210, kPileStep = 3;
// The deal sends the backs right to left into a row from x 824, 30 pixels apart,
// at most 10 pixels a frame.
constexpr double kRowRight = 824, kRowStep = 30, kDealSpeed = 10;
// The turn: 2 degrees an update, from the back (0) to the face (180); then the
// continue button fades in by 0.01 a frame.
constexpr double kTurnStep = 2, kTurnEnd = 180, kContinueFadeStep = 0.01;
constexpr double kHeadingY = 50, kContinueY = 505;

// The screen, in creation order. The heading comes before the continue button:
// it leaves font_default set, in which the button draws its label. The pile
// stands at the left and the deal runs right, between heading and button.
const std::vector<Placed> kLayout = {
    {"control_seleconecard", 0, 0, {}},
    {"texto_selectonecard", kScreenWidth / 2.0, kHeadingY, {}},
    {"boton_continuar", kScreenWidth / 2.0, kContinueY, {}},
};

void send_back(SelectOneCard& back, double target) {
  back.mover = target;
  const double distance = std::fabs(target - back.x);
  back.move_towards(target, back.y, std::min(kDealSpeed, distance));
}

void control_update(App& app, SelectOneCardControl& c) {
  Game& g = app.game;
  if (!c.repartir) {
    if (above(c.timer, 0)) {
      c.timer -= 1;
    } else {
      if (below(c.cartascreadas, kDeckSize)) {
        c.aux += kPileStep;
        Object* back = g.objects().create("card_back", kPileX - c.aux, kPileY + c.aux / 2);
        if (back) c.deck.push_back(back->id());
        c.cartascreadas += 1;
      } else {
        c.repartir = true;
        c.cartascreadas = 0;
      }
      c.timer = kActionFrames;
    }
  }
  // Runs in the frame that completed the pile as well.
  if (c.repartir) {
    if (above(c.timer, 0)) {
      c.timer -= 1;
    } else {
      if (below(c.cartascreadas, kDeckSize)) {
        const auto k = static_cast<std::size_t>(c.cartascreadas);
        if (k < c.deck.size()) {
          if (auto* back = g.objects().find_as<SelectOneCard>(c.deck[k])) send_back(*back, kRowRight - c.aux2);
        }
        c.aux2 += kRowStep;
        c.cartascreadas += 1;
        // The deal sound waits for the shuffle to end, and plays at most once a visit.
        if (c.sonido_repartir == SelectOneCardControl::DealSound::waiting && !g.audio().is_playing("snd_barajar")) {
          g.audio().play("snd_repartir", false, kSoundPriority);
          c.sonido_repartir = SelectOneCardControl::DealSound::played;
        }
      } else {
        c.elegible = true;
      }
      c.timer = kActionFrames;
    }
  }
}

void turn_update(App& app, SelectOneCard& card) {
  if (below(card.time, kTurnEnd)) {
    card.xscale = -std::cos(card.time * std::numbers::pi / 180.0);
    card.time += kTurnStep;
  }
  if (above(card.xscale, 0)) {
    card.subimage = app.state.cartaelegida;
    for (Object* o : app.game.objects().all("boton_continuar")) {
      if (auto* b = dynamic_cast<ContinueButton*>(o)) b->mostrar = true;
    }
  } else {
    card.subimage = 0;
  }
}

// Hidden until the picked card shows its face, then fading in, label and all.
Kind continue_button_kind(App& app) {
  ButtonDef button;
  button.kind = "boton_continuar";
  button.sprite = "spr_boton_ancho";
  button.label_key = "continue";  // no font of its own
  button.label_fades = true;
  button.make = make_button<ContinueButton>;
  button.created = [](Button& b) {
    static_cast<ContinueButton&>(b).mostrar = false;
    b.alpha = 0;
  };
  button.updated = [](Button& b) {
    if (static_cast<ContinueButton&>(b).mostrar && below(b.alpha, 1)) b.alpha += kContinueFadeStep;
  };
  button.action = [&app](Button&) { app.game.screens().goto_screen("rm_cardselected"); };
  return button_kind(app, std::move(button));
}

}  // namespace

void register_select_one_card(App& app) {
  Registry& registry = app.game.registry();

  KindOf<SelectOneCardControl> control("control_seleconecard");
  control
      .on_create([&app](SelectOneCardControl& c) {
        Game& game = app.game;
        game.device().reseed();
        c.numero_carta = game.device().random_int(1, kDeckSize);
        app.state.cartaelegida = c.numero_carta;
        c.aux = c.aux2 = c.cartascreadas = 0;
        c.repartir = c.elegible = false;
        c.timer = kActionFrames;
        c.deck.clear();
        game.audio().play("snd_barajar", false, kSoundPriority);
        c.sonido_repartir = SelectOneCardControl::DealSound::waiting;
      })
      .on_update([&app](SelectOneCardControl& c) { control_update(app, c); })
      .on_leave([&app](SelectOneCardControl&) {
        Audio& audio = app.game.audio();
        if (audio.is_playing("snd_repartir")) audio.stop("snd_repartir");
        if (audio.is_playing("snd_barajar")) audio.stop("snd_barajar");
      });
  registry.add_kind(std::move(control).build());

  KindOf<SelectOneCard> back("card_back");
  back.sprite("spr_carta")
      .on_create([](SelectOneCard& b) {
        // Sub-image 0 of the large card image is the back; it must not run through the faces.
        b.animate = false;
        b.subimage = 0;
        b.mover = -1;
      })
      .on_update([](SelectOneCard& b) {
        if (at_least(b.x, b.mover)) b.speed = 0;
      })
      .on_release([&app](SelectOneCard& b) {
        Objects& objects = app.game.objects();
        auto* c = dynamic_cast<SelectOneCardControl*>(objects.first("control_seleconecard"));
        if (objects.count("carta_selectonecard") == 0 && c && c->elegible) {
          objects.change_kind(b, "carta_selectonecard");
        }
      });
  registry.add_kind(std::move(back).build());

  KindOf<SelectOneCard> turning("carta_selectonecard");
  turning.sprite("spr_carta")
      .on_create([](SelectOneCard& card) {
        card.animate = false;
        card.time = 0;
        // The picked card comes to the front, so that its face shows whole over the row.
        card.depth = -1;
      })
      .on_update([&app](SelectOneCard& card) { turn_update(app, card); });
  registry.add_kind(std::move(turning).build());

  KindOf<SelectOneCardHeading> heading("texto_selectonecard");
  heading.on_create([&app](SelectOneCardHeading& h) { h.texto = app.text("selectonecard"); })
      .on_draw([&app](SelectOneCardHeading& h) {
        Drawing& d = app.game.drawing();
        d.set_font("font_default_grande");
        d.set_color(app.state.colorLetraFondo);
        d.set_halign(HAlign::center);
        d.set_valign(VAlign::middle);
        d.draw_text(kScreenWidth / 2.0, kHeadingY, h.texto);
        d.set_font("font_default");
      });
  registry.add_kind(std::move(heading).build());

  registry.add_kind(continue_button_kind(app));

  add_screen_with_way_back(registry, "rm_selectonecard", kLayout);
}

}  // namespace tarot
