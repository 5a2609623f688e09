// The ads: set-up and banner when the splash screen starts, and a full-screen ad
// on every third entry into the main menu (the splash's own entry is the first,
// so the earliest ad comes on the third). The network reports nothing back.
#include <cmath>
#include <string>

#include "engine/game.h"
#include "shell/app.h"
#include "shell/shell_kinds.h"

namespace tarot {

void install_ad_start_code(App& app) {
  app.game.registry().add_start_code("rm_splash", [&app](Game& g) {
    g.ads().setup(app.settings.ad_app_key);
    app.state.publicidad = 0;
    // The application key is a build setting and stays out of the log.
    g.log("ads: set-up of the ad network");
    g.ads().show_banner(app.settings.banner_placement);
  });
  app.game.registry().add_start_code("rm_main", [&app](Game& g) {
    double& entries = app.state.publicidad;
    entries += 1;
    if (std::fmod(entries, 3) == 0) {
      g.log("Entrando en el anuncio a pantalla completa, publicidad = " +
            std::to_string(static_cast<long long>(entries)));
      g.ads().show_fullscreen();
    }
  });
}

}  // namespace tarot
