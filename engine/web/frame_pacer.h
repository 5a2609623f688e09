// Paces the app at 60 updates a second from a display's own refresh callbacks
// (a browser's animation frames at 30, 60, 90 or 144 Hz alike): each callback
// asks how many updates are due, runs them, and draws only the last one, so a
// slow frame costs drawing, never game time. Pure arithmetic, no clock of its
// own: the caller passes the callback's timestamp.
#pragma once

#include <cstdint>

namespace tarot {

class FramePacer {
 public:
  static constexpr double kPeriodMs = 1000.0 / 60.0;
  // Updates run in one callback at most (100 ms of app time: enough for a
  // display throttled to 10 Hz); beyond that the device is too slow and
  // catching up would only fall further behind.
  static constexpr int kMaxCatchUp = 6;
  // A gap longer than this (a hidden tab, a debugger, a stalled device) is not
  // caught up: the clock starts again, as after a pause.
  static constexpr double kMaxGapMs = 250.0;

  // Updates due at time `now_ms` (milliseconds, any origin, never decreasing).
  int due(double now_ms) {
    if (!started_ || now_ms - last_ms_ > kMaxGapMs) {
      // The first callback, or after a pause: one update now, counted from here.
      started_ = true;
      origin_ms_ = now_ms;
      done_ = 1;
      last_ms_ = now_ms;
      return 1;
    }
    last_ms_ = now_ms;
    // Update k (from 0) is due at origin + k * period; a little slack keeps a
    // 60 Hz display, whose callbacks jitter around the period, at one a callback.
    const auto owed = static_cast<std::int64_t>((now_ms - origin_ms_) / kPeriodMs + 0.25) + 1 - done_;
    if (owed <= 0) return 0;
    int n = owed > kMaxCatchUp ? kMaxCatchUp : static_cast<int>(owed);
    done_ += n;
    if (owed > kMaxCatchUp) {
      // Dropped backlog moves the origin so that the app does not race later.
      origin_ms_ += static_cast<double>(owed - kMaxCatchUp) * kPeriodMs;
    }
    return n;
  }

  // Forget the clock: the next callback starts afresh (after the page was hidden).
  void pause() { started_ = false; }

 private:
  bool started_ = false;
  double origin_ms_ = 0, last_ms_ = 0;
  std::int64_t done_ = 0;
};

}  // namespace tarot
