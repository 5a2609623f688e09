#include "image.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace art {

Surface::Surface(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      width_(width),
      height_(height) {}

Surface::~Surface() {
  if (surface_) cairo_surface_destroy(surface_);
}

Surface::Surface(Surface&& other) noexcept
    : surface_(std::exchange(other.surface_, nullptr)),
      width_(other.width_),
      height_(other.height_) {}

Surface& Surface::operator=(Surface&& other) noexcept {
  if (this != &other) {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = std::exchange(other.surface_, nullptr);
    width_ = other.width_;
    height_ = other.height_;
  }
  return *this;
}

int Surface::stride() const { return cairo_image_surface_get_stride(surface_); }

uint8_t* Surface::data() {
  cairo_surface_flush(surface_);
  return cairo_image_surface_get_data(surface_);
}

void Surface::mark_dirty() { cairo_surface_mark_dirty(surface_); }

namespace {

// One box pass of odd width 2r+1 over n samples spaced `step` bytes apart,
// edges treated as transparent.
void box_pass(uint8_t* base, int n, int step, int r, std::vector<int>& tmp) {
  tmp.resize(static_cast<size_t>(n));
  const int w = 2 * r + 1;
  for (int c = 0; c < 4; ++c) {
    int sum = 0;
    for (int i = 0; i <= r && i < n; ++i) sum += base[i * step + c];
    for (int i = 0; i < n; ++i) {
      tmp[static_cast<size_t>(i)] = sum;
      const int add = i + r + 1;
      const int sub = i - r;
      if (add < n) sum += base[add * step + c];
      if (sub >= 0) sum -= base[sub * step + c];
    }
    for (int i = 0; i < n; ++i)
      base[i * step + c] = static_cast<uint8_t>((tmp[static_cast<size_t>(i)] + w / 2) / w);
  }
}

}  // namespace

void blur(Surface& s, double radius) {
  if (radius < 0.5) return;
  // Three box passes of width w approximate a Gaussian of sigma^2 = (w^2 - 1) / 4.
  const int r = std::max(1, static_cast<int>(radius * 0.58 + 0.5));
  uint8_t* data = s.data();
  const int stride = s.stride();
  std::vector<int> tmp;
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < s.height(); ++y) box_pass(data + y * stride, s.width(), 4, r, tmp);
    for (int x = 0; x < s.width(); ++x) box_pass(data + x * 4, s.height(), stride, r, tmp);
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

  for (const Surface& s : frames) cairo_surface_flush(s.get());
  std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
  for (int y = 0; y < height; ++y) {
    std::fill(row.begin(), row.end(), 0);
    const int frame_row = y / layout.frame_h;
    const int fy = y % layout.frame_h;
    for (int col = 0; col < layout.columns; ++col) {
      const size_t index = static_cast<size_t>(frame_row * layout.columns + col);
      if (index >= frames.size()) break;
      const Surface& s = frames[index];
      const uint32_t* src =
          reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s.get()) + fy * s.stride());
      uint8_t* dst = &row[static_cast<size_t>(col * layout.frame_w) * 4];
      for (int x = 0; x < layout.frame_w; ++x) {
        const uint32_t p = src[x];
        const uint32_t a = p >> 24;
        uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (a == 0) {
          r = g = b = 0;
        } else if (a < 255) {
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
  if (std::fclose(f) != 0) {
    *error = "cannot finish writing " + path;
    return false;
  }
  return true;
}

}  // namespace art
