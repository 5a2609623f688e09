// The spreads layer: every spread of the spread table with its menu button,
// introduction screen and spread screen, and the card popup.
#pragma once

#include <string>
#include <vector>

namespace tarot {

struct App;
struct SpreadDef;

// Every kind and screen of the spreads, after the shell's; the buttons go on the
// shell's spread menu. The kinds keep references to `app` and to their row of
// spread_table(): the app must outlive them, and the table lives for the run.
// Each row that building the table refused is written to the debug log.
void register_spreads(App& app);
// The same for `rows` (spreads/spread_table.h), built as spread_table() is, by
// keep_layable_rows, with the lines `refused` that building them gave; `rows`
// must outlive the kinds.
void register_spreads(App& app, const std::vector<SpreadDef>& rows, const std::vector<std::string>& refused);

}  // namespace tarot
