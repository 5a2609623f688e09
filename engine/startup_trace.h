// Start-up steps written to standard error with the wall clock, when
// TAROT_TRACE_STARTUP is set, for bench/ to time each step of the start.
#pragma once

namespace tarot {

// Writes "startup STEP MICROSECONDS" (since the Unix epoch, the clock a
// launching script can read too); once per step name at most.
void trace_startup(const char* step);

}  // namespace tarot
