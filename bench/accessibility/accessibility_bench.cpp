// What the screen reader's snapshot costs a frame: the fingerprint every frame
// takes, and the snapshot built again as the page asks for it, on the screens
// where it changes most (the browser's grid moving, a spread with its popup).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/app/app_run.h"

namespace tarot {
namespace {

using bench::AppRun;

// The browser with its grid held moving: every frame changes every card's place.
void grid_moving(AppRun& r) {
  r.game->screens().goto_screen("rm_tarotwiki");
  r.frames(2);
  Object* arrow = r.game->objects().first("flecha");
  r.game->input().touch_down(arrow->x, arrow->y);
  r.frames(1);
}

// A frame as it runs with nobody asking for the snapshot (the desktop), and with
// the page polling it after every frame as the mirror does: the snapshot as
// JSON when its version changed, the places alone when only they did.
void frame(benchmark::State& state, void (*set_up)(AppRun&), bool page_asks) {
  AppRun r(false);
  set_up(r);
  Accessibility& a = r.game->accessibility();
  std::uint64_t version = 0, places = 0;
  std::int64_t built = 0;
  const bool grid = r.game->screens().screen_name() == "rm_tarotwiki";
  for (auto _ : state) {
    // The grid kept moving: back to its start whenever it reaches its end.
    if (grid) {
      std::vector<Object*> cards = r.game->objects().all("cartas_small");
      if (!cards.empty() && cards.front()->y < -900) {
        for (Object* c : cards) c->y += 900;
      }
    }
    r.game->run_frame();
    if (!page_asks) continue;
    const AccessSnapshot& s = a.snapshot();
    if (s.version != version) {
      benchmark::DoNotOptimize(a.snapshot_json().size());
      ++built;
    } else if (s.places != places) {
      benchmark::DoNotOptimize(a.places_text().size());
      ++built;
    }
    version = s.version;
    places = s.places;
  }
  state.counters["built"] = benchmark::Counter(static_cast<double>(built), benchmark::Counter::kAvgIterations);
  state.SetLabel(std::to_string(r.game->accessibility().snapshot().nodes.size()) + " nodes");
}

void BM_Frame_GridMoving(benchmark::State& s) { frame(s, grid_moving, false); }
void BM_FrameAndSnapshot_GridMoving(benchmark::State& s) { frame(s, grid_moving, true); }
void BM_Frame_PopupOpen(benchmark::State& s) { frame(s, bench::open_celtic_cross, false); }
void BM_FrameAndSnapshot_PopupOpen(benchmark::State& s) { frame(s, bench::open_celtic_cross, true); }
BENCHMARK(BM_Frame_GridMoving)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameAndSnapshot_GridMoving)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame_PopupOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameAndSnapshot_PopupOpen)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarot

BENCHMARK_MAIN();
