#include "sounds.h"

namespace art {

std::vector<SoundResult> render_sounds(const std::filesystem::path&, const std::function<bool(const std::string&)>&,
                                       std::string*) {
  return {};
}

}  // namespace art
