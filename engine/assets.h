// Loads every picture, font and sound named in the asset folder's manifest.json
// into the game and its services.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tarot {

class Game;

// Bounds of what the assets may hold, so that no file (a damaged one, or a
// header that claims more than the file holds) can take the memory:
inline constexpr std::size_t kMaxManifestBytes = 4 << 20;
inline constexpr int kMaxPictureSide = 16384;                  // pixels, either way
inline constexpr std::int64_t kMaxPicturePixels = 64 << 20;    // a picture as its header declares it
inline constexpr std::int64_t kMaxSheetPixels = 64 << 20;      // a sheet once resampled to the screen's density
inline constexpr std::int64_t kMaxAllSheetsPixels = 256 << 20; // every sheet together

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
