#include <string>
#include <vector>

#include "engine/game.h"
#include "shell/app.h"
#include "shell/startup.h"
#include "shell/texts.h"

namespace tarot {

std::string App::text(std::string_view key) const { return read_text(texts_path, state.idioma, key); }

Settings build_settings() {
  return Settings{TAROT_AD_APP_KEY, TAROT_BANNER_PLACEMENT, TAROT_STORE_HOST, TAROT_COMPANION_STORE_URL,
                  TAROT_OWN_STORE_URL};
}

void register_shell(App& app) {
  Game& g = app.game;
  register_startup(app);

  // The screens in screen order: the one after rm_splash is rm_main.
  const std::vector<std::string> screens = {
      "rm_splash", "rm_main", "rm_chooseyourquestion", "rm_tarotreading", "rm_selectonecard", "rm_cardselected",
      "rm_cardoftheday", "rm_tarotwiki", "rm_fivecards_explain", "rm_theellipse_explain",
      "rm_thecelticcross_explain", "rm_themirror_explain", "rm_themandala_explain", "rm_therelationship_explain",
      "rm_fivecards", "rm_theelipse", "rm_thecelticcross", "rm_themirror", "rm_themandala", "rm_therelationship"};
  for (const std::string& name : screens) g.add_screen(Screen{name, {}, {}});
  g.find_screen("rm_splash")->objects.push_back(Placed{"control", 0, 0, {}});
}

}  // namespace tarot
