// Numbers as text and back, text splitting, and CSV lines.

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "table_store/table_store.h"

namespace tarot {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// For a decimal literal (no sign) that a double cannot hold: whether it is too large
// rather than too small. Its decimal magnitude is the number of integer digits, or
// minus the zeros that lead the fraction, plus the exponent.
bool literal_overflows(std::string_view t) {
  // Leading zeros don't count towards the magnitude, so "007" has magnitude 1. For "123.4e400" the
  // three integer digits plus 400 give 403, hence too large; for "0.001e-400" two fraction zeros
  // and the exponent give -402, hence too small.
  long long magnitude = 0;
  std::size_t i = 0;
  while (i < t.size() && t[i] == '0') ++i;
  if (i < t.size() && is_digit(t[i])) {
    while (i < t.size() && is_digit(t[i])) ++magnitude, ++i;
    if (i < t.size() && t[i] == '.') ++i;
    while (i < t.size() && is_digit(t[i])) ++i;
  } else if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && t[i] == '0') --magnitude, ++i;
    while (i < t.size() && is_digit(t[i])) ++i;
  }
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    long long exponent = 0;
    for (; i < t.size() && is_digit(t[i]); ++i) {
      // Digits past this cap are consumed but ignored, so an absurdly long exponent cannot
      // overflow the long long.
      if (exponent < 1000000000) exponent = exponent * 10 + (t[i] - '0');
    }
    magnitude += negative ? -exponent : exponent;
  }
  // Comparing with zero is enough because the literal is already known to be out of range, which
  // puts its magnitude far from zero on one side or the other.
  return magnitude > 0;
}

}  // namespace

std::string number_to_text(double number) {
  // Handled first so that a NaN gives the same text whatever its sign bit.
  if (std::isnan(number)) return "nan";
  char buffer[400];  // a whole double in plain digits takes at most 310 characters
  std::to_chars_result r;
  if (std::isfinite(number) && number == std::floor(number)) {
    // Fixed notation keeps whole numbers free of an exponent: 1e20 becomes
    // "100000000000000000000".
    r = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed);
  } else {
    // Fractions take the shortest text that reads back as the same double, possibly with an
    // exponent; infinities also land here and become "inf" or "-inf".
    r = std::to_chars(buffer, buffer + sizeof buffer, number);
  }
  return std::string(buffer, r.ptr);
}

double text_to_number(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    // The sign is taken off here because from_chars rejects a leading plus. A second sign, as in
    // "+-5", then fails the check below and gives 0.
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // from_chars alone would also take "inf" and "nan"; only decimal notation counts.
  if (text.empty() || !(is_digit(text.front()) || text.front() == '.')) return 0;
  double value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
  // The whole text must be a number: "12abc" gives 0, not 12. An out-of-range literal is still
  // consumed to its end, so it passes on to the next test.
  if (ptr != end) return 0;
  if (ec == std::errc::result_out_of_range) {
    value = literal_overflows(text) ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (ec != std::errc()) {
    return 0;
  }
  return negative ? -value : value;
}

std::string value_to_text(const Value& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  return number_to_text(std::get<double>(value));
}

double value_to_number(const Value& value) {
  if (const auto* number = std::get_if<double>(&value)) return *number;
  // Text that is not a decimal number counts as 0.
  return text_to_number(std::get<std::string>(value));
}

std::vector<std::string> string_parse(std::string_view str, std::string_view token, bool ignore) {
  std::vector<std::string> pieces;
  if (token.empty()) {
    // Every position holds an empty token; splitting there would never end.
    if (!str.empty()) pieces.emplace_back(str);
    return pieces;
  }
  while (!str.empty()) {
    std::size_t at = str.find(token);
    if (at == std::string_view::npos) {
      pieces.emplace_back(str);
      break;
    }
    // With ignore set, empty pieces from leading or adjacent tokens are dropped: "a,,b" gives "a"
    // and "b" instead of three pieces. A token at the very end adds no empty piece in either mode.
    if (!(ignore && at == 0)) pieces.emplace_back(str.substr(0, at));
    str.remove_prefix(at + token.size());
  }
  return pieces;
}

std::vector<std::string> csv_parse_line(std::string_view line, char sep) {
  std::vector<std::string> fields;
  while (!line.empty()) {
    std::size_t end;
    if (line.front() == '"') {
      end = line.size();
      bool in_quotes = false;
      for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
          // A doubled quote flips this twice, so separators after it still count as quoted. With
          // no closing quote, the field runs to the end of the line.
          in_quotes = !in_quotes;
        } else if (line[i] == sep && !in_quotes) {
          end = i;
          break;
        }
      }
      // The field loses its first and last character, whatever the last one is.
      std::string_view inner = end >= 2 ? line.substr(1, end - 2) : std::string_view();
      std::string value;
      value.reserve(inner.size());
      for (std::size_t i = 0; i < inner.size(); ++i) {
        value += inner[i];
        // Keeps one quote of each pair: the field "a,""b""" yields a,"b".
        if (inner[i] == '"' && i + 1 < inner.size() && inner[i + 1] == '"') ++i;
      }
      fields.push_back(std::move(value));
    } else {
      // Quotes count only at the start of a field; here they are plain characters and do not
      // protect a separator.
      end = line.find(sep);
      if (end == std::string_view::npos) end = line.size();
      fields.emplace_back(line.substr(0, end));
    }
    line.remove_prefix(end);
    if (!line.empty()) line.remove_prefix(1);  // the separator after the field
  }
  return fields;
}

std::string csv_compose_line(const std::vector<Value>& values, std::string_view sep) {
  std::string line;
  // Declared outside the loop body's branch because the view `text` points into it until the field
  // is written.
  std::string number_text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::string_view text;
    if (const auto* s = std::get_if<std::string>(&values[i])) {
      text = *s;
    } else {
      number_text = number_to_text(std::get<double>(values[i]));
      text = number_text;
    }
    bool last = i + 1 == values.size();
    // An empty last field is written as "" because csv_parse_line yields nothing after a trailing
    // separator: "a," reads back as one field, while a,"" reads back as two.
    bool quote = text.find_first_of("\"\n\r") != std::string_view::npos ||
                 (!sep.empty() && text.find(sep) != std::string_view::npos) || (last && text.empty());
    if (quote) {
      line += '"';
      for (char c : text) {
        if (c == '"') line += '"';
        line += c;
      }
      line += '"';
    } else {
      line += text;
    }
    if (!last) line += sep;
  }
  return line;
}

}  // namespace tarot
