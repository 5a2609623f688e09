/*
 * Loads font files through FreeType, has cairo trace strings set in them, and stores the result as
 * path elements with ink bounds. load() must come first: shape() and covers() look the face up
 * with at(), which throws std::out_of_range for an unknown name. append_centered() needs only the
 * finished TextShape, no face or library.
 */
#include "glyphs.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <map>

namespace art {

struct FontLibrary::Impl {
  FT_Library lib = nullptr;
  struct Face {
    FT_Face face = nullptr;
    cairo_font_face_t* cairo_face = nullptr;
  };
  std::map<std::string, Face> faces;
};

FontLibrary::FontLibrary() : impl_(std::make_unique<Impl>()) { FT_Init_FreeType(&impl_->lib); }

FontLibrary::~FontLibrary() {
  for (auto& [name, f] : impl_->faces) {
    cairo_font_face_destroy(f.cairo_face);
    // Faces are closed before the library, because FT_Done_FreeType discards those still open and
    // a later FT_Done_Face would touch freed memory.
    FT_Done_Face(f.face);
  }
  FT_Done_FreeType(impl_->lib);
}

bool FontLibrary::load(const std::string& name, const std::string& path) {
  Impl::Face f;
  // Index 0 picks the first face in the file. On failure the map is left unchanged.
  if (FT_New_Face(impl_->lib, path.c_str(), 0, &f.face) != 0) return false;
  f.cairo_face = cairo_ft_font_face_create_for_ft_face(f.face, 0);
  impl_->faces[name] = f;
  return true;
}

TextShape FontLibrary::shape(const std::string& name, const std::string& utf8, double size) const {
  TextShape out;
  const Impl::Face& f = impl_->faces.at(name);
  // The single pixel is never drawn on; cairo just needs a surface to make a context that can
  // measure and trace text.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(s);
  cairo_set_font_face(cr, f.cairo_face);
  cairo_set_font_size(cr, size);
  cairo_font_options_t* opt = cairo_font_options_create();
  // Without hinting the outline is not fitted to the pixel grid of this size, so append_centered()
  // can scale it evenly.
  cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, opt);
  cairo_font_options_destroy(opt);
  cairo_text_extents_t te;
  cairo_text_extents(cr, utf8.c_str(), &te);
  out.advance = te.x_advance;
  cairo_move_to(cr, 0, 0);
  cairo_text_path(cr, utf8.c_str());
  // These are the bounds of the filled path, so side bearings and spaces at the ends count in
  // advance but not here.
  cairo_fill_extents(cr, &out.x0, &out.y0, &out.x1, &out.y1);
  cairo_path_t* path = cairo_copy_path(cr);
  out.data.assign(path->data, path->data + path->num_data);
  cairo_path_destroy(path);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return out;
}

namespace {
// Decodes UTF-8; malformed bytes come back as U+FFFD.
std::vector<uint32_t> code_points(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 0xC3 >> 5 is 6, so two bytes. A stray continuation byte such
    // as 0x80 matches no case and gets 0.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    // Continuation bytes add six bits apiece: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9, "é".
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += static_cast<size_t>(len);
  }
  return out;
}
}  // namespace

// Goes on after the first gap so that one call reports them all. `missing` may be null; otherwise
// it is appended to, not cleared.
bool FontLibrary::covers(const std::string& name, const std::string& utf8, std::string* missing) const {
  const Impl::Face& f = impl_->faces.at(name);
  bool ok = true;
  for (uint32_t cp : code_points(utf8)) {
    if (FT_Get_Char_Index(f.face, cp) == 0) {
      ok = false;
      if (missing) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "U+%04X ", cp);
        *missing += buf;
      }
    }
  }
  return ok;
}

void append_centered(cairo_t* cr, const TextShape& shape, double cx, double cy, double scale) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, scale, scale);
  // Cairo applies the last transform first: the ink centre moves to the origin, is scaled there,
  // then lands on (cx, cy). The path survives cairo_restore(), which resets only the matrix and
  // drawing state.
  cairo_translate(cr, -(shape.x0 + shape.x1) / 2, -(shape.y0 + shape.y1) / 2);
  cairo_path_t path;
  path.status = CAIRO_STATUS_SUCCESS;
  path.data = const_cast<cairo_path_data_t*>(shape.data.data());
  path.num_data = static_cast<int>(shape.data.size());
  cairo_append_path(cr, &path);
  cairo_restore(cr);
}

}  // namespace art
