// Raster helpers of the asset generator: RGBA frames backed by cairo image
// surfaces, soft blurs for shadows, sprite sheets and straight-alpha PNG output.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace art {

// Deterministic pseudo-random numbers (splitmix64): the art and the sounds must be
// the same bytes on every run, so no library generator with unspecified output.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 0x632BE59BD9B4E019ULL) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
  double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

 private:
  uint64_t state_;
};

// One ARGB32 (premultiplied) cairo image surface, owned. Not copyable.
class Surface {
 public:
  Surface(int width, int height, cairo_format_t format = CAIRO_FORMAT_ARGB32);
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  Surface(Surface&& other) noexcept;
  Surface& operator=(Surface&& other) noexcept;

  cairo_surface_t* get() const { return surface_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int stride() const;
  uint8_t* data();  // flushes first; call mark_dirty() after writing pixels
  void mark_dirty();

 private:
  cairo_surface_t* surface_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

// A cairo context on a surface, destroyed with the scope.
class Context {
 public:
  explicit Context(const Surface& s) : cr_(cairo_create(s.get())) {}
  ~Context() { cairo_destroy(cr_); }
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  operator cairo_t*() const { return cr_; }

 private:
  cairo_t* cr_;
};

// Blurs an A8 surface in place with three box passes each way, close to a
// Gaussian of the given radius in pixels.
void blur_alpha(Surface& s, double radius);

// Sheet of `count` frames of frame_w x frame_h laid out row-major, `columns` a row.
struct SheetLayout {
  int frame_w = 0;
  int frame_h = 0;
  int columns = 1;
  int count = 1;
  int width() const { return frame_w * columns; }
  int height() const { return frame_h * ((count + columns - 1) / columns); }
};

// Writes `frames` (each frame_w x frame_h pixels) as one 8-bit RGBA PNG sheet with
// straight (not premultiplied) alpha, row-major, `columns` frames a row, unused
// cells transparent. Returns false and fills `error` when the file cannot be written.
bool write_sheet_png(const std::vector<Surface>& frames, const SheetLayout& layout, const std::string& path,
                     std::string* error);

}  // namespace art
