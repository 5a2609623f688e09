// Build step: the program's icon, the logo's two layers laid one over the
// other, written for the desktop as a 256 x 256 PNG.
#include <iostream>
#include <string>
#include <vector>

#include "engine/sdl/sdl_platform.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: tarot_icon OUT.png LAYER.png...\n";
    return 2;
  }
  std::vector<std::string> layers(argv + 2, argv + argc);
  std::string error;
  if (!tarot::write_layered_icon(layers, 256, argv[1], error)) {
    std::cerr << "tarot_icon: " << error << "\n";
    return 1;
  }
  return 0;
}
