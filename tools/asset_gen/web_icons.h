// The browser build's app icons, for its web app manifest.
#pragma once

#include <string>

namespace art {

// Writes icon-192.png and icon-512.png into `dir`: a gold star on the night sky,
// full bleed so that a phone may cut it to any shape (the star stays within the
// central circle every mask keeps). False, with `error`, on failure.
bool write_web_icons(const std::string& dir, std::string* error);

}  // namespace art
