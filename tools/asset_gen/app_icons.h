// The program's icon at the sizes desktops ask for: the logo, its ring around
// its moon, on a transparent square.
#pragma once

#include <array>
#include <span>
#include <string>

namespace art {

// Every size of the desktop's icon set, in pixels; the install puts each under
// share/icons/hicolor/<N>x<N>/apps/.
inline constexpr std::array<int, 8> kAppIconSizes = {16, 24, 32, 48, 64, 128, 256, 512};
// The one of them the app's assets carry for its window (icons/tarot-128.png).
inline constexpr int kWindowIconSize = 128;
// The sizes a web app manifest asks for; those icons are drawn full bleed, for
// a phone to cut to its own shape (web_icons.cpp).
inline constexpr std::array<int, 2> kWebIconSizes = {192, 512};

// The file name of the icon of `size` pixels inside the icon folder.
std::string app_icon_file(int size);

// Writes tarot-<N>.png for each of `sizes` into `dir`, creating it. False,
// with `error`, when a file cannot be written.
bool write_app_icons(const std::string& dir, std::span<const int> sizes, std::string* error);

}  // namespace art
