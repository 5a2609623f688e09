// What every screen of the app shares: the app-wide variables, the table store
// with the card catalogue, the captions file and the settings supplied with the
// build. One App lives for the whole run; kinds hold a reference to it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/app_state.h"
#include "table_store/table_store.h"

namespace tarot {

class Game;
struct AssetNames;

// Values that differ per build (CMake cache variables; see the README).
struct Settings {
  std::string ad_app_key;
  std::string banner_placement;
  std::string store_host;         // the app store's web host, e.g. play.example.com
  std::string companion_store_url;
  std::string own_store_url;
};
Settings build_settings();

struct App {
  Game& game;
  AppState state;
  TableStore store;
  std::string texts_path;  // textos.ini in the asset folder
  Settings settings;

  // The caption of `key` in the current language; "" when missing.
  std::string text(std::string_view key) const;
  // Several captions read in one pass over the file, in the order of `keys`.
  std::vector<std::string> texts(const std::vector<std::string>& keys) const;
};

// Every picture, font and sound the app draws or plays, by its manifest name: a
// manifest without one of them is refused at start-up.
const AssetNames& app_assets();

// The shell's kinds and screens; it runs before the readings and spreads add
// theirs (readings/readings.h, spreads/spreads.h).
void register_shell(App& app);

}  // namespace tarot
