// contact_sheet: renders the generated pictures onto a few PNG pages for a person
// to look at: every card face, the browser grid, every button in both states,
// the panels, and the spreads and the reading screen laid out as the app draws them.
//
//   contact_sheet ASSETS_DIR OUT_DIR
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <vorbis/vorbisfile.h>

#include <complex>

namespace fs = std::filesystem;

namespace {

// Frames lie row by row on one sheet, `columns` to a row, each fw x fh pixels. w() and h() give
// the logical size, which the layouts use: a frame 340 pixels wide at density 2 is 170 units wide.
// Copies share the same `sheet` pointer, since nothing here duplicates the surface.
struct Sprite {
  cairo_surface_t* sheet = nullptr;
  int fw = 0, fh = 0, columns = 1, count = 1, density = 2;
  double w() const { return static_cast<double>(fw) / density; }
  double h() const { return static_cast<double>(fh) / density; }
};

// The cairo face is built on top of the FreeType face, so `face` must stay open for as long as
// `cairo_face` is in use. Copying a Font copies the handles, not the faces.
struct Font {
  FT_Face face = nullptr;
  cairo_font_face_t* cairo_face = nullptr;
  double size = 0;
};

// load() fills these maps once, and the page functions then look entries up by name with at(),
// which throws when the manifest lacks that name.
std::map<std::string, Sprite> sprites;
std::map<std::string, std::string> sound_files;
std::map<std::string, Font> fonts;
// Set up in load() and used again by page_digits(), which opens one more face, so load() has to
// run first.
FT_Library ft;

// Reads the manifest and opens each picture and font it names, with paths relative to `dir`. It
// returns false at the first one that does not open; entries stored before that stay in the maps.
// Sounds are only noted by path here and are opened later by decode().
bool load(const fs::path& dir) {
  std::ifstream in(dir / "manifest.json");
  if (!in) return false;
  // With exceptions switched off, malformed JSON comes back as a discarded value, which the next
  // line tests.
  nlohmann::json m = nlohmann::json::parse(in, nullptr, false);
  if (m.is_discarded()) return false;
  for (auto& [name, s] : m["sprites"].items()) {
    Sprite sp;
    sp.sheet = cairo_image_surface_create_from_png((dir / s["file"].get<std::string>()).c_str());
    if (cairo_surface_status(sp.sheet) != CAIRO_STATUS_SUCCESS) return false;
    sp.fw = s["frame_w"];
    sp.fh = s["frame_h"];
    sp.columns = s["columns"];
    sp.count = s["count"];
    sp.density = s["density"];
    sprites[name] = sp;
  }
  for (auto& [name, s] : m["sounds"].items()) sound_files[name] = (dir / s["file"].get<std::string>()).string();
  // The library must be initialised before the loop below opens faces with it.
  FT_Init_FreeType(&ft);
  for (auto& [name, f] : m["fonts"].items()) {
    Font font;
    if (FT_New_Face(ft, (dir / f["file"].get<std::string>()).c_str(), 0, &font.face) != 0) return false;
    font.cairo_face = cairo_ft_font_face_create_for_ft_face(font.face, 0);
    font.size = f["size"];
    fonts[name] = font;
  }
  return true;
}

// Draws a frame the way the engine does: origin at the centre of its logical size.
void draw(cairo_t* cr, const std::string& name, int frame, double x, double y, double sx = 1, double sy = 1,
          double rot_deg = 0, double alpha = 1) {
  // The frame number is not checked against `count`, so callers must stay in range. With 10
  // columns, frame 13 is column 3, row 1.
  const Sprite& s = sprites.at(name);
  const int col = frame % s.columns, row = frame / s.columns;
  cairo_save(cr);
  // Cairo applies the last transform first: the frame is centred on the origin, scaled from sheet
  // pixels to logical units, rotated, then moved to (x, y). Reordering these calls would make the
  // card turn or grow about a corner instead of its middle.
  cairo_translate(cr, x, y);
  // Cairo's positive angles turn clockwise with y pointing down, so the minus sign makes a
  // positive rot_deg turn counter-clockwise.
  cairo_rotate(cr, -rot_deg * M_PI / 180);
  cairo_scale(cr, sx / s.density, sy / s.density);
  cairo_translate(cr, -s.fw / 2.0, -s.fh / 2.0);
  // The clip keeps neighbouring frames out, because the source below is the whole sheet, shifted
  // so that the wanted frame starts at (0, 0).
  cairo_rectangle(cr, 0, 0, s.fw, s.fh);
  cairo_clip(cr);
  cairo_set_source_surface(cr, s.sheet, -col * s.fw, -row * s.fh);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
}

// Sets the font on the context, where it stays until changed; text() and wrapped() both measure
// and draw with whatever was set last.
void set_font(cairo_t* cr, const std::string& name, double scale = 1) {
  const Font& f = fonts.at(name);
  cairo_set_font_face(cr, f.cairo_face);
  cairo_set_font_size(cr, f.size * scale);
}

// Draws one line in the current font, with `rgb` packed as 0xRRGGBB. When centred, (x, y) is the
// middle of the line; otherwise it is the top left corner.
void text(cairo_t* cr, const std::string& s, double x, double y, unsigned rgb, bool centre = true) {
  cairo_text_extents_t te;
  cairo_font_extents_t fe;
  cairo_text_extents(cr, s.c_str(), &te);
  cairo_font_extents(cr, &fe);
  cairo_set_source_rgb(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0);
  // The advance width is used rather than the inked width, so side bearings count towards the
  // centring.
  const double bx = centre ? x - te.x_advance / 2 : x;
  // Cairo wants the baseline. With ascent 20 and descent 6, a centred line puts it 7 below y, so
  // the line box runs from y - 13 to y + 13. The font's own metrics are used, not the letters', so
  // labels with and without descenders sit at the same height.
  const double by = centre ? y + (fe.ascent - fe.descent) / 2 : y + fe.ascent;
  cairo_move_to(cr, bx, by);
  cairo_show_text(cr, s.c_str());
}

// Left-aligned text wrapped at `width`, lines `spacing` apart; returns its height.
double wrapped(cairo_t* cr, const std::string& s, double x, double y, double width, double spacing, unsigned rgb) {
  // Splitting byte by byte is sound for UTF-8, since a space byte cannot occur inside a multi-byte
  // character.
  std::vector<std::string> words;
  std::string w;
  for (char c : s) {
    if (c == ' ') {
      words.push_back(w);
      w.clear();
    } else {
      w += c;
    }
  }
  // The last word has no space after it, so the loop has not stored it yet.
  words.push_back(w);
  std::string line;
  double yy = y;
  auto flush = [&] {
    text(cr, line, x, yy, rgb, false);
    yy += spacing;
    line.clear();
  };
  for (const std::string& word : words) {
    const std::string trial = line.empty() ? word : line + " " + word;
    cairo_text_extents_t te;
    cairo_text_extents(cr, trial.c_str(), &te);
    // A word wider than `width` gets a line to itself and sticks out, because an empty line is not
    // flushed before it. Without that test a blank line would come first.
    if (te.x_advance > width && !line.empty()) {
      flush();
      line = word;
    } else {
      line = trial;
    }
  }
  // An empty string leaves nothing to flush, so the height returned is 0. Otherwise it is the
  // number of lines times `spacing`.
  if (!line.empty()) flush();
  return yy - y;
}

// A canvas of w x h logical units rendered at `zoom` pixels per unit. Drawing code works in
// logical units at any zoom, so 1024 x 640 at zoom 2 gives a 2048 x 1280 picture.
struct Page {
  cairo_surface_t* surface;
  cairo_t* cr;
  Page(double w, double h, double zoom) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(w * zoom), static_cast<int>(h * zoom));
    cr = cairo_create(surface);
    cairo_scale(cr, zoom, zoom);
    cairo_set_source_rgb(cr, 0.16, 0.16, 0.18);
    cairo_paint(cr);
  }
  // Ends the page: the context and the surface are both released here, so call it once, after the
  // last drawing.
  bool save(const fs::path& p) {
    // The surface outlives this because it holds its own reference, given up only after the file
    // is written.
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(surface, p.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    std::printf("%s\n", p.c_str());
    return ok;
  }
};

// (ox, oy) is the top left corner of a 1024 x 600 screen. Tall pages call this several times, 600
// apart, to fill their height.
void screen_background(cairo_t* cr, double ox = 0, double oy = 0) { draw(cr, "spr_fondo", 0, ox + 512, oy + 300); }

bool page_cards(const fs::path& out) {
  const double cw = 170, ch = 300;
  Page p(10 * cw + 20, 8 * ch + 20, 1.0);
  set_font(p.cr, "font_default", 0.6);
  // Frame 0 is the card back and 1 to 78 are the faces, which fill 79 of the 80 cells. Frame 23
  // falls in column 3, row 2, with its centre at (605, 750).
  for (int k = 0; k < 79; ++k) {
    const double x = 10 + (k % 10) * cw + cw / 2, y = 10 + (k / 10) * ch + 140;
    draw(p.cr, "spr_carta", k, x, y);
    text(p.cr, k == 0 ? "back" : std::to_string(k), x, y + 148, 0xdddddd);
  }
  return p.save(out / "contact_sheet_cards.png");
}

// Every face at the scale the spreads draw it, on the app's background.
bool page_cards_spread(const fs::path& out) {
  const double s = 0.6, cw = 170 * s, ch = 290 * s;
  Page p(10 * cw + 20, 8 * ch + 20, 1.0);
  // Eight rows of 174 plus the margin make 1412 units, so three bands of 600 reach past the
  // bottom.
  for (int band = 0; band < 3; ++band) screen_background(p.cr, 0, band * 600);
  for (int k = 0; k < 79; ++k) {
    const double x = 10 + (k % 10) * cw + cw / 2, y = 10 + (k / 10) * ch + ch / 2;
    draw(p.cr, "spr_carta", k, x, y, s, s);
  }
  return p.save(out / "contact_sheet_cards_spread.png");
}

// Shows `count` frames from `first` in two rows at double size. `count` must be even and at least
// 2, since count / 2 is the row length: 14 gives two rows of 7, while an odd count would push its
// last card into a third row below the page.
bool page_zoom(const fs::path& out, int first, int count, const std::string& name) {
  const double cw = 170, ch = 280;
  Page p(count * cw / 2 + 10, 2 * ch + 10, 2.0);
  for (int i = 0; i < count; ++i) {
    const double x = 5 + (i % (count / 2)) * cw + cw / 2, y = 5 + (i / (count / 2)) * ch + ch / 2;
    draw(p.cr, "spr_carta", first + i, x, y);
  }
  return p.save(out / name);
}

bool page_small(const fs::path& out) {
  // The browser screen: 8 columns 95 apart, rows 153 apart, from (40, 40).
  Page p(1024, 1600, 1.0);
  for (int band = 0; band < 3; ++band) screen_background(p.cr, 0, band * 600);
  // This sheet is drawn from frame 0 to 77, without the extra back that spr_carta has at frame 0.
  // draw() centres, so (40, 40) is the middle of the first card, and card 9 lands at (135, 193).
  for (int i = 0; i < 78; ++i) draw(p.cr, "spr_carta_small", i, 40 + 95 * (i % 8), 40 + 153 * (i / 8));
  // One arrow is shown at rest (frame 0) and the other pressed (frame 1).
  draw(p.cr, "spr_flecha_arriba", 0, 900, 200);
  draw(p.cr, "spr_flecha_abajo", 1, 900, 400);
  return p.save(out / "contact_sheet_small.png");
}

// Small cards at the density they are drawn on a phone, a sample of each kind.
bool page_small_zoom(const fs::path& out) {
  // The loop bound of 24 and the 12 x 2 grid below are tied to the length of this list, so change
  // them together.
  const int picks[] = {0, 8, 12, 16, 17, 18, 19, 21, 22, 27, 33, 35, 37, 45, 50, 52, 57, 63, 65, 69, 72, 74, 76, 77};
  Page p(12 * 95 + 10, 2 * 153 + 10, 2.0);
  for (int i = 0; i < 24; ++i) draw(p.cr, "spr_carta_small", picks[i], 5 + 47.5 + 95 * (i % 12), 5 + 76 + 153 * (i / 12));
  return p.save(out / "contact_sheet_small_zoom.png");
}

// The layout is the same for any zoom and height. A shorter page simply loses what lies below its
// edge, which is how the double-size page of height 640 shows only the buttons.
bool page_ui(const fs::path& out, double zoom, double height, const std::string& file) {
  Page p(1024, height, zoom);
  for (int band = 0; band < 3; ++band) screen_background(p.cr, 0, band * 600);
  cairo_t* cr = p.cr;
  // Every button at rest (left) and pressed (right), labelled as the app labels it.
  const char* labels[4] = {"Lectura por temas", "Tiradas de tarot", "Carta del día", "Reading by topic"};
  set_font(cr, "font_default");
  for (int i = 0; i < 4; ++i) {
    for (int st = 0; st < 2; ++st) {
      const double x = 200 + st * 380, y = 50 + i * 76;
      draw(cr, "spr_boton_ancho", st, x, y);
      text(cr, labels[i], x, y, 0x404040);
    }
  }
  struct Item {
    const char* name;
    const char* label;
    unsigned colour;
  };
  const Item items[] = {{"spr_home", "Home", 0xffffff},       {"spr_boton_restart", "RESET", 0xffffff},
                        {"spr_boton_yourprofile", "Tu perfil", 0x404040}, {"spr_boton_rate", "", 0},
                        {"spr_boton_menu", "", 0},           {"spr_boton_cerrar", "", 0},
                        {"spr_sound", "", 0},                {"spr_flecha_arriba", "", 0},
                        {"spr_flecha_abajo", "", 0},         {"spr_popup_flecha_arriba", "", 0},
                        {"spr_popup_flecha_abajo", "", 0},   {"spr_close_popup", "", 0}};
  double x = 60, y = 380;
  for (const Item& it : items) {
    const Sprite& s = sprites.at(it.name);
    // Items flow from left to right, each taking its two states 12 apart and then a wider gap. For
    // sprites 100 wide, items start at 60, 320 and 580; a fourth at 840 would reach 1080, so it
    // starts a new row 90 lower.
    if (x + 2 * s.w() + 40 > 1000) {
      x = 60;
      y += 90;
    }
    for (int st = 0; st < 2; ++st) {
      const double cx = x + s.w() / 2 + st * (s.w() + 12);
      draw(cr, it.name, st, cx, y);
      // An empty label marks a button whose picture needs no text.
      if (*it.label) text(cr, it.label, cx, y, it.colour);
    }
    x += 2 * s.w() + 60;
  }
  draw(cr, "spr_texto_chooseonetopic", 0, 512, 790);
  draw(cr, "spr_texto_chooseonetopic", 1, 512, 880);
  // The logo: both pieces together, the ring turned a little, the ring alone, the centre alone.
  draw(cr, "spr_logo_fuera", 0, 150, 1040);
  draw(cr, "spr_logo_dentro", 0, 150, 1040);
  // Only the ring is turned. The centre is drawn upright over it, which shows whether the two
  // pieces still fit at an angle.
  draw(cr, "spr_logo_fuera", 0, 390, 1040, 1, 1, 22.5);
  draw(cr, "spr_logo_dentro", 0, 390, 1040);
  draw(cr, "spr_logo_fuera", 0, 630, 1040);
  draw(cr, "spr_logo_dentro", 0, 860, 1040);
  // A spread's introduction: the parchment with its text wrapped at 450, lines
  // 40 apart, centred 60 above its middle, and the continue button under it.
  draw(cr, "spr_pergamino", 0, 512, 1440, 1, 1);
  set_font(cr, "font_default_detail");
  const std::string intro =
      "Cinco cartas se despliegan en cruz: en el centro, el presente; a los lados, el pasado y el futuro; "
      "arriba, lo que te guía; abajo, lo que está en tus manos. Vuelve cada carta y lee su mensaje.";
  {
    // Centred block of wrapped lines.
    std::vector<std::string> lines;
    std::string line, word;
    // Breaks lines by the same rule as wrapped(), but collects them first, because the height at
    // which the block starts depends on how many there are.
    auto push_word = [&] {
      const std::string trial = line.empty() ? word : line + " " + word;
      cairo_text_extents_t te;
      cairo_text_extents(cr, trial.c_str(), &te);
      if (te.x_advance > 450 && !line.empty()) {
        lines.push_back(line);
        line = word;
      } else {
        line = trial;
      }
      word.clear();
    };
    for (char ch : intro) {
      if (ch == ' ')
        push_word();
      else
        word += ch;
    }
    push_word();
    // The line still being built has to be added by hand. It also means `lines` is not empty, so
    // the unsigned size() - 1 below cannot wrap round.
    lines.push_back(line);
    // Half the block's height is taken off to find the first line's middle. Five lines run from
    // 1300 to 1460, centred on 1380.
    double yy = 1440 - 60 - (lines.size() - 1) * 20.0;
    for (const std::string& l : lines) {
      text(cr, l, 512, yy, 0x404040);
      yy += 40;
    }
  }
  set_font(cr, "font_default_detail");
  draw(cr, "spr_boton_ancho", 0, 512, 1640);
  text(cr, "Continuar", 512, 1640, 0x404040);
  return p.save(out / file);
}

// Besides plain letters, the text holds a curly apostrophe, a dash, guillemets and an ellipsis, so
// the font's glyphs beyond ASCII get drawn too.
const std::string kSample =
    "The Fool represents new beginnings, having faith in the future, being inexperienced, not knowing what to "
    "expect, having beginner’s luck, improvisation and believing in the universe. It is a card of spontaneity "
    "and of the open road – «a leap of faith», as one says. The number of the Fool is 0, the number of "
    "unlimited potential…";

bool page_reading(const fs::path& out) {
  Page p(1024, 1200, 1.0);
  cairo_t* cr = p.cr;
  // The reading screen: the card at 1.3 on the left, the parchment at (576, 288),
  // its panel frame around the 600 x 400 canvas at (341, 120), the heading at y 50.
  screen_background(cr);
  const double third = 1024 / 3.0;
  draw(cr, "spr_pergamino", 0, 576, 288);
  // third + 250 is the middle of the 500-wide text column set below, and 320 the middle of the
  // 400-high canvas.
  draw(cr, "spr_panel", 0, third + 250 + 14, 320);
  set_font(cr, "font_default_grande");
  text(cr, "The Fool", third, 50, 0x404040, false);
  set_font(cr, "font_default_detail");
  // The clip cuts text that runs below y = 520. It must be undone before the card is drawn, since
  // the card lies to the left of the clipped area.
  cairo_save(cr);
  cairo_rectangle(cr, third, 120, 600, 400);
  cairo_clip(cr);
  wrapped(cr, kSample + " " + kSample, third, 120, 500, 30, 0x404040);
  cairo_restore(cr);
  draw(cr, "spr_carta", 1, 172, 330, 1.3, 1.3);
  draw(cr, "spr_boton_menu", 0, 40, 40);
  draw(cr, "spr_flecha_arriba", 0, 990, 250);
  draw(cr, "spr_flecha_abajo", 0, 990, 390);
  // A spread screen with the popup open over it.
  cairo_translate(cr, 0, 600);
  // From here the origin is 600 lower, so the second screen uses its own coordinates from (0, 0).
  screen_background(cr);
  const double five[5][2] = {{512, 300}, {320, 300}, {704, 300}, {512, 480}, {512, 120}};
  const int keys[5] = {0, 18, 40, 0, 70};
  // A key of 0 is a card lying face down, drawn evenly scaled; a turned card is drawn a trace
  // narrower, 0.6496 against 0.65.
  for (int i = 0; i < 5; ++i) draw(cr, "spr_carta", keys[i], five[i][0], five[i][1], 0.65 * (keys[i] ? 0.9994 : 1), 0.65);
  draw(cr, "spr_popup", 0, 512, 300);
  draw(cr, "spr_close_popup", 0, 812, 100);
  // The down arrow turned half round serves as the up arrow.
  draw(cr, "spr_popup_flecha_abajo", 0, 812, 250, 1, 1, 180);
  draw(cr, "spr_popup_flecha_abajo", 0, 812, 350);
  set_font(cr, "font_default_detail");
  cairo_save(cr);
  cairo_rectangle(cr, 312, 100, 400, 400);
  cairo_clip(cr);
  double yy = 100;
  // The empty string draws nothing but still takes its 40 units, so these five lines end at y =
  // 300, where the wrapped text begins.
  for (const std::string& line : {std::string("The Star"), std::string("____________________"), std::string(""),
                                  std::string("Your near future"), std::string("____________________")}) {
    text(cr, line, 312, yy, 0x404040, false);
    yy += 40;
  }
  wrapped(cr, kSample, 312, yy, 400, 40, 0x404040);
  cairo_restore(cr);
  return p.save(out / "contact_sheet_reading.png");
}

bool page_spreads(const fs::path& out) {
  // The relationship spread (backs at 0.6, turned cards at 0.65) and the Celtic
  // cross (0.65, card 2 across card 1), as the spread screens lay them out.
  Page p(1024, 1200, 1.0);
  cairo_t* cr = p.cr;
  screen_background(cr);
  const double rel[10][2] = {{256, 330}, {384, 330}, {512, 330}, {640, 330}, {768, 330},
                             {512, 150}, {576, 510}, {448, 510}, {384, 90},  {640, 90}};
  // Even positions show a face and odd ones the back. The faces are spread through the deck:
  // position 2 shows frame 15 and position 8 frame 57.
  for (int i = 0; i < 10; ++i) {
    const bool turned = i % 2 == 0;
    const double s = turned ? 0.65 : 0.6;
    draw(cr, "spr_carta", turned ? 1 + i * 7 : 0, rel[i][0], rel[i][1], s * (turned ? 0.9994 : 1), s);
  }
  cairo_translate(cr, 0, 600);
  screen_background(cr);
  const double cc[10][3] = {{256, 300, 0}, {256, 300, 90}, {416, 300, 0}, {256, 480, 0}, {256, 120, 0},
                            {96, 300, 0},  {832, 390, 0},  {832, 210, 0}, {640, 390, 0}, {640, 210, 0}};
  // Later drawing covers earlier, so the card lying sideways ends up beneath the upright one that
  // shares its centre.
  draw(cr, "spr_carta", 17, cc[1][0], cc[1][1], 0.65, 0.65, 90);
  draw(cr, "spr_carta", 1, cc[0][0], cc[0][1], 0.65, 0.65);
  // Positions 2 to 5 show frames 38, 47, 56 and 65; the last four stay face down.
  for (int i = 2; i < 10; ++i) draw(cr, "spr_carta", i < 6 ? 20 + i * 9 : 0, cc[i][0], cc[i][1], 0.65, 0.65);
  return p.save(out / "contact_sheet_spreads.png");
}

// Mono samples of a sound file (channels averaged); empty when it does not decode.
std::vector<float> decode(const std::string& path, long* rate) {
  std::vector<float> out;
  OggVorbis_File vf;
  // When the file does not open, `rate` is left as the caller set it.
  if (ov_fopen(path.c_str(), &vf) != 0) return out;
  // The channel count is read once, so the file is taken to keep the same count to its end.
  const int ch = ov_info(&vf, -1)->channels;
  *rate = ov_info(&vf, -1)->rate;
  int section = 0;
  for (;;) {
    float** pcm = nullptr;
    // n counts samples per channel, and pcm is indexed by channel first. The buffers belong to the
    // decoder and are good only until the next read, so the samples are copied out at once.
    const long n = ov_read_float(&vf, &pcm, 4096, &section);
    // Zero is the end of the file and a negative value an error. Both stop the loop, so a damaged
    // file gives the samples read up to that point.
    if (n <= 0) break;
    for (long i = 0; i < n; ++i) {
      float v = 0;
      for (int c = 0; c < ch; ++c) v += pcm[c][i];
      out.push_back(v / ch);
    }
  }
  // This also closes the file that ov_fopen opened.
  ov_clear(&vf);
  return out;
}

// In-place forward transform without scaling. The size must be a power of two, since each stage
// joins halves of equal length.
void fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  // Puts the values in bit-reversed order, with j counting upwards from its highest bit. For n =
  // 8, j runs 4, 2, 6, 1 and so on, so 1 swaps with 4 and 3 with 6. The i < j test keeps a pair
  // from being swapped back.
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  // Each pass merges pairs of finished transforms of len / 2 into ones of len, with wn stepping
  // through the roots of unity.
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2 * M_PI / static_cast<double>(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> wn(1);
      for (size_t k = 0; k < len / 2; ++k) {
        // Both values are copied before either slot is overwritten, because the two results each
        // need both.
        const auto u = a[i + k], v = a[i + k + len / 2] * wn;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        wn *= w;
      }
    }
  }
}

// Each sound as its waveform over a spectrogram (log frequency, 40 Hz to 16 kHz).
bool page_sounds(const fs::path& out) {
  const char* names[] = {"snd_principal", "snd_boton", "snd_barajar", "snd_repartir"};
  const double W = 1000, H = 250;
  Page p(W + 40, 4 * (H + 50) + 20, 1.0);
  cairo_t* cr = p.cr;
  set_font(cr, "font_default", 0.8);
  for (int s = 0; s < 4; ++s) {
    long rate = 44100;
    const std::vector<float> x = decode(sound_files.at(names[s]), &rate);
    // A sound that yields no samples fails the page, and the divisions and column ranges below
    // rely on there being some.
    if (x.empty()) return false;
    const double top = 20 + s * (H + 50);
    char title[128];
    std::snprintf(title, sizeof title, "%s  %.3f s", names[s], static_cast<double>(x.size()) / rate);
    text(cr, title, 20, top, 0xeeeeee, false);
    // The parts add up to H: 30 for the title, 70 for the waveform, a gap of 5 and 145 for the
    // spectrogram.
    const double wy = top + 30, wh = 70, sy = wy + wh + 5, sh = H - wh - 35;
    cairo_set_source_rgb(cr, 0.08, 0.08, 0.1);
    cairo_rectangle(cr, 20, wy, W, wh + 5 + sh);
    cairo_fill(cr);
    // Waveform: the extremes within each column.
    for (int col = 0; col < static_cast<int>(W); ++col) {
      const size_t a = x.size() * static_cast<size_t>(col) / static_cast<size_t>(W);
      // Each column takes at least one sample, even for a sound with fewer samples than columns.
      // With 44100 samples, column 1 covers 44 to 87.
      const size_t b = std::max(a + 1, x.size() * static_cast<size_t>(col + 1) / static_cast<size_t>(W));
      // Starting from 0 makes each bar touch the middle line, even where the samples all lie on
      // one side of it.
      float lo = 0, hi = 0;
      for (size_t i = a; i < b && i < x.size(); ++i) lo = std::min(lo, x[i]), hi = std::max(hi, x[i]);
      cairo_move_to(cr, 20 + col + 0.5, wy + wh / 2 - hi * wh / 2);
      // The extra half unit leaves a thin line where the sound is silent; otherwise the bar would
      // have no length.
      cairo_line_to(cr, 20 + col + 0.5, wy + wh / 2 - lo * wh / 2 + 0.5);
    }
    cairo_set_source_rgb(cr, 0.9, 0.75, 0.35);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Spectrogram.
    const size_t n = 2048;
    for (int col = 0; col < static_cast<int>(W); ++col) {
      const size_t centre = x.size() * static_cast<size_t>(col) / static_cast<size_t>(W);
      // A fresh buffer for each column, as fft() overwrites its input.
      std::vector<std::complex<double>> a(n);
      for (size_t i = 0; i < n; ++i) {
        // Signed arithmetic is needed because the window is centred on the column and starts
        // before the sound at its left edge. Places outside the sound count as silence.
        const long j = static_cast<long>(centre) + static_cast<long>(i) - static_cast<long>(n / 2);
        // A Hann window, fading to 0 at both ends so that the cut edges do not smear across the
        // spectrum.
        const double win = 0.5 - 0.5 * std::cos(2 * M_PI * i / (n - 1));
        a[i] = (j >= 0 && j < static_cast<long>(x.size())) ? x[static_cast<size_t>(j)] * win : 0.0;
      }
      fft(a);
      for (int row = 0; row < static_cast<int>(sh); ++row) {
        // Equal steps down the picture divide the frequency by equal factors: 16000 Hz at the top,
        // 800 Hz halfway, close to 40 Hz at the bottom.
        const double f = 40 * std::pow(16000.0 / 40, 1 - row / sh);
        // At 44100 Hz, 800 Hz falls in bin 37. The limit keeps low sample rates within the useful
        // lower half of the transform.
        const size_t bin = std::min(n / 2 - 1, static_cast<size_t>(f * n / rate));
        // A full-scale sine under this window peaks at about n / 4, which therefore reads as 0 dB.
        // The tiny addend keeps the logarithm finite in silence.
        const double db = 20 * std::log10(std::abs(a[bin]) / (n / 4) + 1e-9);
        // Maps -90 dB to 0 and -10 dB to 1, so -50 dB gives 0.5.
        const double v = std::clamp((db + 90) / 80, 0.0, 1.0);
        cairo_set_source_rgb(cr, v * v, v * 0.8, 0.25 + 0.6 * v);
        cairo_rectangle(cr, 20 + col, sy + row, 1, 1);
        cairo_fill(cr);
      }
    }
  }
  return p.save(out / "contact_sheet_sounds.png");
}

// The figures 0 to 9 of every font at the size the app draws it, and magnified,
// with the lines where "10" must not read as "Io"; the book face as Debian ships
// it, with its old-style figures, stands last for comparison.
bool page_digits(const fs::path& out) {
  std::vector<std::pair<std::string, Font>> rows(fonts.begin(), fonts.end());
  Font original;
  // The path comes from a macro set outside this code. If the face does not open, the comparison
  // row is left out and the page is still made.
  if (FT_New_Face(ft, TAROT_BOOK_FONT_SOURCE, 0, &original.face) == 0) {
    original.cairo_face = cairo_ft_font_face_create_for_ft_face(original.face, 0);
    original.size = 21;
    rows.emplace_back("before: EB Garamond as shipped", original);
  }
  const double row_h = 190;
  Page page(1100, 40 + row_h * static_cast<double>(rows.size()), 1);
  double y = 20;
  for (const auto& [name, font] : rows) {
    cairo_set_source_rgb(page.cr, 0.95, 0.91, 0.82);
    cairo_rectangle(page.cr, 20, y, 1060, row_h - 20);
    cairo_fill(page.cr);
    // The label is set in a plain system face, so it stays readable whatever the row's own font
    // looks like; the row's font is set after it.
    cairo_select_font_face(page.cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(page.cr, 13);
    text(page.cr, name + "  (" + std::to_string(static_cast<int>(font.size)) + " px)", 34, y + 8, 0x555555, false);
    cairo_set_font_face(page.cr, font.cairo_face);
    cairo_set_font_size(page.cr, font.size);
    text(page.cr, "0 1 2 3 4 5 6 7 8 9   10 de Oros   10 of Pentacles   1024", 34, y + 34, 0x303030, false);
    cairo_set_font_size(page.cr, 72);
    text(page.cr, "0123456789 10", 34, y + 80, 0x303030, false);
    y += row_h;
  }
  return page.save(out / "contact_sheet_digits.png");
}

}  // namespace

// Exits with 2 for wrong usage and 1 when the assets do not load or a page fails. The assets must
// be loaded before any page is drawn.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: contact_sheet ASSETS_DIR OUT_DIR\n");
    return 2;
  }
  const fs::path dir = argv[1], out = argv[2];
  if (!load(dir)) {
    std::fprintf(stderr, "contact_sheet: cannot read the assets in %s\n", dir.c_str());
    return 1;
  }
  fs::create_directories(out);
  // The chain stops at the first page that fails, so the later ones are not written.
  bool ok = page_digits(out) && page_sounds(out) && page_cards(out) && page_cards_spread(out) && page_small(out) && page_small_zoom(out) && page_ui(out, 1.0, 1800, "contact_sheet_ui.png") &&
            page_ui(out, 2.0, 640, "contact_sheet_ui_zoom.png") && page_reading(out) && page_spreads(out);
  // Frame 23 closes the second page and opens the third, so it appears on both. The last range
  // ends at frame 78, the final face.
  ok = ok && page_zoom(out, 0, 12, "contact_sheet_zoom_majors1.png") &&
       page_zoom(out, 12, 12, "contact_sheet_zoom_majors2.png") &&
       page_zoom(out, 23, 14, "contact_sheet_zoom_wands.png") &&
       page_zoom(out, 37, 14, "contact_sheet_zoom_pentacles.png") &&
       page_zoom(out, 51, 14, "contact_sheet_zoom_swords.png") &&
       page_zoom(out, 65, 14, "contact_sheet_zoom_cups.png");
  return ok ? 0 : 1;
}
