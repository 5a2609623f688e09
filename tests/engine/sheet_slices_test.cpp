// Sheets decoded a slice at a time (the browser's live frames) give the very
// pixels of a decoding in one go, at their own size and halved, and a damaged
// picture is named the same way.
#include <gtest/gtest.h>
#include <webp/encode.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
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

// w x h BGRA pixels: gradients, noise, and transparent and half-transparent
// bands above `opaque_from`, so that halving averages every kind of pixel.
std::vector<std::uint8_t> test_pixels(int w, int h, int opaque_from) {
  std::vector<std::uint8_t> bgra(static_cast<std::size_t>(w) * h * 4);
  std::uint32_t noise = 12345;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      noise = noise * 1103515245u + 12345u;
      std::uint8_t* p = &bgra[(static_cast<std::size_t>(y) * w + x) * 4];
      p[0] = static_cast<std::uint8_t>(x * 255 / w);
      p[1] = static_cast<std::uint8_t>((noise >> 16) & 0x3F);
      p[2] = static_cast<std::uint8_t>(y * 255 / h);
      p[3] = y >= opaque_from     ? 0xFF
             : (y / 16) % 4 == 1 ? 0
             : (y / 16) % 4 == 2 ? static_cast<std::uint8_t>(x & 0xFF)
                                 : 0xFF;
    }
  }
  return bgra;
}

// Rows [top, top + h) of the pixels as a lossless WebP, cut to its first
// `keep_bytes` when that is given.
bool write_webp(const std::string& path, const std::vector<std::uint8_t>& bgra, int w, int top, int h,
                std::size_t keep_bytes = 0) {
  // Exact, as the site's pictures are: the colour under transparent pixels kept.
  WebPConfig config;
  WebPPicture picture;
  if (!WebPConfigInit(&config) || !WebPPictureInit(&picture)) return false;
  config.lossless = 1;
  config.exact = 1;
  picture.use_argb = 1;
  picture.width = w;
  picture.height = h;
  WebPMemoryWriter memory;
  WebPMemoryWriterInit(&memory);
  picture.writer = WebPMemoryWrite;
  picture.custom_ptr = &memory;
  const bool encoded = WebPPictureImportBGRA(&picture, bgra.data() + static_cast<std::size_t>(top) * w * 4, w * 4) &&
                       WebPEncode(&config, &picture);
  WebPPictureFree(&picture);
  std::ofstream f(path, std::ios::binary);
  if (encoded) {
    f.write(reinterpret_cast<const char*>(memory.mem),
            static_cast<std::streamsize>(keep_bytes ? std::min(keep_bytes, memory.size) : memory.size));
  }
  WebPMemoryWriterClear(&memory);
  return encoded && static_cast<bool>(f);
}

bool write_picture(const std::string& path, int w, int h, std::size_t keep_bytes = 0) {
  return write_webp(path, test_pixels(w, h, h), w, 0, h, keep_bytes);
}

// The picture of test_pixels(w, h, opaque_from) in one file, `whole`, and as
// bands of the given heights, `stem`-1.webp and on; their paths.
std::vector<std::string> write_bands(const std::string& stem, const std::string& whole, int w,
                                     const std::vector<int>& heights, int opaque_from) {
  int h = 0;
  for (int b : heights) h += b;
  const std::vector<std::uint8_t> pixels = test_pixels(w, h, opaque_from);
  std::vector<std::string> paths;
  if (!write_webp(whole, pixels, w, 0, h)) return {};
  int top = 0;
  for (std::size_t i = 0; i < heights.size(); ++i) {
    paths.push_back(stem + "-" + std::to_string(i + 1) + ".webp");
    if (!write_webp(paths.back(), pixels, w, top, heights[i])) return {};
    top += heights[i];
  }
  return paths;
}

// The request for a sheet of those bands.
tarot::Renderer::SheetRequest in_bands(const std::vector<std::string>& bands, int fw, int fh, double scale) {
  return {bands.at(0), fw, fh, scale, std::vector<std::string>(bands.begin() + 1, bands.end())};
}

std::string bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// blank.png: a frame with nothing on it, which draw() compares against.
void write_blank_frame(const std::string& dir) {
  std::string error;
  std::unique_ptr<SdlRenderer> r = SdlRenderer::headless(error);
  ASSERT_TRUE(r) << error;
  r->begin_frame(0x203040);
  r->end_frame();
  ASSERT_TRUE(r->screenshot(dir + "/blank.png", error)) << error;
}

struct Drawn {
  std::string picture;  // the screenshot's bytes
  std::string damaged;
  int frames = 0;       // frames until the sheet was whole
};

// Draws the sheet at its size, frame after frame, until a frame shows it (or
// the renderer finds it damaged); in slices or, as scripts do, in one go.
// `waiting` stands for the files still on their way, as the page knows them.
Drawn draw(const std::string& dir, const SdlRenderer::SheetRequest& request, bool slices,
           const std::function<bool(const std::string&)>& waiting = nullptr) {
  Drawn d;
  std::string error;
  std::unique_ptr<SdlRenderer> r = SdlRenderer::headless(error);
  if (!r) return ADD_FAILURE() << error, d;
  r->decode_in_slices(slices);
  if (waiting) r->set_waiting_check(waiting);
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
  ASSERT_NO_FATAL_FAILURE(write_blank_frame(dir));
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

// A sheet cut into horizontal bands, each its own file, gives the pixels of
// the same picture in one file, however it is decoded and drawn; bands with
// alpha and bands without make one sheet of the format the whole picture has.
TEST(SheetSlices, BandsGiveThePixelsOfThePictureInOneFile) {
  const std::string dir = temp_dir();
  ASSERT_FALSE(dir.empty());
  ASSERT_NO_FATAL_FAILURE(write_blank_frame(dir));
  struct Case {
    const char* what;
    std::vector<int> heights;
    int opaque_from;  // rows below it have no alpha
    int fw, fh;
    double scale;
  };
  const Case cases[] = {
      {"at its own size, the lower bands without alpha", {256, 256, 512}, 512, 256, 256, 1},
      {"at its own size, every band with alpha", {300, 300, 424}, 1024, 256, 256, 1},
      {"halved frame by frame", {256, 256, 512}, 512, 256, 256, 0.5},
      {"halved, every band without alpha", {512, 512}, 0, 256, 256, 0.5},
      {"halved, frames not filling the picture", {500, 500, 24}, 700, 300, 250, 0.5},
      {"halved, a band of an odd height (in one go)", {251, 773}, 1024, 256, 256, 0.5},
      {"drawn at another scale (in one go, uploaded in strips)", {256, 768}, 512, 256, 256, 0.75},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string stem = dir + "/sheet" + std::to_string(++n), whole = stem + ".webp";
    const std::vector<std::string> bands = write_bands(stem, whole, 1536, c.heights, c.opaque_from);
    ASSERT_EQ(bands.size(), c.heights.size());
    const Drawn one_file = draw(dir, {whole, c.fw, c.fh, c.scale}, false);
    const SdlRenderer::SheetRequest request = in_bands(bands, c.fw, c.fh, c.scale);
    for (const bool slices : {false, true}) {
      SCOPED_TRACE(slices ? "in slices" : "in one go");
      const Drawn banded = draw(dir, request, slices);
      EXPECT_EQ(banded.damaged, "");
      EXPECT_LT(banded.frames, 2000);
      EXPECT_TRUE(banded.picture == one_file.picture) << "the picture differs";
    }
  }

  // The bands arrive one after another (in the browser, where sheets are
  // decoded in slices): the sheet is decoded as far as they go and shown once
  // the last is there.
  const std::vector<std::string> bands = write_bands(dir + "/late", dir + "/late.webp", 1536, {256, 256, 512}, 512);
  ASSERT_EQ(bands.size(), 3u);
  for (const double scale : {1.0, 0.5}) {
    SCOPED_TRACE(scale);
    const Drawn one_file = draw(dir, {dir + "/late.webp", 256, 256, scale}, false);
    int asked = 0;
    // The last band arrives after the renderer has asked about it 50 times.
    const auto waiting = [&](const std::string& path) { return path == bands[2] && ++asked <= 50; };
    const Drawn late = draw(dir, in_bands(bands, 256, 256, scale), true, waiting);
    EXPECT_GT(asked, 50);
    EXPECT_GT(late.frames, 1);
    EXPECT_TRUE(late.picture == one_file.picture) << "the picture differs";
  }

  // A damaged band is named as a decoding in one go names it; a band of
  // another width is refused when the sheet is loaded, by its name.
  std::vector<std::string> damaged = write_bands(dir + "/damaged", dir + "/damaged.webp", 1536, {512, 512}, 1024);
  ASSERT_EQ(damaged.size(), 2u);
  ASSERT_TRUE(write_webp(damaged[1], test_pixels(1536, 512, 512), 1536, 0, 512, 20000));
  for (const double scale : {1.0, 0.5}) {
    SCOPED_TRACE(scale);
    const SdlRenderer::SheetRequest request = in_bands(damaged, 256, 256, scale);
    const Drawn whole = draw(dir, request, false), sliced = draw(dir, request, true);
    EXPECT_NE(whole.damaged.find("damaged-2.webp"), std::string::npos) << whole.damaged;
    EXPECT_EQ(sliced.damaged, whole.damaged);
  }
  ASSERT_TRUE(write_webp(dir + "/narrow.webp", test_pixels(1024, 256, 256), 1024, 0, 256));
  std::string error;
  std::unique_ptr<SdlRenderer> r = SdlRenderer::headless(error);
  ASSERT_TRUE(r) << error;
  EXPECT_TRUE(r->load_sheets({in_bands({damaged[0], dir + "/narrow.webp"}, 256, 256, 1)}, error).empty());
  EXPECT_NE(error.find("narrow.webp: 1024 pixels wide, where the band above it is 1536"), std::string::npos) << error;
  std::system(("rm -rf " + dir).c_str());
}

// Before the first frame (the browser's start-up), what has arrived is decoded
// with no frame drawn: decoding_arrived() says whether there is work left, a
// picture still on its way is not counted, and the first frame after shows the
// sheets whole.
TEST(SheetSlices, WhatHasArrivedIsDecodedBeforeAnyFrame) {
  const std::string dir = temp_dir();
  const std::vector<std::string> bands = write_bands(dir + "/early", dir + "/early.webp", 1536, {512, 512}, 1024);
  ASSERT_EQ(bands.size(), 2u);
  ASSERT_TRUE(write_picture(dir + "/later.webp", 1536, 1024));
  std::string error;
  std::unique_ptr<SdlRenderer> r = SdlRenderer::headless(error);
  ASSERT_TRUE(r) << error;
  r->decode_in_slices(true);
  bool later_here = false;
  r->set_waiting_check([&](const std::string& path) { return path == dir + "/later.webp" && !later_here; });
  const std::vector<tarot::SheetHandle> h =
      r->load_sheets({in_bands(bands, 256, 256, 1), {dir + "/later.webp", 256, 256, 1}}, error);
  ASSERT_EQ(h.size(), 2u) << error;
  EXPECT_TRUE(r->decoding_arrived());
  int calls = 0;
  for (; r->decoding_arrived() && calls < 2000; ++calls) r->decode_ahead();
  EXPECT_GT(calls, 1) << "decoded in one call rather than in slices";
  EXPECT_LT(calls, 2000) << "the sheet still on its way kept it waiting";
  later_here = true;
  EXPECT_TRUE(r->decoding_arrived());
  for (calls = 0; r->decoding_arrived() && calls < 2000; ++calls) r->decode_ahead();
  EXPECT_FALSE(r->decoding_arrived());
  EXPECT_EQ(r->damaged_sheet(), "");

  // The first frame draws both whole, as a frame of sheets decoded in one go does.
  const auto first_frame = [&](SdlRenderer& renderer, const std::vector<tarot::SheetHandle>& sheets,
                               const std::string& shot) {
    renderer.begin_frame(0x203040);
    renderer.draw_sheet(sheets[0], 0, 0, 1536, 1024, 300, 300, 384, 256, 0, 1);
    renderer.draw_sheet(sheets[1], 0, 0, 1536, 1024, 700, 300, 384, 256, 0, 1);
    renderer.end_frame();
    std::string err;
    EXPECT_TRUE(renderer.screenshot(shot, err)) << err;
    return bytes_of(shot);
  };
  std::unique_ptr<SdlRenderer> whole = SdlRenderer::headless(error);
  ASSERT_TRUE(whole) << error;
  const std::vector<tarot::SheetHandle> hw =
      whole->load_sheets({in_bands(bands, 256, 256, 1), {dir + "/later.webp", 256, 256, 1}}, error);
  ASSERT_EQ(hw.size(), 2u) << error;
  EXPECT_TRUE(first_frame(*r, h, dir + "/ahead.png") == first_frame(*whole, hw, dir + "/whole.png"))
      << "the first frame after decoding ahead differs from one decoded in one go";
  std::system(("rm -rf " + dir).c_str());
}

}  // namespace
