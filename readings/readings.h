// The single-card readings: the select-one-card ritual, the card reading screen,
// the card of the day and the card browser. Each file registers its kinds and
// places its objects on its screen, after what the shell placed there.
#pragma once

#include <string_view>
#include <vector>

#include "engine/game.h"

namespace tarot {

struct App;

void register_select_one_card(App& app);
void register_card_reading(App& app);
void register_card_of_the_day(App& app);
void register_tarot_wiki(App& app);

// Appends a screen's layout to what already stands on it; logs when the screen is missing.
void place_on_screen(Game& game, std::string_view screen, const std::vector<Placed>& layout);

}  // namespace tarot
