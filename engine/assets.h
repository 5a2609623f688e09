// Loads every picture, font and sound named in the asset folder's manifest.json
// into the game and its services.
#pragma once

#include <string>

namespace tarot {

class Game;

// Loads `dir`/manifest.json and everything it names. On failure returns false
// with one message that names the file at fault; what loaded before stays usable.
bool load_assets(Game& game, const std::string& dir, std::string& error);

// Where the assets are when no folder is given: beside the program, then one
// folder up (the build tree), then the install location (share/tarot/assets
// beside bin/). The program is found through the system where it can say, else
// through `program_path` (argv[0]). "" when none holds a manifest.
std::string default_assets_dir(const std::string& program_path);

}  // namespace tarot
