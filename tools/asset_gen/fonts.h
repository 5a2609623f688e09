// The three fonts of the app: which Debian font file each one is, at what size,
// and the characters every one of them must draw.
#pragma once

#include <string>
#include <vector>

namespace art {

struct FontChoice {
  std::string name;    // manifest name, e.g. "font_default"
  std::string source;  // the installed font file
  std::string file;    // file name under fonts/
  int size;            // point size at logical scale
  std::string package; // the Debian package that installs it
};

const std::vector<FontChoice>& font_choices();

// Every character the card texts, the captions and the labels use: printable
// ASCII, the Spanish letters and the typographic marks of the card texts.
const std::string& required_characters();

}  // namespace art
