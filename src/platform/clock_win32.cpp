#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>

#include "platform/clock.h"

namespace platform {

std::uint32_t TickCount() { return GetTickCount(); }

void SleepMs(long long ms) {
  if (ms <= 0) return;
  // A day is longer than any wait the adapter makes; INFINITE (all ones) must never be reached.
  Sleep(static_cast<DWORD>(std::min(ms, 86400000ll)));
}

}  // namespace platform
