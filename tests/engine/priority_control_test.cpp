/*
 * Checks with a small table that the run-idle switch gives the idle class and a normal thread
 * priority whatever was saved, and that without it the saved pair comes through unchanged.
 */
#include "engine/priority_control.h"

#include <gtest/gtest.h>

#include "platform/priority.h"

namespace {

using namespace platform;

TEST(EnginePriorities, RunIdleOverridesTheSavedPriorities) {
  struct Case {
    bool runIdle;
    std::uint32_t savedClass;
    std::int32_t savedThread;
    std::uint32_t priorityClass;
    std::int32_t threadPriority;
  };
  // The last row matters most: both saved values differ from the expected ones, so letting either
  // through would fail.
  const Case cases[] = {
      {false, NormalPriorityClass, ThreadPriorityNormal, NormalPriorityClass, ThreadPriorityNormal},
      {false, BelowNormalPriorityClass, ThreadPriorityIdle, BelowNormalPriorityClass,
       ThreadPriorityIdle},
      {true, NormalPriorityClass, ThreadPriorityNormal, IdlePriorityClass, ThreadPriorityNormal},
      {true, HighPriorityClass, ThreadPriorityBelowNormal, IdlePriorityClass, ThreadPriorityNormal},
  };
  for (const Case& c : cases) {
    const engine::EnginePriorities p =
        engine::TargetPriorities(c.runIdle, c.savedClass, c.savedThread);
    EXPECT_EQ(p.priorityClass, c.priorityClass) << c.runIdle << " " << c.savedClass;
    EXPECT_EQ(p.threadPriority, c.threadPriority) << c.runIdle << " " << c.savedThread;
  }
}

}  // namespace
