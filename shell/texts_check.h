// Whether the captions file can give any caption at all, for the one debug-log
// line that says why every caption is empty.
#pragma once

#include <string>

namespace tarot {

// "" when `ini_path` can be read and holds a section of captions ("[es]" or
// "[en]"); otherwise one line naming the file and what is wrong with it: it
// cannot be read (missing, a folder, no permission), it is empty, or nothing in
// it reads as a section of captions (a garbled file).
std::string texts_file_problem(const std::string& ini_path);

}  // namespace tarot
