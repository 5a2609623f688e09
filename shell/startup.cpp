#include "shell/startup.h"

#include "catalogue/catalogue.h"
#include "engine/game.h"
#include "shell/app.h"

namespace tarot {

int card_of_the_day(const Date& date) {
  const long long y = date.day_of_year, d = date.day_of_month, m = date.month;
  long long dia = ((y + d + m) * (y + d) * y) % 79;
  return dia == 0 ? 1 : static_cast<int>(dia);
}

namespace {

// The controller's only state is its timer.
class Control : public Object {};

constexpr int kSplashFrames = 60;

}  // namespace

void register_startup(App& app) {
  Registry& registry = app.game.registry();
  registry.add_kind(KindOf<Control>("control")
                        .persistent()
                        .on_create([&app](Control& c) {
                          AppState& s = app.state;
                          Game& g = app.game;
                          // Spanish only for a device that reports exactly "es"; every
                          // other language, or none, falls back to English.
                          s.idioma = "en";
                          if (g.device().language() == "es") s.idioma = "es";
                          // Two quick taps arrive as two presses, as every button expects:
                          // the framework has no double-tap gesture that would swallow one.

                          // The text colours are app-wide so that every screen draws alike.
                          s.color = 0x404040;
                          s.colorLetraFondo = 0xFFFFFF;
                          // The music starts at full gain once per launch; the controller
                          // outlives the splash, so this never runs twice.
                          g.audio().set_gain(1);
                          if (!g.audio().is_playing("snd_principal")) g.audio().play("snd_principal", true, 1);
                          s.volumen = 1;
                          g.audio().set_gain(s.volumen);
                          // Every other app-wide variable has a value before any screen reads it.
                          s.cartaelegida = 0;
                          s.prediccion.clear();
                          s.predicciontexto.clear();
                          s.contrarestararriba = s.contrarestarabajo = 0;
                          s.fivecard.fill(0);
                          s.textopopup = "(no card chosen)";  // every popup sets its text before it opens
                          s.scroll = s.firstPosY = 0;
                          // The date is read once: a launch that runs past midnight keeps its card.
                          s.dia = card_of_the_day(g.device().today());
                          // Every screen looks its cards up in the store, so it is filled first.
                          app.store.db_init();
                          build_catalogue(app.store);
                          // The splash shows for a second while nothing else needs doing.
                          c.set_timer(0, kSplashFrames);
                        })
                        .on_timer([&app](Control&, int) { app.game.screens().goto_next_screen(); })
                        .on_update([&app](Control&) {
                          Game& g = app.game;
                          if (g.input().back_pressed() && g.objects().count("boton_cerrar") > 0) g.screens().end_app();
                        }));
}

}  // namespace tarot
