// Start-up: the controller `control` on rm_splash, and the card of the day.
#pragma once

#include "engine/ports.h"

namespace tarot {

struct App;

// ((Y + D + M) x (Y + D) x Y) mod 79, with 0 read as 1: a card key from 1 to 78.
int card_of_the_day(const Date& date);

// The start-up controller kind, persistent across every screen switch.
void register_startup(App& app);

}  // namespace tarot
