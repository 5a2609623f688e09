#include "shell/texts.h"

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

std::vector<std::string> read_texts(const std::string& ini_path, std::string_view section,
                                    const std::vector<std::string>& keys) {
  std::vector<std::string> values(keys.size());
  // Keys and sections match case and all; multi-key mode keeps every line of a
  // repeated key in file order, so the first one is what a lookup finds.
  CSimpleIniCaseA ini(/*a_bIsUtf8=*/false, /*a_bMultiKey=*/true, /*a_bMultiLine=*/false);
  if (ini.LoadFile(ini_path.c_str()) < 0) return values;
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
