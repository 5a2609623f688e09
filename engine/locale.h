// The device language, from a locale as the system or the command line gives it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarot {

// The primary language subtag of `locale`, lower-cased: what comes before the
// first '_', '-', '.' or '@' ("es_ES.UTF-8", "es-MX" and "ES" all give "es").
// "" when that is not two or three letters (an ISO 639 code): "", "C" and
// "POSIX" name no language.
std::string primary_language(std::string_view locale);

// The languages the app has texts in; any other is shown in the first.
inline constexpr std::string_view kAppLanguages[] = {"en", "es"};

// The first of `preferred` (locales in the user's order, as the desktop's
// LANGUAGE list or a browser's navigator.languages give them) whose primary
// language the app has; else the primary language of the first that names
// one, and "" when none does. "ca-ES, es" gives "es"; "fr, de" gives "fr",
// which the app shows in English.
std::string preferred_language(const std::vector<std::string>& preferred);

}  // namespace tarot
