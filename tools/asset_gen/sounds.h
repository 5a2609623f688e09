// The sounds of the app, synthesised here and encoded as Ogg Vorbis.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace art {

struct SoundResult {
  std::string name;
  double seconds;
};

// Renders and encodes every wanted sound into `dir` as <name>.ogg. On failure
// returns what was written so far and fills `error`.
std::vector<SoundResult> render_sounds(const std::filesystem::path& dir,
                                       const std::function<bool(const std::string&)>& wanted, std::string* error);

}  // namespace art
