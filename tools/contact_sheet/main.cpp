// contact_sheet: renders the generated pictures onto a few PNG pages for a person
// to look at: every card face, the browser grid, every button in both states,
// the panels, and the spreads and the reading screen laid out as the app draws them.
//
//   contact_sheet ASSETS_DIR OUT_DIR
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

struct Sprite {
  cairo_surface_t* sheet = nullptr;
  int fw = 0, fh = 0, columns = 1, count = 1, density = 2;
  double w() const { return static_cast<double>(fw) / density; }
  double h() const { return static_cast<double>(fh) / density; }
};

struct Font {
  FT_Face face = nullptr;
  cairo_font_face_t* cairo_face = nullptr;
  double size = 0;
};

std::map<std::string, Sprite> sprites;
std::map<std::string, Font> fonts;
FT_Library ft;

bool load(const fs::path& dir) {
  std::ifstream in(dir / "manifest.json");
  if (!in) return false;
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
  const Sprite& s = sprites.at(name);
  const int col = frame % s.columns, row = frame / s.columns;
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, -rot_deg * M_PI / 180);
  cairo_scale(cr, sx / s.density, sy / s.density);
  cairo_translate(cr, -s.fw / 2.0, -s.fh / 2.0);
  cairo_rectangle(cr, 0, 0, s.fw, s.fh);
  cairo_clip(cr);
  cairo_set_source_surface(cr, s.sheet, -col * s.fw, -row * s.fh);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
}

void set_font(cairo_t* cr, const std::string& name, double scale = 1) {
  const Font& f = fonts.at(name);
  cairo_set_font_face(cr, f.cairo_face);
  cairo_set_font_size(cr, f.size * scale);
}

void text(cairo_t* cr, const std::string& s, double x, double y, unsigned rgb, bool centre = true) {
  cairo_text_extents_t te;
  cairo_font_extents_t fe;
  cairo_text_extents(cr, s.c_str(), &te);
  cairo_font_extents(cr, &fe);
  cairo_set_source_rgb(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0);
  const double bx = centre ? x - te.x_advance / 2 : x;
  const double by = centre ? y + (fe.ascent - fe.descent) / 2 : y + fe.ascent;
  cairo_move_to(cr, bx, by);
  cairo_show_text(cr, s.c_str());
}

// Left-aligned text wrapped at `width`, lines `spacing` apart; returns its height.
double wrapped(cairo_t* cr, const std::string& s, double x, double y, double width, double spacing, unsigned rgb) {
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
    if (te.x_advance > width && !line.empty()) {
      flush();
      line = word;
    } else {
      line = trial;
    }
  }
  if (!line.empty()) flush();
  return yy - y;
}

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
  bool save(const fs::path& p) {
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(surface, p.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    std::printf("%s\n", p.c_str());
    return ok;
  }
};

void screen_background(cairo_t* cr, double ox = 0, double oy = 0) { draw(cr, "spr_fondo", 0, ox + 512, oy + 300); }

bool page_cards(const fs::path& out) {
  const double cw = 170, ch = 300;
  Page p(10 * cw + 20, 8 * ch + 20, 1.0);
  set_font(p.cr, "font_default", 0.6);
  for (int k = 0; k < 79; ++k) {
    const double x = 10 + (k % 10) * cw + cw / 2, y = 10 + (k / 10) * ch + 140;
    draw(p.cr, "spr_carta", k, x, y);
    text(p.cr, k == 0 ? "back" : std::to_string(k), x, y + 148, 0xdddddd);
  }
  return p.save(out / "contact_sheet_cards.png");
}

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
  for (int i = 0; i < 78; ++i) draw(p.cr, "spr_carta_small", i, 40 + 95 * (i % 8), 40 + 153 * (i / 8));
  draw(p.cr, "spr_flecha_arriba", 0, 900, 200);
  draw(p.cr, "spr_flecha_abajo", 1, 900, 400);
  return p.save(out / "contact_sheet_small.png");
}

bool page_ui(const fs::path& out) {
  Page p(1024, 1500, 1.0);
  screen_background(p.cr, 0, 0);
  screen_background(p.cr, 0, 600);
  screen_background(p.cr, 0, 1200);
  cairo_t* cr = p.cr;
  // Menu buttons at rest and pressed, with labels as the app draws them.
  const char* labels[4] = {"Elige tu pregunta", "Lectura de tarot", "La carta del día", "Choose your question"};
  set_font(cr, "font_default");
  for (int i = 0; i < 4; ++i) {
    for (int st = 0; st < 2; ++st) {
      const double x = 200 + st * 360, y = 50 + i * 76;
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
  double x = 60, y = 370;
  for (const Item& it : items) {
    const Sprite& s = sprites.at(it.name);
    if (x + 2 * s.w() + 40 > 1000) {
      x = 60;
      y += 90;
    }
    for (int st = 0; st < 2; ++st) {
      const double cx = x + s.w() / 2 + st * (s.w() + 12);
      draw(cr, it.name, st, cx, y);
      if (*it.label) text(cr, it.label, cx, y, it.colour);
    }
    x += 2 * s.w() + 60;
  }
  draw(cr, "spr_texto_chooseonetopic", 0, 512, 680);
  draw(cr, "spr_texto_chooseonetopic", 1, 512, 770);
  draw(cr, "spr_logo_fuera", 0, 160, 950);
  draw(cr, "spr_logo_dentro", 0, 160, 950);
  draw(cr, "spr_logo_fuera", 0, 400, 950, 1, 1, 22.5);
  draw(cr, "spr_logo_dentro", 0, 400, 950);
  draw(cr, "spr_logo_fuera", 0, 640, 950);
  draw(cr, "spr_logo_dentro", 0, 860, 950);
  draw(cr, "spr_popup", 0, 512, 1300, 0.8, 0.8);
  return p.save(out / "contact_sheet_ui.png");
}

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
  draw(cr, "spr_panel", 0, third + 300, 320);
  set_font(cr, "font_default_grande");
  text(cr, "The Fool", third, 50, 0x404040, false);
  set_font(cr, "font_default_detail");
  cairo_save(cr);
  cairo_rectangle(cr, third, 120, 600, 400);
  cairo_clip(cr);
  wrapped(cr, kSample + " " + kSample, third, 120, 500, 30, 0x404040);
  cairo_restore(cr);
  draw(cr, "spr_carta", 1, 108, 320, 1.3, 1.3);
  draw(cr, "spr_boton_menu", 0, 40, 40);
  draw(cr, "spr_flecha_arriba", 0, 990, 250);
  draw(cr, "spr_flecha_abajo", 0, 990, 390);
  // A spread screen with the popup open over it.
  cairo_translate(cr, 0, 600);
  screen_background(cr);
  const double five[5][2] = {{512, 300}, {320, 300}, {704, 300}, {512, 480}, {512, 120}};
  const int keys[5] = {0, 18, 40, 0, 70};
  for (int i = 0; i < 5; ++i) draw(cr, "spr_carta", keys[i], five[i][0], five[i][1], 0.65 * (keys[i] ? 0.9994 : 1), 0.65);
  draw(cr, "spr_popup", 0, 512, 300);
  draw(cr, "spr_close_popup", 0, 812, 100);
  draw(cr, "spr_popup_flecha_abajo", 0, 812, 250, 1, 1, 180);
  draw(cr, "spr_popup_flecha_abajo", 0, 812, 350);
  set_font(cr, "font_default_detail");
  cairo_save(cr);
  cairo_rectangle(cr, 312, 100, 400, 400);
  cairo_clip(cr);
  double yy = 100;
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
  for (int i = 0; i < 10; ++i) {
    const bool turned = i % 2 == 0;
    const double s = turned ? 0.65 : 0.6;
    draw(cr, "spr_carta", turned ? 1 + i * 7 : 0, rel[i][0], rel[i][1], s * (turned ? 0.9994 : 1), s);
  }
  cairo_translate(cr, 0, 600);
  screen_background(cr);
  const double cc[10][3] = {{256, 300, 0}, {256, 300, 90}, {416, 300, 0}, {256, 480, 0}, {256, 120, 0},
                            {96, 300, 0},  {832, 390, 0},  {832, 210, 0}, {640, 390, 0}, {640, 210, 0}};
  draw(cr, "spr_carta", 17, cc[1][0], cc[1][1], 0.65, 0.65, 90);
  draw(cr, "spr_carta", 1, cc[0][0], cc[0][1], 0.65, 0.65);
  for (int i = 2; i < 10; ++i) draw(cr, "spr_carta", i < 6 ? 20 + i * 9 : 0, cc[i][0], cc[i][1], 0.65, 0.65);
  return p.save(out / "contact_sheet_spreads.png");
}

}  // namespace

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
  bool ok = page_cards(out) && page_small(out) && page_ui(out) && page_reading(out) && page_spreads(out);
  ok = ok && page_zoom(out, 0, 12, "contact_sheet_zoom_majors1.png") &&
       page_zoom(out, 12, 12, "contact_sheet_zoom_majors2.png") &&
       page_zoom(out, 23, 14, "contact_sheet_zoom_wands.png") &&
       page_zoom(out, 37, 14, "contact_sheet_zoom_pentacles.png") &&
       page_zoom(out, 51, 14, "contact_sheet_zoom_swords.png") &&
       page_zoom(out, 65, 14, "contact_sheet_zoom_cups.png");
  return ok ? 0 : 1;
}
