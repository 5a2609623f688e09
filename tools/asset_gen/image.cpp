/*
 * Owns cairo image surfaces, softens A8 masks in place and packs finished frames into one PNG
 * sheet. Direct pixel access follows cairo's protocol: flush before reading, mark dirty after
 * writing. The blur treats a pixel as one byte, while the sheet writer reads 32-bit premultiplied
 * words, so the two expect surfaces of different formats.
 */
#include "image.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace art {

Surface::Surface(int width, int height, cairo_format_t format)
    : surface_(cairo_image_surface_create(format, width, height)),
      width_(width),
      height_(height) {}

Surface::~Surface() {
  if (surface_) cairo_surface_destroy(surface_);
}

// The source keeps its width and height but holds no surface, so it may only be destroyed or
// assigned to.
Surface::Surface(Surface&& other) noexcept
    : surface_(std::exchange(other.surface_, nullptr)),
      width_(other.width_),
      height_(other.height_) {}

Surface& Surface::operator=(Surface&& other) noexcept {
  // Without this test a self-move would destroy the surface and then keep the dead handle.
  if (this != &other) {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = std::exchange(other.surface_, nullptr);
    width_ = other.width_;
    height_ = other.height_;
  }
  return *this;
}

// Cairo may pad rows for alignment, so step from row to row by this value, not by the width.
int Surface::stride() const { return cairo_image_surface_get_stride(surface_); }

uint8_t* Surface::data() {
  cairo_surface_flush(surface_);
  return cairo_image_surface_get_data(surface_);
}

void Surface::mark_dirty() { cairo_surface_mark_dirty(surface_); }

void blur_alpha(Surface& s, double radius) {
  if (radius < 0.5) return;
  // Three box passes of width w approximate a Gaussian of sigma^2 = (w^2 - 1) / 4.
  const int r = std::max(1, static_cast<int>(radius * 0.58 + 0.5));
  // The window is odd and so centred on its pixel. A radius of 10 gives r = 6 and w = 13, a sigma
  // of about 6.5.
  const int w = 2 * r + 1;
  const int width = s.width(), height = s.height(), stride = s.stride();
  uint8_t* data = s.data();
  std::vector<int> row(static_cast<size_t>(width));
  std::vector<int> sums(static_cast<size_t>(width));
  // The column pass still subtracts source rows above the current one, so its results need a
  // separate buffer until the pass ends.
  std::vector<uint8_t> out(static_cast<size_t>(stride) * static_cast<size_t>(height));
  for (int pass = 0; pass < 3; ++pass) {
    // Across each row, the edges counted as transparent.
    for (int y = 0; y < height; ++y) {
      uint8_t* line = data + y * stride;
      int sum = 0;
      // The window of x = 0 holds only pixels 0 to r, its left half lying outside the image.
      for (int x = 0; x <= r && x < width; ++x) sum += line[x];
      for (int x = 0; x < width; ++x) {
        // Sums are set aside because line[x - r] must still hold its unblurred value when it
        // leaves the window.
        row[static_cast<size_t>(x)] = sum;
        if (x + r + 1 < width) sum += line[x + r + 1];
        if (x - r >= 0) sum -= line[x - r];
      }
      // Adding w / 2 rounds to nearest. With w = 3, a lone 255 becomes 85, 85, 85; a full window
      // of 255 stays 255, so the byte cannot overflow.
      for (int x = 0; x < width; ++x) line[x] = static_cast<uint8_t>((row[static_cast<size_t>(x)] + w / 2) / w);
    }
    // Down the columns, with one running sum per column so memory is read in order.
    std::fill(sums.begin(), sums.end(), 0);
    for (int y = 0; y <= r && y < height; ++y)
      for (int x = 0; x < width; ++x) sums[static_cast<size_t>(x)] += data[y * stride + x];
    for (int y = 0; y < height; ++y) {
      uint8_t* o = out.data() + static_cast<size_t>(y) * static_cast<size_t>(stride);
      for (int x = 0; x < width; ++x) o[x] = static_cast<uint8_t>((sums[static_cast<size_t>(x)] + w / 2) / w);
      // Moves the column windows down to y + 1: row y + r + 1 enters and row y - r leaves, both
      // read from the unblurred data.
      if (y + r + 1 < height) {
        const uint8_t* add = data + (y + r + 1) * stride;
        for (int x = 0; x < width; ++x) sums[static_cast<size_t>(x)] += add[x];
      }
      if (y - r >= 0) {
        const uint8_t* sub = data + (y - r) * stride;
        for (int x = 0; x < width; ++x) sums[static_cast<size_t>(x)] -= sub[x];
      }
    }
    std::copy(out.begin(), out.end(), data);
  }
  s.mark_dirty();
}

bool write_sheet_png(const std::vector<Surface>& frames, const SheetLayout& layout, const std::string& path,
                     std::string* error) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    *error = "cannot write " + path;
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // The null tests come first because png_jmpbuf() needs a valid struct.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    *error = "PNG encoding failed for " + path;
    return false;
  }
  png_init_io(png, f);
  // Quick settings: the generator runs on every clean build.
  png_set_compression_level(png, 3);
  png_set_filter(png, 0, PNG_FILTER_SUB | PNG_FILTER_UP);
  const int width = layout.width(), height = layout.height();
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);

  // Drawing still pending in cairo must reach memory before the raw pixels are read below.
  for (const Surface& s : frames) cairo_surface_flush(s.get());
  std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
  for (int y = 0; y < height; ++y) {
    // Clearing the row first leaves cells past the last frame transparent.
    std::fill(row.begin(), row.end(), 0);
    const int frame_row = y / layout.frame_h;
    const int fy = y % layout.frame_h;
    for (int col = 0; col < layout.columns; ++col) {
      // With 3 columns, 5 frames and frame_h 100, sheet row 130 is row 30 of frames 3 and 4; index
      // 5 is past the end and stops the loop.
      const size_t index = static_cast<size_t>(frame_row * layout.columns + col);
      if (index >= frames.size()) break;
      const Surface& s = frames[index];
      const uint32_t* src =
          reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s.get()) + fy * s.stride());
      uint8_t* dst = &row[static_cast<size_t>(col * layout.frame_w) * 4];
      for (int x = 0; x < layout.frame_w; ++x) {
        const uint32_t p = src[x];
        // Cairo stores a pixel as a native-endian word with alpha on top, so shifts work on either
        // byte order, while PNG wants the bytes as R, G, B, A.
        const uint32_t a = p >> 24;
        uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (a == 0) {
          r = g = b = 0;
        } else if (a < 255) {
          // Undoes the premultiplication, rounding to nearest: red 64 at alpha 128 gives (16320 +
          // 64) / 128 = 128. Alpha 0 is handled above to avoid dividing by zero, and alpha 255
          // needs no change.
          r = std::min(255u, (r * 255 + a / 2) / a);
          g = std::min(255u, (g * 255 + a / 2) / a);
          b = std::min(255u, (b * 255 + a / 2) / a);
        }
        dst[x * 4 + 0] = static_cast<uint8_t>(r);
        dst[x * 4 + 1] = static_cast<uint8_t>(g);
        dst[x * 4 + 2] = static_cast<uint8_t>(b);
        dst[x * 4 + 3] = static_cast<uint8_t>(a);
      }
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only now, so a full disk can first show up here.
  if (std::fclose(f) != 0) {
    *error = "cannot finish writing " + path;
    return false;
  }
  return true;
}

}  // namespace art
