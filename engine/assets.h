// Loads every picture, font and sound named in the asset folder's manifest.json
// into the game and its services.
#pragma once

#include <string>
#include <vector>

namespace tarot {

class Game;

// The pictures, fonts and sounds an app draws and plays, by their manifest names.
struct AssetNames {
  std::vector<std::string> sprites, fonts, sounds;
};

// Loads `dir`/manifest.json and everything it names. On failure returns false
// with one line in `error` that names the file, and for a bad manifest value the
// entry and the field; what loaded before stays usable. A manifest that lacks an
// entry of `needed` is refused, as is any value of the wrong type or out of range.
bool load_assets(Game& game, const std::string& dir, std::string& error, const AssetNames& needed = {});

// Where the assets are when no folder is given: beside the program, then one
// folder up (the build tree), then the install location (share/tarot/assets
// beside bin/). The program is found through the system where it can say, else
// through `program_path` (argv[0]). "" when none holds a manifest.
std::string default_assets_dir(const std::string& program_path);

}  // namespace tarot
