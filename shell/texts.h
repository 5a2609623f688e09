// The localized captions of textos.ini: one section per language ("es", "en"),
// one key = value line per caption.
//
// A value is one line of any length, read whole; spaces around it are dropped.
// The two characters \n inside a value mark a forced line break and are read as
// a line feed, which the text drawing breaks at. A key written twice in one
// section keeps its first value, as a translator reading the file top down
// would expect. ';' and '#' start comment lines in this format.
//
// A value holds none of ';', '#' and '"'. This reader would keep them, but INI
// readers differ on them (some end a value at ';' or '#' as a comment, some
// drop quotes), and translators edit the file with such tools; the shipped
// file's test refuses them and names the key and the character.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarot {

// Bounds of the captions file: the whole file, and one line of it.
inline constexpr std::size_t kMaxTextsBytes = 4 << 20;
inline constexpr std::size_t kMaxTextsLine = 64 << 10;

// The bytes of the captions file, without its lines longer than kMaxTextsLine.
// False, with `error`, when it is not a regular file of at most kMaxTextsBytes
// (a pipe or a device is not waited on). A line dropped leaves true with `error`
// saying which.
bool read_texts_file(const std::string& ini_path, std::string& bytes, std::string& error);

// Opens the file, reads the value of `key` in `section`, and closes the file.
// "" when the file, the section or the key is missing; there is no fallback to
// another language.
std::string read_text(const std::string& ini_path, std::string_view section, std::string_view key);

// The values of several keys read in one pass over the file, in the order of
// `keys`; "" for each one that is missing.
std::vector<std::string> read_texts(const std::string& ini_path, std::string_view section,
                                    const std::vector<std::string>& keys);

}  // namespace tarot
