// The state dump: the whole state of a Game as one JSON document, the contract
// the automation reads (the `state` script command). Only the platform start-up,
// the script runner and the tests need it; the layers write their part through
// FieldWriter (engine/object.h) and never see JSON.
#pragma once

#include <nlohmann/json.hpp>

namespace tarot {

class Game;

// The frame, screen, app-wide variables, live objects with their fields, audio,
// ads, opened addresses and the texts of the last frame drawn.
nlohmann::json state_json(const Game& game);

}  // namespace tarot
