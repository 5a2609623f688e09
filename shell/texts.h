// The localized captions of textos.ini: one section per language ("es", "en"),
// one key = value line per caption.
//
// A value is one line of at most 190 bytes; a longer one goes on over further
// lines indented by spaces, which are joined with one space. The two characters
// \n inside a value mark a forced line break and are read as a line feed, which
// the text drawing breaks at.
#pragma once

#include <string>
#include <string_view>

namespace tarot {

// Opens the file, reads the value of `key` in `section`, and closes the file.
// "" when the file, the section or the key is missing; there is no fallback to
// another language.
std::string read_text(const std::string& ini_path, std::string_view section, std::string_view key);

}  // namespace tarot
