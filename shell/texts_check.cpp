/*
 * Scans the captions file up to the first section header it accepts, and turns each way of failing
 * into one log line.
 */
#include "shell/texts_check.h"

#include <filesystem>
#include <fstream>

namespace tarot {

std::string texts_file_problem(const std::string& ini_path) {
  const std::string prefix = "captions file " + ini_path + ": ";
  const std::string outcome = "; every caption is empty";
  std::error_code ec;
  std::ifstream in(ini_path, std::ios::binary);
  // On POSIX systems a folder can open like a file, so it is tested apart; the error_code overload
  // reports trouble without throwing.
  if (!in || std::filesystem::is_directory(ini_path, ec)) return prefix + "cannot be read" + outcome;
  std::string line;
  bool blank = true;
  while (std::getline(in, line)) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) continue;
    blank = false;
    const auto last = line.find_last_not_of(" \t\r");
    const std::string_view trimmed = std::string_view(line).substr(first, last - first + 1);
    if (trimmed == "[es]" || trimmed == "[en]") return "";
  }
  return prefix + (blank ? "is empty" : "holds no [es] or [en] section") + outcome;
}

}  // namespace tarot
