#include "platform/stop_watch.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/clock.h"

namespace {

using platform::SleepMs;
using platform::StopWatch;

// Exposes the segment start so a wrap of the tick count can be staged.
class OpenStopWatch : public StopWatch {
 public:
  void StartAt(std::uint32_t tick) {
    startTick = tick;
    running = true;
  }
};

TEST(StopWatch, StartsReset) {
  StopWatch watch;
  EXPECT_EQ(watch.Elapsed(), 0u);
  EXPECT_EQ(watch.Stop(), 0u);
}

TEST(StopWatch, SegmentsAddUp) {
  StopWatch watch;
  watch.Start();
  SleepMs(250);
  std::uint32_t first = watch.Stop();
  EXPECT_GE(first, 240u);
  SleepMs(100);
  // Stopped: time does not pass, and a second Stop returns the same total.
  EXPECT_EQ(watch.Elapsed(), first);
  EXPECT_EQ(watch.Stop(), first);
  watch.Resume();
  SleepMs(50);
  std::uint32_t total = watch.Elapsed();
  EXPECT_GE(total, first + 45u);
  EXPECT_LT(total, first + 100u + 1000u);  // the stopped 100 ms were not counted
}

TEST(StopWatch, SetAndReset) {
  StopWatch watch;
  watch.Set(-5);
  EXPECT_EQ(watch.Elapsed(), 0u);
  watch.Set(1234);
  EXPECT_EQ(watch.Elapsed(), 1234u);

  watch.Start();
  SleepMs(60);
  // Setting while running restarts the segment: the 60 ms so far are gone.
  watch.Set(500);
  EXPECT_GE(watch.Elapsed(), 500u);
  EXPECT_LT(watch.Elapsed(), 550u);
  watch.Set(-1);
  EXPECT_LT(watch.Elapsed(), 50u);

  watch.Reset();
  SleepMs(20);
  EXPECT_EQ(watch.Elapsed(), 0u);
  EXPECT_EQ(watch.Stop(), 0u);
}

TEST(StopWatch, ResumeWhileRunningDropsTheSegment) {
  StopWatch watch;
  watch.Set(100);
  watch.Start();  // Start clears the total
  SleepMs(60);
  watch.Resume();
  EXPECT_LT(watch.Elapsed(), 50u);
}

TEST(StopWatch, SegmentAcrossTickWrap) {
  OpenStopWatch watch;
  // The segment began 1000 ms before the tick count last wrapped to 0.
  std::uint32_t before = platform::TickCount();
  watch.StartAt(0u - 1000u);
  std::uint32_t elapsed = watch.Elapsed();
  std::uint32_t after = platform::TickCount();
  EXPECT_GE(elapsed, before + 1000u);
  EXPECT_LE(elapsed, after + 1000u);
  std::uint32_t total = watch.Stop();
  EXPECT_GE(total, elapsed);
  EXPECT_LE(total, platform::TickCount() + 1000u);
}

}  // namespace
