// The browser's frame pacing: 60 updates a second from any display rate.
#include <gtest/gtest.h>

#include "engine/web/frame_pacer.h"

namespace tarot {
namespace {

// Updates run over `seconds` of callbacks at `hz`, with callbacks `jitter_ms`
// early and late in turn.
long updates_at(double hz, double seconds, double jitter_ms = 0) {
  FramePacer pacer;
  long total = 0;
  const int callbacks = static_cast<int>(seconds * hz);
  for (int i = 0; i < callbacks; ++i) {
    const double t = 1000.0 + i * 1000.0 / hz + ((i % 2) ? jitter_ms : -jitter_ms);
    total += pacer.due(t);
  }
  return total;
}

TEST(FramePacer, SixtyUpdatesASecondAtEveryDisplayRate) {
  for (double hz : {30.0, 60.0, 75.0, 90.0, 120.0, 144.0}) {
    const long n = updates_at(hz, 10);
    EXPECT_NEAR(n, 600, 2) << hz << " Hz";
  }
  EXPECT_NEAR(updates_at(60, 10, 2.0), 600, 2);
}

TEST(FramePacer, OneUpdateACallbackAtSixtyHertzDespiteJitter) {
  FramePacer pacer;
  for (int i = 0; i < 600; ++i) {
    const double t = i * FramePacer::kPeriodMs + ((i % 2) ? 3.0 : -3.0);
    ASSERT_EQ(pacer.due(t), 1) << "callback " << i;
  }
}

TEST(FramePacer, CatchesUpAShortStallButNotAPause) {
  FramePacer pacer;
  EXPECT_EQ(pacer.due(0), 1);
  EXPECT_EQ(pacer.due(FramePacer::kPeriodMs), 1);
  // 50 ms late: the three updates owed run in the one callback.
  EXPECT_EQ(pacer.due(4 * FramePacer::kPeriodMs), 3);
  // Far behind (a slow device): never more than kMaxCatchUp at once, and no
  // race afterwards.
  EXPECT_EQ(pacer.due(4 * FramePacer::kPeriodMs + 200), FramePacer::kMaxCatchUp);
  EXPECT_EQ(pacer.due(4 * FramePacer::kPeriodMs + 200 + FramePacer::kPeriodMs), 1);
  // A long gap (a hidden tab) starts the clock again with one update.
  EXPECT_EQ(pacer.due(10000), 1);
  EXPECT_EQ(pacer.due(10000 + FramePacer::kPeriodMs), 1);
  pacer.pause();
  EXPECT_EQ(pacer.due(10000 + 2 * FramePacer::kPeriodMs + 100), 1);
}

}  // namespace
}  // namespace tarot
