/*
 * Registers each single-card screen's kinds in turn, with the screen-reader labels last.
 */
#include "readings/readings.h"

namespace tarot {

void register_readings(App& app) {
  register_select_one_card(app);
  register_card_reading(app);
  register_card_of_the_day(app);
  register_tarot_wiki(app);
  register_readings_labels(app);
}

}  // namespace tarot
