/*
 * Checks a millisecond countdown against real sleeps: Elapsed gives the time left, not the time
 * gone, and negative limits count as zero.
 */
#include "search/countdown_clock.h"

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace search {
namespace {

TEST(CountdownClock, CountsDownToZero) {
  CountdownClock clock;
  EXPECT_EQ(clock.Elapsed(), 0u);
  clock.StartCountdown(1000);
  EXPECT_EQ(clock.Limit(), 1000u);
  platform::SleepMs(300);
  // About 700 ms remain; the bounds let the sleep end 150 ms late or 10 ms early.
  EXPECT_GE(clock.Elapsed(), 550u);
  EXPECT_LE(clock.Elapsed(), 710u);
  platform::SleepMs(900);
  // At least 1200 ms of 1000 are gone; the unsigned result stays at zero.
  EXPECT_EQ(clock.Elapsed(), 0u);
}

TEST(CountdownClock, SetAndReset) {
  CountdownClock clock;
  clock.Set(500);  // not running: reset, then the limit
  EXPECT_EQ(clock.Elapsed(), 500u);
  clock.Set(-7);
  EXPECT_EQ(clock.Limit(), 0u);
  clock.StartCountdown(-1);
  EXPECT_EQ(clock.Elapsed(), 0u);
  clock.StartCountdown(8640000);
  EXPECT_GE(clock.Elapsed(), 8639000u);
  // 2^40 cut to 32 bits would give a limit of 0.
  clock.StartCountdown(std::int64_t{1} << 40);  // clamped, not wrapped
  EXPECT_GE(clock.Limit(), 2147483647u);
  clock.Stop();
  const std::uint32_t stopped = clock.Elapsed();
  platform::SleepMs(20);
  EXPECT_EQ(clock.Elapsed(), stopped);
  clock.Reset();
  EXPECT_EQ(clock.Elapsed(), 0u);
  EXPECT_EQ(clock.Limit(), 0u);
}

}  // namespace
}  // namespace search
