// The single-card readings: the select-one-card ritual, the card reading screen,
// the card of the day and the card browser. Each file registers its kinds and
// adds its own screen, which opens with the shell's background and way back.
#pragma once

namespace tarot {

struct App;

// Every kind and screen of the readings, after the shell's. The kinds keep a
// reference to `app`, which must outlive them (the Game that holds them).
void register_readings(App& app);

void register_select_one_card(App& app);
void register_card_reading(App& app);
void register_card_of_the_day(App& app);
void register_tarot_wiki(App& app);
void register_readings_labels(App& app);  // access_labels.cpp

}  // namespace tarot
