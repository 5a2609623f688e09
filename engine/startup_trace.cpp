/*
 * A call passes two gates, the environment switch and the set of steps already written, before it
 * reads the clock and prints.
 */
#include "engine/startup_trace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace tarot {

void trace_startup(const char* step) {
  // Looked up on the first call only; any value, even 0, turns tracing on.
  static const bool on = std::getenv("TAROT_TRACE_STARTUP") != nullptr;
  if (!on) return;
  static std::set<std::string> seen;
  if (!seen.insert(step).second) return;
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  std::fprintf(stderr, "startup %s %lld\n", step, static_cast<long long>(us));
}

}  // namespace tarot
