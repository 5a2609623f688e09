// asset_gen: draws every picture and the program's icons, synthesises every
// sound and copies the fonts of the app into one folder, with the manifest the
// engine loads them through.
//
//   asset_gen --out DIR [--only NAME]...
//   asset_gen --web-icons DIR | --app-icons DIR     (the icon sets alone)
//
// The output is the same bytes on every run: no clock, seeded randomness only.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app_icons.h"
#include "fonts.h"
#include "glyphs.h"
#include "sounds.h"
#include "sprites.h"
#include "web_icons.h"

namespace fs = std::filesystem;
using namespace art;

namespace {

// Runs fn(0..n-1) on a few threads; the picture of each index depends only on
// the index, so the result does not depend on the scheduling.
template <typename Fn>
void parallel_for(int n, Fn fn) {
  const unsigned hw = std::max(2u, std::thread::hardware_concurrency());
  const int workers = static_cast<int>(std::min<unsigned>(hw, 16));
  std::atomic<int> next{0};
  std::vector<std::thread> pool;
  for (int t = 0; t < workers; ++t)
    pool.emplace_back([&] {
      for (int i = next++; i < n; i = next++) fn(i);
    });
  for (auto& th : pool) th.join();
}

CardGlyphs make_card_glyphs(const FontLibrary& lib) {
  static const char* roman[22] = {"0",  "I",  "II",  "III",  "IV", "V",  "VI",  "VII",  "VIII", "IX",  "X",
                                  "XI", "XII", "XIII", "XIV", "XV", "XVI", "XVII", "XVIII", "XIX", "XX", "XXI"};
  CardGlyphs g;
  for (int i = 0; i < 22; ++i) g.roman[static_cast<size_t>(i)] = lib.shape("serif", roman[i], 40);
  // The serif's own zero is an old-style figure, as small as a lower-case o; the
  // Fool's 0 takes the lining zero of the label face, which stands as tall as
  // the capitals of the other numerals.
  g.roman[0] = lib.shape("serif_bold", "0", 40);
  for (int r = 2; r <= 10; ++r) g.digits[static_cast<size_t>(r)] = lib.shape("serif_bold", std::to_string(r), 40);
  return g;
}

constexpr const char* kUsage = "usage: asset_gen --out DIR [--only NAME]... | --web-icons DIR | --app-icons DIR";

int fail(const std::string& message) {
  std::fprintf(stderr, "asset_gen: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path out;
  std::vector<std::string> only;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--out" && i + 1 < argc)
      out = argv[++i];
    else if (a == "--only" && i + 1 < argc)
      only.push_back(argv[++i]);
    else if (a == "--web-icons" && i + 1 < argc) {
      // The browser build's icons alone; they are not part of the app's assets.
      std::string error;
      return art::write_web_icons(argv[++i], &error) ? 0 : fail(error);
    }
    else if (a == "--app-icons" && i + 1 < argc) {
      // The desktop's icon set, for the install; the assets hold the window's one.
      std::string error;
      return art::write_app_icons(argv[++i], kAppIconSizes, &error) ? 0 : fail(error);
    }
    else
      return fail(kUsage);
  }
  if (out.empty()) return fail(kUsage);
  auto wanted = [&](const std::string& name) {
    return only.empty() || std::find(only.begin(), only.end(), name) != only.end();
  };
  std::error_code ec;
  for (const char* sub : {"sprites", "sounds", "fonts"}) {
    fs::create_directories(out / sub, ec);
    if (ec) return fail("cannot create " + (out / sub).string() + ": " + ec.message());
  }

  nlohmann::json manifest;
  manifest["sprites"] = nlohmann::json::object();
  manifest["sounds"] = nlohmann::json::object();
  manifest["fonts"] = nlohmann::json::object();

  // Fonts first: the pictures use their outlines, and a missing font package
  // should stop the build with its name.
  FontLibrary lib;
  for (const FontChoice& f : font_choices()) {
    if (!fs::exists(f.source)) return fail("font file missing: " + f.source + " (install " + f.package + ")");
    if (!lib.load(f.name, f.source)) return fail("not a readable font: " + f.source);
    std::string missing;
    if (!lib.covers(f.name, required_characters(), &missing))
      return fail(f.source + " lacks characters the texts use: " + missing);
    fs::copy_file(f.source, out / "fonts" / f.file, fs::copy_options::overwrite_existing, ec);
    if (ec) return fail("cannot copy " + f.source + ": " + ec.message());
    manifest["fonts"][f.name] = {{"file", "fonts/" + f.file}, {"size", f.size}};
  }
  const std::string serif = font_choices()[1].source, serif_bold = font_choices()[0].source;
  if (!lib.load("serif", serif) || !lib.load("serif_bold", serif_bold)) return fail("cannot load " + serif);

  const CardGlyphs card_glyphs = make_card_glyphs(lib);
  UiGlyphs ui_glyphs;
  ui_glyphs.heading_es = lib.shape("serif", "Elige un tema", 50);
  ui_glyphs.heading_en = lib.shape("serif", "Choose one topic", 50);

  // Sounds run beside the pictures on their own thread.
  std::string sound_error;
  std::vector<SoundResult> sound_results;
  std::thread sound_thread([&] { sound_results = render_sounds(out / "sounds", wanted, &sound_error); });

  std::vector<SpriteSpec> sprites = all_sprites(card_glyphs, ui_glyphs);
  sprites.erase(std::remove_if(sprites.begin(), sprites.end(), [&](const SpriteSpec& s) { return !wanted(s.name); }),
                sprites.end());
  struct Job {
    size_t sprite;
    int frame;
  };
  std::vector<Job> jobs;
  std::vector<std::vector<Surface>> frames(sprites.size());
  for (size_t s = 0; s < sprites.size(); ++s) {
    const int fw = static_cast<int>(sprites[s].w * kDensity), fh = static_cast<int>(sprites[s].h * kDensity);
    for (int i = 0; i < sprites[s].count; ++i) {
      frames[s].emplace_back(fw, fh);
      jobs.push_back({s, i});
    }
  }
  // Largest pictures first keeps the threads evenly loaded.
  std::stable_sort(jobs.begin(), jobs.end(), [&](const Job& a, const Job& b) {
    return sprites[a.sprite].w * sprites[a.sprite].h > sprites[b.sprite].w * sprites[b.sprite].h;
  });
  parallel_for(static_cast<int>(jobs.size()), [&](int j) {
    const Job& job = jobs[static_cast<size_t>(j)];
    Surface& surface = frames[job.sprite][static_cast<size_t>(job.frame)];
    Context cr(surface);
    cairo_scale(cr, kDensity, kDensity);
    sprites[job.sprite].draw(cr, job.frame);
  });

  std::mutex error_mutex;
  std::string image_error;
  parallel_for(static_cast<int>(sprites.size()), [&](int i) {
    const SpriteSpec& s = sprites[static_cast<size_t>(i)];
    SheetLayout layout{static_cast<int>(s.w * kDensity), static_cast<int>(s.h * kDensity), s.columns, s.count};
    std::string err;
    if (!write_sheet_png(frames[static_cast<size_t>(i)], layout, (out / "sprites" / (s.name + ".png")).string(),
                         &err)) {
      std::lock_guard<std::mutex> lock(error_mutex);
      image_error = err;
    }
  });
  // Only the window's icon: the browser build packs the asset folder whole.
  if (wanted("app_icons") && image_error.empty() &&
      !write_app_icons((out / "icons").string(), std::array<int, 1>{kWindowIconSize}, &image_error)) {
    image_error = "app icons: " + image_error;
  }
  sound_thread.join();
  if (!image_error.empty()) return fail(image_error);
  if (!sound_error.empty()) return fail(sound_error);

  for (const SpriteSpec& s : sprites) {
    manifest["sprites"][s.name] = {{"file", "sprites/" + s.name + ".png"},
                                   {"frame_w", static_cast<int>(s.w * kDensity)},
                                   {"frame_h", static_cast<int>(s.h * kDensity)},
                                   {"columns", s.columns},
                                   {"count", s.count},
                                   {"density", kDensity}};
  }
  for (const SoundResult& r : sound_results)
    manifest["sounds"][r.name] = {{"file", "sounds/" + r.name + ".ogg"}, {"seconds", r.seconds}};

  std::ofstream m(out / "manifest.json");
  m << manifest.dump(2) << "\n";
  if (!m) return fail("cannot write " + (out / "manifest.json").string());
  return 0;
}
