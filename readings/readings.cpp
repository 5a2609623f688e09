#include "readings/readings.h"

#include <string>

#include "shell/app.h"

namespace tarot {

void place_on_screen(Game& game, std::string_view screen, const std::vector<Placed>& layout) {
  Screen* s = game.find_screen(screen);
  if (!s) {
    game.log("readings: no screen named " + std::string(screen));
    return;
  }
  s->objects.insert(s->objects.end(), layout.begin(), layout.end());
}

void register_readings(App& app) {
  register_select_one_card(app);
  register_card_reading(app);
  register_card_of_the_day(app);
  register_tarot_wiki(app);
}

}  // namespace tarot
