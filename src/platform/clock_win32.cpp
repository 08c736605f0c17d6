#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>

#include "platform/clock.h"

namespace platform {

// The performance counter rather than GetTickCount: that one moves in steps of 10 to 16 ms
// (on Windows and under Wine), too coarse for the stop-watches and the timing they measure.
std::uint32_t TickCount() {
  static const long long frequency = [] {
    LARGE_INTEGER f;
    return QueryPerformanceFrequency(&f) && f.QuadPart > 0 ? f.QuadPart : 0;
  }();
  if (frequency == 0) return GetTickCount();
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  // In two parts, so that counter * 1000 cannot overflow after a long uptime.
  const long long ms =
      counter.QuadPart / frequency * 1000 + counter.QuadPart % frequency * 1000 / frequency;
  return static_cast<std::uint32_t>(ms);
}

void SleepMs(long long ms) {
  if (ms <= 0) return;
  // A day is longer than any wait the adapter makes; INFINITE (all ones) must never be reached.
  Sleep(static_cast<DWORD>(std::min(ms, 86400000ll)));
}

}  // namespace platform
