/*
 * Checks that the tick count moves on during a sleep and that zero or negative sleeps return
 * promptly.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(Clock, TickCountAdvances) {
  auto a = platform::TickCount();
  platform::SleepMs(20);
  EXPECT_GE(static_cast<std::uint32_t>(platform::TickCount() - a), 15u);
}

TEST(Clock, NonPositiveSleepReturnsAtOnce) {
  auto a = platform::TickCount();
  platform::SleepMs(0);
  platform::SleepMs(-5);
  // One above the lowest 64-bit value; read as unsigned it would be an enormous wait.
  platform::SleepMs(-9223372036854775807ll);
  EXPECT_LT(static_cast<std::uint32_t>(platform::TickCount() - a), 1000u);
}
