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
  app.game.add_kind(KindOf<Control>("control")
                        .persistent()
                        .on_create([&app](Control& c) {
                          AppState& s = app.state;
                          Game& g = app.game;
                          // 1. Language: Spanish only for a device that reports exactly "es".
                          s.idioma = "en";
                          if (g.device().language() == "es") s.idioma = "es";
                          // 2. Two quick taps arrive as two presses: the framework has no
                          //    double-tap gesture to turn off.
                          // 3. Colours.
                          s.color = 0x404040;
                          s.colorLetraFondo = 0xFFFFFF;
                          // 4-6. Gain and music.
                          g.audio().set_gain(1);
                          if (!g.audio().is_playing("snd_principal")) g.audio().play("snd_principal", true, 1);
                          s.volumen = 1;
                          g.audio().set_gain(s.volumen);
                          // 7. Every other app-wide variable.
                          s.cartaelegida = 0;
                          s.prediccion.clear();
                          s.predicciontexto.clear();
                          s.contrarestararriba = s.contrarestarabajo = 0;
                          s.fivecard.fill(0);
                          s.textopopup = "(no card chosen)";  // every popup sets its text before it opens
                          s.scroll = s.firstPosY = 0;
                          // 8. The card of the day.
                          s.dia = card_of_the_day(g.device().today());
                          // 9. The catalogue.
                          app.store.db_init();
                          build_catalogue(app.store);
                          // 10.
                          c.set_timer(0, kSplashFrames);
                        })
                        .on_timer([&app](Control&, int) { app.game.goto_next_screen(); })
                        .on_update([&app](Control&) {
                          Game& g = app.game;
                          if (g.back_pressed() && g.count("boton_cerrar") > 0) g.end_app();
                        }));
}

}  // namespace tarot
