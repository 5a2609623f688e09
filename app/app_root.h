// The composition root: the one place that puts the layers together. It installs
// the shell, the readings and the spreads on one Game, exports the catalogue, and
// runs the program from its options. The program (app/main.cpp), the browser
// entry (web/) and the test harness link it; nothing below app/ includes it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/ports.h"
#include "shell/app.h"

namespace tarot {

class Game;

// Registers every kind and screen of the app on `game`, whose assets are loaded
// from `assets_dir`. The first screen is rm_splash, the next rm_main. The App
// returned is what the kinds' handlers hold on to: keep it until the frame loop
// ends, and destroy it before `game`.
std::unique_ptr<App> install_app(Game& game, const std::string& assets_dir);

// Builds the catalogue in a fresh store and writes its four tables as CSV files
// (separator ",") into `dir`, all four or none. False, with a message naming the
// file, on failure.
bool export_catalogue(const std::string& dir, std::string& error);

// What the program was asked to do, as its command line says it.
struct LaunchOptions {
  bool headless = false;
  std::optional<std::string> language;
  std::optional<Date> date;
  std::optional<std::uint64_t> seed;
  std::string script, log, assets, export_dir;
  std::string program_path;  // argv[0], to find the assets beside the program
};

// The whole program after its options were read: exports the catalogue, or
// starts the platform, loads the assets, installs the app and runs it from the
// script or in the window. Returns the exit status (see docs/automation.md).
int launch(const LaunchOptions& options);

}  // namespace tarot
