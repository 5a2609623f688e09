// Checks the assets the generator makes, as the engine and a person see them:
// every sprite with its frames and sizes, faces that are all different pictures,
// pressed states that show, sounds that decode at their lengths, a music loop
// without a click, fonts that draw every character, and the same bytes each run.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <gtest/gtest.h>
#include <png.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const fs::path kAssets = TAROT_ASSETS_DIR;

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // straight alpha
  const uint8_t* px(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

enum class PngRead { ok, bad, not_rgba };

// libpng reports a fault by a longjmp back into this frame, so it holds plain
// values only; the rows' list and every message live in the caller's.
PngRead read_rgba(FILE* f, Image* out, std::vector<png_bytep>* rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return PngRead::bad;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  const int depth = png_get_bit_depth(png, info), type = png_get_color_type(png, info);
  if (depth != 8 || type != PNG_COLOR_TYPE_RGB_ALPHA) {
    png_destroy_read_struct(&png, &info, nullptr);
    return PngRead::not_rgba;
  }
  out->width = static_cast<int>(png_get_image_width(png, info));
  out->height = static_cast<int>(png_get_image_height(png, info));
  out->rgba.resize(static_cast<size_t>(out->width) * out->height * 4);
  rows->resize(static_cast<size_t>(out->height));
  for (int y = 0; y < out->height; ++y) (*rows)[static_cast<size_t>(y)] = &out->rgba[static_cast<size_t>(y) * out->width * 4];
  png_read_image(png, rows->data());
  png_destroy_read_struct(&png, &info, nullptr);
  return PngRead::ok;
}

// Reads a PNG, insisting on 8-bit RGBA as the engine expects.
bool read_png(const fs::path& path, Image* out, std::string* why) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    *why = "cannot open " + path.string();
    return false;
  }
  std::vector<png_bytep> rows;
  const PngRead read = read_rgba(f, out, &rows);
  std::fclose(f);
  if (read == PngRead::bad) *why = "bad PNG " + path.string();
  if (read == PngRead::not_rgba) *why = path.string() + " is not 8-bit RGBA";
  return read == PngRead::ok;
}

json manifest() {
  std::ifstream in(kAssets / "manifest.json");
  return json::parse(in, nullptr, false);
}

struct Sheet {
  Image image;
  int fw = 0, fh = 0, columns = 1, count = 1;
  // One frame as premultiplied colour and alpha, averaged over cells of `cell`
  // pixels: a small picture to compare frames by.
  std::vector<double> thumb(int frame, int cell) const {
    const int ox = (frame % columns) * fw, oy = (frame / columns) * fh;
    std::vector<double> t;
    for (int cy = 0; cy + cell <= fh; cy += cell)
      for (int cx = 0; cx + cell <= fw; cx += cell) {
        double sum[4] = {0, 0, 0, 0};
        for (int y = cy; y < cy + cell; ++y)
          for (int x = cx; x < cx + cell; ++x) {
            const uint8_t* p = image.px(ox + x, oy + y);
            const double a = p[3] / 255.0;
            for (int c = 0; c < 3; ++c) sum[c] += a * p[c];
            sum[3] += p[3];
          }
        for (double v : sum) t.push_back(v / (cell * cell));
      }
    return t;
  }
};

Sheet load_sheet(const std::string& name) {
  Sheet s;
  const json m = manifest();
  const json& e = m["sprites"][name];
  std::string why;
  EXPECT_TRUE(read_png(kAssets / e["file"].get<std::string>(), &s.image, &why)) << why;
  s.fw = e["frame_w"];
  s.fh = e["frame_h"];
  s.columns = e["columns"];
  s.count = e["count"];
  return s;
}

double mean_abs_diff(const std::vector<double>& a, const std::vector<double>& b) {
  double d = 0;
  for (size_t i = 0; i < a.size(); ++i) d += std::fabs(a[i] - b[i]);
  return d / static_cast<double>(a.size());
}

// The sprites the engine and the screens load, with their frame counts and the
// logical size each must have (width, height; 0 = no fixed value).
struct Expected {
  const char* name;
  int count;
  double w, h;
};
const Expected kSprites[] = {
    {"spr_carta", 79, 160, 270},      {"spr_carta_small", 78, 85, 140},  {"spr_fondo", 1, 1024, 600},
    {"spr_boton_ancho", 2, 0, 0},     {"spr_boton_menu", 2, 0, 0},       {"spr_home", 2, 0, 0},
    {"spr_boton_restart", 2, 0, 0},   {"spr_boton_cerrar", 2, 0, 0},     {"spr_sound", 2, 0, 0},
    {"spr_boton_yourprofile", 2, 0, 0}, {"spr_boton_rate", 2, 0, 0},     {"spr_flecha_arriba", 2, 0, 0},
    {"spr_flecha_abajo", 2, 0, 0},    {"spr_popup", 1, 0, 0},            {"spr_popup_flecha_arriba", 2, 0, 0},
    {"spr_popup_flecha_abajo", 2, 0, 0}, {"spr_close_popup", 2, 0, 0},   {"spr_pergamino", 1, 0, 0},
    {"spr_panel", 1, 624, 424},       {"spr_texto_chooseonetopic", 2, 0, 0}, {"spr_logo_dentro", 1, 0, 0},
    {"spr_logo_fuera", 1, 0, 0},
};

TEST(Sprites, EveryImageHasItsFramesAtDensityTwo) {
  const json m = manifest();
  ASSERT_FALSE(m.is_discarded()) << "manifest.json missing or not JSON";
  for (const Expected& e : kSprites) {
    SCOPED_TRACE(e.name);
    ASSERT_TRUE(m["sprites"].contains(e.name));
    const json& s = m["sprites"][e.name];
    EXPECT_EQ(s["count"].get<int>(), e.count);
    EXPECT_EQ(s["density"].get<int>(), 2);
    const int fw = s["frame_w"], fh = s["frame_h"], columns = s["columns"];
    if (e.w > 0) {
      EXPECT_EQ(fw, static_cast<int>(e.w * 2));
    }
    if (e.h > 0) {
      EXPECT_EQ(fh, static_cast<int>(e.h * 2));
    }
    EXPECT_EQ(fw % 2, 0);
    EXPECT_EQ(fh % 2, 0);
    Image img;
    std::string why;
    ASSERT_TRUE(read_png(kAssets / s["file"].get<std::string>(), &img, &why)) << why;
    const int rows = (e.count + columns - 1) / columns;
    EXPECT_EQ(img.width, fw * columns);
    EXPECT_EQ(img.height, fh * rows);
    // Phones commonly refuse textures above 4096 pixels a side.
    EXPECT_LE(img.width, 4096);
    EXPECT_LE(img.height, 4096);
  }
}

// The popup's buttons stand at +300 from its centre, and its text area is
// 400 x 400 around the centre: the panel must reach under both.
TEST(Sprites, PopupAndPanelsFitWhatIsDrawnOnThem) {
  const json m = manifest();
  const json& popup = m["sprites"]["spr_popup"];
  EXPECT_GE(popup["frame_w"].get<int>() / 2, 2 * 300 + 48);
  EXPECT_GE(popup["frame_h"].get<int>() / 2, 400 + 40);
  const json& perg = m["sprites"]["spr_pergamino"];
  // Centred at (576, 288), the parchment must hold the body wrapped at 500 from x 341.
  EXPECT_LE(576 - perg["frame_w"].get<int>() / 4, 341 - 40);
  EXPECT_GE(576 + perg["frame_w"].get<int>() / 4, 841 + 40);
}

TEST(Cards, EveryFaceIsItsOwnPicture) {
  for (const char* name : {"spr_carta", "spr_carta_small"}) {
    SCOPED_TRACE(name);
    const Sheet s = load_sheet(name);
    const int cell = s.fw / 20;
    std::vector<std::vector<double>> thumbs;
    for (int k = 0; k < s.count; ++k) thumbs.push_back(s.thumb(k, cell));
    // Not merely different bytes: no two frames may look nearly alike.
    double closest = 1e9;
    int a = -1, b = -1;
    for (int i = 0; i < s.count; ++i)
      for (int j = i + 1; j < s.count; ++j) {
        const double d = mean_abs_diff(thumbs[static_cast<size_t>(i)], thumbs[static_cast<size_t>(j)]);
        if (d < closest) closest = d, a = i, b = j;
      }
    EXPECT_GT(closest, 0.5) << "frames " << a << " and " << b << " look alike";
    if (std::getenv("ASSET_TEST_VERBOSE")) std::printf("%s: closest %d/%d at %.2f\n", name, a, b, closest);
    // Every frame is a whole card: opaque in the middle.
    for (int k = 0; k < s.count; ++k) {
      const int x = (k % s.columns) * s.fw + s.fw / 2, y = (k / s.columns) * s.fh + s.fh / 2;
      EXPECT_EQ(s.image.px(x, y)[3], 255) << "frame " << k;
    }
  }
}

// The turning card shows the back mirrored, so the back must look the same both ways.
TEST(Cards, BackLooksTheSameMirrored) {
  const Sheet s = load_sheet("spr_carta");
  double diff = 0;
  for (int y = 0; y < s.fh; ++y)
    for (int x = 0; x < s.fw; ++x) {
      const uint8_t* p = s.image.px(x, y);
      const uint8_t* q = s.image.px(s.fw - 1 - x, y);
      for (int c = 0; c < 4; ++c) diff += std::abs(p[c] - q[c]);
    }
  EXPECT_LT(diff / (s.fw * s.fh * 4.0), 1.0);
}

// Buttons show a visible pressed state, and their picture is centred where the
// app draws the label.
TEST(Buttons, PressedStateShowsAndPicturesAreCentred) {
  for (const char* name : {"spr_boton_ancho", "spr_boton_menu", "spr_home", "spr_boton_restart", "spr_boton_cerrar",
                           "spr_sound", "spr_boton_yourprofile", "spr_boton_rate", "spr_flecha_arriba",
                           "spr_flecha_abajo", "spr_popup_flecha_arriba", "spr_popup_flecha_abajo",
                           "spr_close_popup", "spr_texto_chooseonetopic"}) {
    SCOPED_TRACE(name);
    const Sheet s = load_sheet(name);
    ASSERT_EQ(s.count, 2);
    EXPECT_GT(mean_abs_diff(s.thumb(0, 4), s.thumb(1, 4)), 2.0);
    for (int f = 0; f < 2; ++f) {
      int x0 = s.fw, x1 = -1, y0 = s.fh, y1 = -1;
      const int ox = (f % s.columns) * s.fw, oy = (f / s.columns) * s.fh;
      for (int y = 0; y < s.fh; ++y)
        for (int x = 0; x < s.fw; ++x)
          if (s.image.px(ox + x, oy + y)[3] > 128) {
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
          }
      ASSERT_GE(x1, 0) << "frame " << f << " is empty";
      EXPECT_NEAR((x0 + x1) / 2.0, s.fw / 2.0, 4.0) << "frame " << f;
      EXPECT_NEAR((y0 + y1) / 2.0, s.fh / 2.0, 6.0) << "frame " << f;
    }
  }
}

struct Pcm {
  int channels = 0;
  long rate = 0;
  std::vector<float> left, right;  // right empty for mono
};

bool decode(const fs::path& path, Pcm* out) {
  OggVorbis_File vf;
  if (ov_fopen(path.c_str(), &vf) != 0) return false;
  const vorbis_info* vi = ov_info(&vf, -1);
  out->channels = vi->channels;
  out->rate = vi->rate;
  int section = 0;
  for (;;) {
    float** pcm = nullptr;
    const long n = ov_read_float(&vf, &pcm, 4096, &section);
    if (n < 0) {
      ov_clear(&vf);
      return false;
    }
    if (n == 0) break;
    out->left.insert(out->left.end(), pcm[0], pcm[0] + n);
    if (out->channels > 1) out->right.insert(out->right.end(), pcm[1], pcm[1] + n);
  }
  ov_clear(&vf);
  return true;
}

double rms(const std::vector<float>& v, size_t from, size_t n) {
  double s = 0;
  for (size_t i = from; i < from + n; ++i) s += static_cast<double>(v[i]) * v[i];
  return std::sqrt(s / static_cast<double>(n));
}

// Intended lengths: the click short, the shuffle about 2 s and over before the
// first card of the ritual is dealt (frame 143 at 60 frames a second), the deal
// about 1 s, the music about a minute.
struct SoundRule {
  const char* name;
  double min_s, max_s;
  int channels;
  long rate;
};
// The music is made at half the effects' rate: it has almost nothing above 6 kHz.
const SoundRule kSounds[] = {{"snd_boton", 0.05, 0.3, 1, 44100},
                             {"snd_barajar", 1.5, 142.0 / 60.0, 1, 44100},
                             {"snd_repartir", 0.7, 1.3, 1, 44100},
                             {"snd_principal", 50, 70, 2, 22050}};

TEST(Sounds, EveryOneDecodesAtItsIntendedLength) {
  const json m = manifest();
  for (const SoundRule& r : kSounds) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(m["sounds"].contains(r.name));
    const json& e = m["sounds"][r.name];
    Pcm pcm;
    ASSERT_TRUE(decode(kAssets / e["file"].get<std::string>(), &pcm));
    EXPECT_EQ(pcm.channels, r.channels);
    EXPECT_EQ(pcm.rate, r.rate);
    const double seconds = static_cast<double>(pcm.left.size()) / pcm.rate;
    EXPECT_NEAR(seconds, e["seconds"].get<double>(), 0.001);
    EXPECT_GE(seconds, r.min_s);
    EXPECT_LE(seconds, r.max_s);
    float peak = 0;
    for (float v : pcm.left) peak = std::max(peak, std::fabs(v));
    for (float v : pcm.right) peak = std::max(peak, std::fabs(v));
    EXPECT_LT(peak, 0.98f) << "clipped";
    EXPECT_GT(rms(pcm.left, 0, pcm.left.size()), 0.01) << "silent";
  }
}

TEST(Sounds, EffectsEndOnSilence) {
  for (const char* name : {"snd_boton", "snd_barajar", "snd_repartir"}) {
    SCOPED_TRACE(name);
    Pcm pcm;
    ASSERT_TRUE(decode(kAssets / "sounds" / (std::string(name) + ".ogg"), &pcm));
    const size_t tail = static_cast<size_t>(pcm.rate / 200);  // the last 5 ms
    EXPECT_LT(rms(pcm.left, pcm.left.size() - tail, tail), 0.01);
  }
}

// Looped, the last sample leads into the first: no jump in the waveform larger
// than the music makes on its own, and no dip or swell in loudness at the seam.
TEST(Sounds, MusicLoopsWithoutAClick) {
  Pcm pcm;
  ASSERT_TRUE(decode(kAssets / "sounds" / "snd_principal.ogg", &pcm));
  const size_t n = pcm.left.size();
  const size_t window = static_cast<size_t>(pcm.rate / 20);  // 50 ms
  for (const std::vector<float>* ch : {&pcm.left, &pcm.right}) {
    const std::vector<float>& x = *ch;
    std::vector<float> steps;
    for (size_t i = 1; i < n; ++i) steps.push_back(std::fabs(x[i] - x[i - 1]));
    std::sort(steps.begin(), steps.end());
    const float typical_large = steps[steps.size() * 999 / 1000];
    EXPECT_LE(std::fabs(x[0] - x[n - 1]), typical_large);
    const double before = rms(x, n - window, window), after = rms(x, 0, window);
    EXPECT_GT(before, 0.005);
    EXPECT_LT(std::max(before, after) / std::min(before, after), 1.6);
  }
}

// Characters the card texts and captions use beyond ASCII.
const char32_t kSpecial[] = {U'á', U'é', U'í', U'ó', U'ú', U'ü', U'ñ', U'É', U'Á', U'Í', U'Ó', U'Ú', U'Ñ', U'¿',
                             U'¡', U'«', U'»', U'–', U'‘', U'’', U'“', U'”', U'…', U'\u00AD'};

TEST(Fonts, EveryFontLoadsAndDrawsEveryCharacter) {
  const json m = manifest();
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  for (const char* name : {"font_default", "font_default_grande", "font_default_detail"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(m["fonts"].contains(name));
    const json& f = m["fonts"][name];
    EXPECT_GE(f["size"].get<int>(), 14);
    FT_Face face;
    ASSERT_EQ(FT_New_Face(lib, (kAssets / f["file"].get<std::string>()).c_str(), 0, &face), 0);
    for (char32_t c = 0x20; c < 0x7F; ++c)
      EXPECT_NE(FT_Get_Char_Index(face, c), 0u) << "U+" << std::hex << static_cast<uint32_t>(c);
    for (char32_t c : kSpecial)
      EXPECT_NE(FT_Get_Char_Index(face, c), 0u) << "U+" << std::hex << static_cast<uint32_t>(c);
    FT_Done_Face(face);
  }
  // The body is drawn 30 and 40 pixels apart: its lines must fit in 30.
  const json& body = m["fonts"]["font_default_detail"];
  FT_Face face;
  ASSERT_EQ(FT_New_Face(lib, (kAssets / body["file"].get<std::string>()).c_str(), 0, &face), 0);
  const double line = static_cast<double>(face->height) / face->units_per_EM * body["size"].get<int>();
  EXPECT_LE(line, 30.0);
  EXPECT_GE(line, 18.0);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

// Lining figures stand on the baseline as tall as the capitals; old-style ones
// drop to the x-height (the "1" of "10" then reads as a small "I").
TEST(Fonts, EveryFontDrawsLiningFigures) {
  const json m = manifest();
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  for (const char* name : {"font_default", "font_default_grande", "font_default_detail"}) {
    SCOPED_TRACE(name);
    FT_Face face;
    ASSERT_EQ(FT_New_Face(lib, (kAssets / m["fonts"][name]["file"].get<std::string>()).c_str(), 0, &face), 0);
    auto top_and_bottom = [&](char32_t c) {
      EXPECT_EQ(FT_Load_Char(face, c, FT_LOAD_NO_SCALE), 0);
      FT_BBox box;
      FT_Outline_Get_CBox(&face->glyph->outline, &box);
      return std::pair<double, double>(box.yMax, box.yMin);
    };
    const double cap = top_and_bottom(U'H').first;
    for (char32_t digit = U'0'; digit <= U'9'; ++digit) {
      const auto [top, bottom] = top_and_bottom(digit);
      EXPECT_NEAR(top, cap, cap * 0.08) << static_cast<char>(digit);
      EXPECT_GT(bottom, -cap * 0.1) << static_cast<char>(digit) << " hangs below the baseline";
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(lib);
}

std::string file_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A second run of the generator writes the same bytes as the build's run.
TEST(Generator, IsDeterministic) {
  const fs::path dir = fs::temp_directory_path() / ("asset_gen_again_" + std::to_string(::getpid()));
  const std::string cmd = std::string("\"") + TAROT_ASSET_GEN + "\" --out \"" + dir.string() + "\"";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  int compared = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    const fs::path rel = fs::relative(entry.path(), dir);
    // A designer's file from the source assets/ replaces the generated one.
    if (fs::exists(fs::path(TAROT_SOURCE_ASSETS_DIR) / rel)) continue;
    EXPECT_EQ(file_bytes(entry.path()), file_bytes(kAssets / rel)) << rel;
    ++compared;
  }
  EXPECT_GT(compared, 25);
  fs::remove_all(dir);
}

}  // namespace
