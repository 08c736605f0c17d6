/*
 * Checks that a 20 ms sleep advances the tick count by at least 15.
 */
#include <gtest/gtest.h>

#include "platform/clock.h"

TEST(Clock, TickCountAdvances) {
  auto a = platform::TickCount();
  platform::SleepMs(20);
  EXPECT_GE(static_cast<std::uint32_t>(platform::TickCount() - a), 15u);
}
