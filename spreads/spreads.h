// The spreads layer: every spread of the spread table with its menu button,
// introduction screen and spread screen, and the card popup.
#pragma once

namespace tarot {

struct App;

// Every kind and screen of the spreads, after the shell's; the buttons go on the
// shell's spread menu. The kinds keep references to `app` and to their row of
// spread_table(): the app must outlive them, and the table lives for the run.
void register_spreads(App& app);

}  // namespace tarot
