// The device language, from a locale as the system or the command line gives it.
#pragma once

#include <string>
#include <string_view>

namespace tarot {

// The primary language subtag of `locale`, lower-cased: what comes before the
// first '_', '-', '.' or '@' ("es_ES.UTF-8", "es-MX" and "ES" all give "es").
// "" when that is not two or three letters (an ISO 639 code): "", "C" and
// "POSIX" name no language.
std::string primary_language(std::string_view locale);

}  // namespace tarot
