#include <time.h>

#include <algorithm>
#include <cerrno>

#include "platform/clock.h"

namespace platform {

std::uint32_t TickCount() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  auto ms = static_cast<unsigned long long>(ts.tv_sec) * 1000ull +
            static_cast<unsigned long long>(ts.tv_nsec) / 1000000ull;
  return static_cast<std::uint32_t>(ms);
}

void SleepMs(long long ms) {
  if (ms <= 0) return;
  // A day is longer than any wait the adapter makes; never let a huge value overflow.
  ms = std::min(ms, 86400000ll);
  timespec req{static_cast<time_t>(ms / 1000), static_cast<long>((ms % 1000) * 1000000)};
  while (nanosleep(&req, &req) == -1 && errno == EINTR) {
  }
}

}  // namespace platform
