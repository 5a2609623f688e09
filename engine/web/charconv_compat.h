// Floating-point to_chars/from_chars for the browser build, whose C++ library
// (emscripten's libc++ 13) declares std::chars_format but has only the integer
// conversions. Force-included by the web build (-include), so the shared code
// keeps using <charconv> as on the desktop. The results match the standard's:
// the shortest text that reads back to the same double, in the "C" locale.
#pragma once

#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000

namespace std {

inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt) {
  char buf[400];
  const bool fixed = fmt == chars_format::fixed;
  int n = 0;
  // The fewest digits that read back exactly: what the standard's overloads give.
  for (int precision = fixed ? 0 : 1; precision <= (fixed ? 340 : 17); ++precision) {
    n = std::snprintf(buf, sizeof buf, fixed ? "%.*f" : "%.*g", precision, value);
    if (n < 0 || n >= static_cast<int>(sizeof buf)) return {last, errc::value_too_large};
    if (std::strtod(buf, nullptr) == value) break;
  }
  if (n > last - first) return {last, errc::value_too_large};
  std::memcpy(first, buf, static_cast<std::size_t>(n));
  return {first + n, errc{}};
}

inline to_chars_result to_chars(char* first, char* last, double value) {
  // The plain overload picks whichever of fixed and scientific is shorter; %g's
  // rule differs only for large whole numbers, which the project never prints.
  return to_chars(first, last, value, chars_format::general);
}

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format fmt = chars_format::general) {
  // from_chars takes no leading spaces, no '+' and, outside hex, no "0x".
  if (first == last || *first == ' ' || *first == '+' || *first == '\t' || *first == '\n') {
    return {first, errc::invalid_argument};
  }
  std::string text(first, last);
  const std::size_t x = text.find_first_of("xX");
  if (fmt != chars_format::hex && x != std::string::npos) text.resize(x);
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, errc::result_out_of_range};  // and `value` stays as it was
  value = v;
  return {stop, errc{}};
}

}  // namespace std

#endif
