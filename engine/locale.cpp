/*
 * Reduces locale strings to bare lower-case language codes, and picks from a preference list by
 * putting its entries, in order, through that same reduction.
 */
#include "engine/locale.h"

namespace tarot {

std::string primary_language(std::string_view locale) {
  // Without a separator find_first_of gives npos, and substr then takes the whole string.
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

std::string preferred_language(const std::vector<std::string>& preferred) {
  std::string first;
  for (const std::string& locale : preferred) {
    std::string code = primary_language(locale);
    if (code.empty()) continue;
    for (std::string_view known : kAppLanguages) {
      if (code == known) return code;
    }
    if (first.empty()) first = std::move(code);
  }
  return first;
}

}  // namespace tarot
