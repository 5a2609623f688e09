// Sheets decoded a slice at a time (the browser's live frames) give the very
// pixels of a decoding in one go, at their own size and halved, and a damaged
// picture is named the same way.
#include <gtest/gtest.h>
#include <webp/encode.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/sdl/sdl_renderer.h"

namespace {

using tarot::SdlRenderer;

std::string temp_dir() {
  char dir[] = "/tmp/sheet_slices_XXXXXX";
  return mkdtemp(dir) ? dir : "";
}

// A lossless WebP of w x h pixels: gradients, noise, and transparent and
// half-transparent bands, so that halving averages every kind of pixel.
bool write_picture(const std::string& path, int w, int h, std::size_t keep_bytes = 0) {
  std::vector<std::uint8_t> bgra(static_cast<std::size_t>(w) * h * 4);
  std::uint32_t noise = 12345;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      noise = noise * 1103515245u + 12345u;
      std::uint8_t* p = &bgra[(static_cast<std::size_t>(y) * w + x) * 4];
      p[0] = static_cast<std::uint8_t>(x * 255 / w);
      p[1] = static_cast<std::uint8_t>((noise >> 16) & 0x3F);
      p[2] = static_cast<std::uint8_t>(y * 255 / h);
      p[3] = (y / 16) % 4 == 1 ? 0 : (y / 16) % 4 == 2 ? static_cast<std::uint8_t>(x & 0xFF) : 0xFF;
    }
  }
  std::uint8_t* out = nullptr;
  const std::size_t size = WebPEncodeLosslessBGRA(bgra.data(), w, h, w * 4, &out);
  if (size == 0) return false;
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(out), static_cast<std::streamsize>(keep_bytes ? keep_bytes : size));
  WebPFree(out);
  return static_cast<bool>(f);
}

std::string bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Drawn {
  std::string picture;  // the screenshot's bytes
  std::string damaged;
  int frames = 0;       // frames until the sheet was whole
};

// Draws the sheet at its size, frame after frame, until a frame shows it (or
// the renderer finds it damaged); in slices or, as scripts do, in one go.
Drawn draw(const std::string& dir, const SdlRenderer::SheetRequest& request, bool slices) {
  Drawn d;
  std::string error;
  std::unique_ptr<SdlRenderer> r = SdlRenderer::headless(error);
  if (!r) return ADD_FAILURE() << error, d;
  r->decode_in_slices(slices);
  const std::vector<tarot::SheetHandle> h = r->load_sheets({request}, error);
  if (h.empty()) return ADD_FAILURE() << error, d;
  const int w = r->sheet_width(h[0]), ht = r->sheet_height(h[0]);
  const std::string shot = dir + (slices ? "/slices.png" : "/whole.png");
  const std::string blank = bytes_of(dir + "/blank.png");
  for (d.frames = 1; d.frames < 2000; ++d.frames) {
    r->begin_frame(0x203040);
    r->draw_sheet(h[0], 0, 0, w, ht, 512, 300, w * 600.0 / ht, 600, 0, 1);
    r->end_frame();
    r->decode_ahead();
    d.damaged = r->damaged_sheet();
    if (!d.damaged.empty()) break;
    EXPECT_TRUE(r->screenshot(shot, error)) << error;
    d.picture = bytes_of(shot);
    if (blank.empty()) break;  // making the blank frame
    if (d.picture != blank) break;
  }
  return d;
}

TEST(SheetSlices, GiveThePixelsOfADecodingInOneGo) {
  const std::string dir = temp_dir();
  ASSERT_FALSE(dir.empty());
  ASSERT_TRUE(write_picture(dir + "/sheet.webp", 1536, 1024));
  ASSERT_TRUE(write_picture(dir + "/damaged.webp", 1536, 1024, 20000));
  // A frame with nothing on it: the sheet of the first frame in slices is not yet whole.
  {
    std::string error;
    std::unique_ptr<SdlRenderer> r = SdlRenderer::headless(error);
    ASSERT_TRUE(r) << error;
    r->begin_frame(0x203040);
    r->end_frame();
    ASSERT_TRUE(r->screenshot(dir + "/blank.png", error)) << error;
  }
  struct Case {
    const char* what;
    SdlRenderer::SheetRequest request;
  };
  const Case cases[] = {
      {"at its own size", {dir + "/sheet.webp", 256, 256, 1}},
      {"halved frame by frame", {dir + "/sheet.webp", 256, 256, 0.5}},
      {"halved, frames not filling the picture", {dir + "/sheet.webp", 300, 250, 0.5}},
      {"drawn at another scale (in one go, uploaded in strips)", {dir + "/sheet.webp", 256, 256, 0.75}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Drawn whole = draw(dir, c.request, false), sliced = draw(dir, c.request, true);
    EXPECT_EQ(whole.damaged, "");
    EXPECT_EQ(sliced.damaged, "");
    EXPECT_EQ(whole.frames, 1);
    EXPECT_LT(sliced.frames, 2000);
    EXPECT_TRUE(sliced.picture == whole.picture) << "the picture differs";
  }
  for (const double scale : {1.0, 0.5}) {
    SCOPED_TRACE(scale);
    const SdlRenderer::SheetRequest damaged{dir + "/damaged.webp", 256, 256, scale};
    const Drawn whole = draw(dir, damaged, false), sliced = draw(dir, damaged, true);
    EXPECT_NE(whole.damaged, "");
    EXPECT_EQ(sliced.damaged, whole.damaged);
  }
  std::system(("rm -rf " + dir).c_str());
}

}  // namespace
