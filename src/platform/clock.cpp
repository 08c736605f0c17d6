/*
 * Reads steady_clock, so that changing the system time moves no deadline.
 */
#include <chrono>

#include "platform/clock.h"

namespace platform {

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace platform
