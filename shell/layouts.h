// What stands where on the shell's own screens: one table per screen, in screen
// order. The readings and spreads add their screens themselves, each opening
// with the background and the way back to the main menu made here.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tarot {

class Registry;
struct Placed;

// The menu the spreads put their buttons on.
inline constexpr std::string_view kSpreadMenuScreen = "rm_tarotreading";

// The background lies behind everything else (larger depth is drawn first).
inline constexpr int kBackgroundDepth = 10000;

// The way back to the main menu on the screens of the readings and spreads: the
// top-left corner, clear of their cards, panels and popups. The card browser,
// whose grid fills the left of the screen, has it in the top-right corner.
inline constexpr double kBackX = 60, kBackY = 45;
inline constexpr double kBrowserBackX = 964, kBrowserBackY = 45;

struct LayoutEntry {
  std::string_view kind;
  double x, y;
};

struct ScreenLayout {
  std::string_view screen;
  std::span<const LayoutEntry> objects;  // created in this order
};

// The shell's four screens; the one after rm_splash is rm_main.
std::span<const ScreenLayout> screen_layouts();

// Adds a screen of an upper layer: the background, the way back to the main
// menu at (back_x, back_y), then the layer's own objects in the order of `own`.
void add_screen_with_way_back(Registry& registry, std::string name, std::span<const Placed> own, double back_x = kBackX,
                              double back_y = kBackY);

}  // namespace tarot
