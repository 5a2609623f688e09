/*
 * Reduces a locale name to its lower-case language code: "PT_br" gives "pt", while "C" and "e1"
 * give "".
 */
#include "engine/locale.h"

namespace tarot {

std::string primary_language(std::string_view locale) {
  // Without a separator, npos makes substr take the whole name.
  const std::string_view subtag = locale.substr(0, locale.find_first_of("_-.@"));
  if (subtag.size() < 2 || subtag.size() > 3) return "";
  std::string code;
  for (char c : subtag) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c < 'a' || c > 'z') return "";
    code += c;
  }
  return code;
}

}  // namespace tarot
