// Outlines of text in the app's fonts, made once on the main thread and then
// replayed by the drawing threads as plain path data (FreeType faces are not
// safe to share between threads).
#pragma once

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

namespace art {

struct TextShape {
  std::vector<cairo_path_data_t> data;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // ink extents, font units = pixels at size
  double advance = 0;
  double width() const { return x1 - x0; }
  double height() const { return y1 - y0; }
};

// Appends the outline to the current path, scaled by `scale` and placed so that
// the centre of its ink box lies on (cx, cy).
void append_centered(cairo_t* cr, const TextShape& shape, double cx, double cy, double scale);

class FontLibrary {
 public:
  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // Loads a font file; returns false when it cannot be read as a font.
  bool load(const std::string& name, const std::string& path);
  // The outline of `utf8` in font `name` at `size` pixels. The font must be loaded.
  TextShape shape(const std::string& name, const std::string& utf8, double size) const;
  // Whether the font maps every code point of `utf8` to a glyph.
  bool covers(const std::string& name, const std::string& utf8, std::string* missing) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace art
