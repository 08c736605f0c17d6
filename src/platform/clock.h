// Millisecond tick count and sleeping.
#pragma once

#include <cstdint>

namespace platform {

// Monotonic milliseconds, wrapping at 2^32 (about 49.7 days).
std::uint32_t TickCount();

// Monotonic milliseconds that never wrap: the unit every deadline is kept in.
std::int64_t NowMs();

// Sleeps ms milliseconds; 0 or less returns at once; huge values are clamped, never overflow.
void SleepMs(long long ms);

}  // namespace platform
