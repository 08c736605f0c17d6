/*
 * Turns a stop-watch into a countdown by subtracting its run time from a limit in milliseconds.
 */
#include "search/countdown_clock.h"

#include <limits>

namespace search {

std::uint32_t CountdownClock::Elapsed() const {
  const std::uint32_t run = StopWatch::Elapsed();
  // Tested first, as the unsigned difference would wrap.
  return run < limit ? limit - run : 0;
}

void CountdownClock::Reset() {
  StopWatch::Reset();
  limit = 0;
}

void CountdownClock::Set(std::int32_t ms) {
  if (ms < 0) ms = 0;
  if (running)
    Start();
  else
    Reset();
  // Stored last, because Reset above zeroes limit.
  limit = static_cast<std::uint32_t>(ms);
}

void CountdownClock::StartCountdown(std::int64_t ms) {
  constexpr std::int64_t most = std::numeric_limits<std::int32_t>::max();
  Start();
  Set(static_cast<std::int32_t>(ms < 0 ? 0 : (ms > most ? most : ms)));
}

}  // namespace search
