// The spreads layer: every spread of the spread table with its menu button,
// introduction screen and spread screen, and the card popup.
#pragma once

namespace tarot {

struct App;

// Every kind and screen of the spreads, after the shell's; the buttons go on the
// shell's spread menu.
void register_spreads(App& app);

}  // namespace tarot
