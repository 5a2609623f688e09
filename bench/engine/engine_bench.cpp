// The framework's cost per frame, apart from and together with the software
// renderer's pixel fill, against a bare SDL loop doing the same blits.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/assets.h"
#include "engine/game.h"
#include "engine/sdl/reference_loop.h"
#include "engine/sdl/sdl_platform.h"
#include "tests/engine/fake_renderer.h"

namespace tarot {
namespace {

// The one asset folder for all runs here: the worlds load from it, the bare SDL loop reads it, and
// the start-up benchmark passes it to the program.
const std::string kAssets = TAROT_BENCH_ASSETS;

// Adds nothing to Object: the kinds below differ only in the sprite and handlers given to KindOf,
// so one class serves them all.
class Card : public Object {};

// Steps through the words by 7 modulo 11. As 7 and 11 share no factor, all eleven words come up
// before any repeats: seed 0 gives words 0, 7, 3, 10, "la con día claridad". Seeds that are equal
// modulo 11 give the same text.
std::string thousand_chars(int seed) {
  std::string s;
  const char* words[] = {"la", "carta", "del", "día", "ilumina", "tu", "camino", "con", "calma", "y", "claridad"};
  for (int i = 0; s.size() < 1000; ++i) {
    s += words[(i * 7 + seed) % 11];
    s += ' ';
  }
  // The loop ends at 1000 bytes or more, so this only cuts, never pads. The length is in bytes,
  // and the last word may be cut short.
  s.resize(1000);
  return s;
}

enum class Scene { sprites, texts, canvas, rotated };

// One world per renderer kind: headless SDL (pixels) or the recording fake (the framework alone).
struct Bench {
  FileLog log;  // opened nowhere: the lines are dropped
  std::unique_ptr<SdlPlatform> platform;
  testing::FakeRenderer fake;
  // Declared last so that it is destroyed first, while the renderer and the platform services it
  // was given still exist.
  std::unique_ptr<Game> game;

  Bench(bool pixels, Scene scene) {
    std::string error;
    platform = SdlPlatform::start(PlatformOptions{true, "en", Date{}, std::nullopt}, log, error);
    if (!platform) std::abort();
    Game::Services services = platform->services();
    // Only the renderer is swapped, and before the Game is made from these services; the rest
    // still come from the headless platform.
    if (!pixels) services.renderer = &fake;
    game = std::make_unique<Game>(services);
    if (!load_assets(*game, kAssets, error)) {
      // The fake needs no files: give it the sprites and fonts by name.
      SpriteInfo card;
      card.sheet = 1;
      card.frame_w = 320;
      card.frame_h = 540;
      card.columns = 10;
      // 79 pictures in rows of ten: seven full rows and a last one of nine.
      card.count = 79;
      card.density = 2;
      game->registry().add_sprite("spr_carta", card);
      SpriteInfo sky = card;
      sky.frame_w = 2048;
      sky.frame_h = 1200;
      sky.columns = sky.count = 1;
      game->registry().add_sprite("spr_fondo", sky);
      game->registry().add_font("font_default_detail", 1);
      if (pixels) std::abort();
    }
    Registry& registry = game->registry();
    registry.add_kind(KindOf<Card>("fondo").sprite("spr_fondo").depth(1000));
    // Cards that move every frame, as dealt cards do; rotation is measured apart.
    registry.add_kind(KindOf<Card>("card").sprite("spr_carta").on_update([](Card& c) { c.x += c.x > 900 ? -800 : 1; }));
    registry.add_kind(KindOf<Card>("turning").sprite("spr_carta").on_update([](Card& c) { c.angle += 1; }));
    Drawing& d = game->drawing();
    registry.add_kind(KindOf<Card>("texts").on_draw([&d](Card&) {
      d.set_font("font_default_detail");
      for (int i = 0; i < 20; ++i) {
        // Static, so the texts are built once, at the first draw. That falls in the warm-up frames
        // of run(), outside the timing.
        static const std::string t[20] = {thousand_chars(0),  thousand_chars(1),  thousand_chars(2),  thousand_chars(3),
                                          thousand_chars(4),  thousand_chars(5),  thousand_chars(6),  thousand_chars(7),
                                          thousand_chars(8),  thousand_chars(9),  thousand_chars(10), thousand_chars(11),
                                          thousand_chars(12), thousand_chars(13), thousand_chars(14), thousand_chars(15),
                                          thousand_chars(16), thousand_chars(17), thousand_chars(18), thousand_chars(19)};
        // Four columns and five rows: text 7 goes to x = 20 + 3 * 250 = 770, y = 120.
        d.draw_text_ext(20 + (i % 4) * 250, (i / 4) * 120, t[i], 30, 230);
      }
    }));
    registry.add_kind(KindOf<Card>("panel").on_draw([&d](Card&) {
      static CanvasHandle surface = 0;
      // The static handle outlives the Game that made it. Asking the current Drawing lets a later
      // Bench make a canvas of its own.
      if (!d.canvas_exists(surface)) surface = d.canvas_create(600, 400);
      d.canvas_target(surface);
      d.canvas_clear(0x404040, 0);
      d.set_font("font_default_detail");
      static const std::string body = thousand_chars(3);
      // Starts 40 above the canvas's top edge, so the beginning of the text is clipped.
      d.draw_text_ext(0, -40, body, 30, 500);
      // Back to the screen before the canvas is drawn; otherwise it would be drawn while still the
      // target.
      d.canvas_target(0);
      d.canvas_draw(surface, 341, 120);
    }));
    Screen s{"rm_bench", {{"fondo", 512, 300, {}}}, {}};
    if (scene == Scene::sprites) {
      for (int i = 0; i < 100; ++i) {
        // A grid from x = 60 to 960. The last column is already past 900, so its first update
        // takes it back to 160. The index is captured by value because the screen keeps the
        // callback after the loop has ended.
        s.objects.push_back({"card", 60.0 + (i % 10) * 100, 60.0 + (i / 10) * 50, [i](Object& o) {
                               o.subimage = i % 79;
                               o.xscale = o.yscale = 0.6;
                               o.alpha = 0.9;
                               o.animate = false;
                             }});
      }
    }
    if (scene == Scene::rotated) {
      for (int i = 0; i < 10; ++i) {
        s.objects.push_back({"turning", 60.0 + i * 100, 300, [i](Object& o) {
                               o.subimage = i;
                               o.xscale = o.yscale = 0.6;
                               o.animate = false;
                             }});
      }
    }
    if (scene == Scene::texts) s.objects.push_back({"texts", 0, 0, {}});
    if (scene == Scene::canvas) s.objects.push_back({"panel", 0, 0, {}});
    registry.add_screen(std::move(s));
    game->start();
  }
};

// Building the world and the first five frames stay outside the timed loop, so loading and
// first-draw work are not counted.
void run(benchmark::State& state, bool pixels, Scene scene) {
  Bench b(pixels, scene);
  for (int i = 0; i < 5; ++i) b.game->run_frame();  // warm the caches
  for (auto _ : state) b.game->run_frame();
}

void BM_Framework_100Sprites(benchmark::State& s) { run(s, false, Scene::sprites); }
void BM_Framework_20WrappedTexts(benchmark::State& s) { run(s, false, Scene::texts); }
void BM_Framework_Canvas600x400(benchmark::State& s) { run(s, false, Scene::canvas); }
void BM_Headless_100Sprites(benchmark::State& s) { run(s, true, Scene::sprites); }
void BM_Headless_20WrappedTexts(benchmark::State& s) { run(s, true, Scene::texts); }
void BM_Headless_Canvas600x400(benchmark::State& s) { run(s, true, Scene::canvas); }
void BM_Headless_10RotatingCards(benchmark::State& s) { run(s, true, Scene::rotated); }
BENCHMARK(BM_Headless_10RotatingCards)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Framework_100Sprites)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Framework_20WrappedTexts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Framework_Canvas600x400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Headless_100Sprites)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Headless_20WrappedTexts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Headless_Canvas600x400)->Unit(benchmark::kMicrosecond);

// The floor: a bare SDL software-renderer loop blitting a background and ten
// scaled, blended cards, and the framework doing the same.
void BM_BareSdl_BackgroundAndTenCards(benchmark::State& state) {
  ReferenceLoop loop(kAssets);
  // Missing assets skip this benchmark alone, with a message, and do not end the program.
  if (!loop.ready()) {
    state.SkipWithError("assets missing");
    return;
  }
  for (auto _ : state) loop.background_and_ten_cards();
}
BENCHMARK(BM_BareSdl_BackgroundAndTenCards)->Unit(benchmark::kMicrosecond);

void BM_Headless_BackgroundAndTenCards(benchmark::State& state) {
  // The scene only satisfies the constructor: its screen is left for rm_ten before anything is
  // timed.
  Bench b(true, Scene::canvas);
  b.game->registry().add_screen(Screen{"rm_ten", {{"fondo", 512, 300, {}}}, {}});
  // The registry holds its own Screen, so the cards are added to that one, and before goto_screen
  // enters it.
  Screen* s = b.game->registry().find_screen("rm_ten");
  for (int i = 0; i < 10; ++i) {
    s->objects.push_back({"card", 132.0 + i * 90, 287.75, [i](Object& o) {
                            o.subimage = i;
                            o.xscale = o.yscale = 0.65;
                            o.alpha = 0.9;
                            o.animate = false;
                          }});
  }
  b.game->screens().goto_screen("rm_ten");
  // Takes the change of screen and the first draw out of the timing.
  b.game->run_frame();
  for (auto _ : state) b.game->run_frame();
}
BENCHMARK(BM_Headless_BackgroundAndTenCards)->Unit(benchmark::kMicrosecond);

// Process start to the first frame drawn, through the program itself.
void BM_StartupToFirstFrame(benchmark::State& state) {
  // The here-document is the script, read from standard input by "--script -": one frame, then
  // exit. The time therefore includes the shell that std::system starts.
  const std::string cmd = std::string(TAROT_BENCH_PROGRAM) + " --headless --assets " + kAssets +
                          " --script - >/dev/null 2>&1 <<'EOF'\nframes 1\nEOF";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("the program failed");
  }
}
// Read the wall-clock time here: the CPU time counts this process, which only waits while the
// program runs. The count is fixed because each iteration is a whole process.
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace tarot

BENCHMARK_MAIN();
