/*
 * Finds out why captions would be empty by loading the file through the same bounded reader as the
 * captions and scanning it for a language header.
 */
#include "shell/texts_check.h"

#include <sstream>

#include "files/whole_file.h"
#include "shell/texts.h"

namespace tarot {

std::string texts_file_problem(const std::string& ini_path) {
  const std::string prefix = "captions file " + shown(ini_path) + ": ";
  const std::string outcome = "; every caption is empty";
  std::string bytes, error;
  if (!read_texts_file(ini_path, bytes, error)) return prefix + "cannot be read" + outcome + " (" + error + ")";
  // A line too long for the file's bound empties its one caption.
  const std::string skipped = error.empty() ? "" : "; " + error;
  std::istringstream in(bytes);
  std::string line;
  bool blank = true;
  while (std::getline(in, line)) {
    // Counting '\r' as space lets a header match in a file with CRLF line ends.
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) continue;
    blank = false;
    const auto last = line.find_last_not_of(" \t\r");
    const std::string_view trimmed = std::string_view(line).substr(first, last - first + 1);
    // The first header ends the scan. An error here means the read succeeded but dropped an
    // overlong line, which is still reported.
    if (trimmed == "[es]" || trimmed == "[en]") return error.empty() ? "" : "captions file " + error;
  }
  return prefix + (blank ? "is empty" : "holds no [es] or [en] section") + outcome + skipped;
}

}  // namespace tarot
