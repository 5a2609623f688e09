// What stands where on each screen: one table per screen, in screen order. The
// screens of the readings and spreads get their background and their way back
// to the main menu here; their own objects are added after these.
#pragma once

#include <span>
#include <string_view>

namespace tarot {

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

// All twenty screens; the one after rm_splash is rm_main.
std::span<const ScreenLayout> screen_layouts();

}  // namespace tarot
