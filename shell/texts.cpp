#include "shell/texts.h"

#include <algorithm>

#include "files/whole_file.h"

// Values are kept as the bytes of the file (UTF-8 here): no wide-character
// conversion, and so no need for the converter library.
#define SI_NO_CONVERSION
// This one file holds the reader's template code, so nothing links a library.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

namespace tarot {
namespace {

constexpr std::string_view kBreakMarker = "\\n";

std::string expand_breaks(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw.compare(i, kBreakMarker.size(), kBreakMarker) == 0) {
      out += '\n';
      i += kBreakMarker.size() - 1;
    } else {
      out += raw[i];
    }
  }
  return out;
}

}  // namespace

bool read_texts_file(const std::string& ini_path, std::string& bytes, std::string& error) {
  if (!read_file_whole(ini_path, kMaxTextsBytes, bytes, error)) return false;
  // A line past the bound is dropped whole, so that its key reads as missing
  // rather than as a value cut somewhere.
  std::size_t long_line = std::string::npos;
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    if (end - start > kMaxTextsLine) {
      if (long_line == std::string::npos) long_line = start;
      bytes.erase(start, end - start);
      end = start;
    }
    start = end + 1;
  }
  if (long_line != std::string::npos) {
    const std::size_t line = 1 + std::count(bytes.begin(), bytes.begin() + long_line, '\n');
    error = shown(ini_path) + ": line " + std::to_string(line) + " is longer than " + std::to_string(kMaxTextsLine) +
            " bytes and is skipped";
  }
  return true;
}

std::vector<std::string> read_texts(const std::string& ini_path, std::string_view section,
                                    const std::vector<std::string>& keys) {
  std::vector<std::string> values(keys.size());
  // Keys and sections match case and all; multi-key mode keeps every line of a
  // repeated key in file order, so the first one is what a lookup finds.
  CSimpleIniCaseA ini(/*a_bIsUtf8=*/false, /*a_bMultiKey=*/true, /*a_bMultiLine=*/false);
  std::string bytes, error;
  if (!read_texts_file(ini_path, bytes, error)) return values;
  if (ini.LoadData(bytes.data(), bytes.size()) < 0) return values;
  const std::string section_name(section);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (const char* v = ini.GetValue(section_name.c_str(), keys[i].c_str(), nullptr)) values[i] = expand_breaks(v);
  }
  return values;
}

std::string read_text(const std::string& ini_path, std::string_view section, std::string_view key) {
  return read_texts(ini_path, section, {std::string(key)}).front();
}

}  // namespace tarot
