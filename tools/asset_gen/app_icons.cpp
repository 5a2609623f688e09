#include "app_icons.h"

#include <cairo.h>

#include <filesystem>
#include <vector>

#include "image.h"
#include "ui.h"

namespace art {
namespace {

// The logo is drawn for a 220-unit square (its sprites' size), with shadows and
// strokes fixed in those units; scaling the context keeps it the same picture
// at every size.
constexpr double kLogoUnits = 220;

}  // namespace

std::string app_icon_file(int size) { return "tarot-" + std::to_string(size) + ".png"; }

bool write_app_icons(const std::string& dir, std::span<const int> sizes, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    *error = "cannot create " + dir + ": " + ec.message();
    return false;
  }
  for (int size : sizes) {
    std::vector<Surface> frame;
    frame.emplace_back(size, size);
    {
      Context cr(frame[0]);
      cairo_scale(cr, size / kLogoUnits, size / kLogoUnits);
      draw_logo_outer(cr, kLogoUnits);
      draw_logo_inner(cr, kLogoUnits);
    }
    const std::string path = (std::filesystem::path(dir) / app_icon_file(size)).string();
    if (!write_sheet_png(frame, SheetLayout{size, size, 1, 1}, path, error)) return false;
  }
  return true;
}

}  // namespace art
