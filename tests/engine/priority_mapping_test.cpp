/*
 * Checks the arithmetic that carries Windows-style priority classes and thread priorities over to
 * POSIX nice values and back. The tables cover the exact values, the nice values between two
 * classes, and the sum of class and thread offset with its limits. They call pure functions, so no
 * process has its priority changed.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/priority.h"

namespace {

using namespace platform;

TEST(PriorityMapping, ClassesMapToNiceAndBack) {
  struct Case {
    std::uint32_t priorityClass;
    int nice;
  };
  const Case cases[] = {{IdlePriorityClass, 19},  {BelowNormalPriorityClass, 10},
                        {NormalPriorityClass, 0}, {AboveNormalPriorityClass, -5},
                        {HighPriorityClass, -10}, {RealtimePriorityClass, -20}};
  for (const Case& c : cases) {
    EXPECT_EQ(NiceOfClass(c.priorityClass), c.nice) << c.priorityClass;
    EXPECT_EQ(ClassOfNice(c.nice), c.priorityClass) << c.nice;
  }
  // A number that is no class gets 0, the nice value of the normal class.
  EXPECT_EQ(NiceOfClass(0), 0);
  EXPECT_EQ(NiceOfClass(12345), 0);
}

TEST(PriorityMapping, NiceReadsBackAsTheNearestClass) {
  struct Case {
    int nice;
    std::uint32_t priorityClass;
  };
  // The limits lie halfway between the classes' own values: between 10 and 19 that is 14.5, so 14
  // is below normal and 15 is idle. At -15, midway between -10 and -20, the tie goes to high, the
  // class nearer normal. Values beyond the nice range, such as 40, take the outermost class.
  const Case cases[] = {{1, NormalPriorityClass},       {4, NormalPriorityClass},
                        {5, NormalPriorityClass},  // a tie goes towards normal
                        {6, BelowNormalPriorityClass},  {14, BelowNormalPriorityClass},
                        {15, IdlePriorityClass},        {-2, NormalPriorityClass},
                        {-3, AboveNormalPriorityClass}, {-7, AboveNormalPriorityClass},
                        {-8, HighPriorityClass},        {-15, HighPriorityClass},
                        {-16, RealtimePriorityClass},   {40, IdlePriorityClass},
                        {-40, RealtimePriorityClass}};
  for (const Case& c : cases) EXPECT_EQ(ClassOfNice(c.nice), c.priorityClass) << c.nice;
}

TEST(PriorityMapping, ThreadPrioritiesOffsetTheClassAndClamp) {
  struct Case {
    std::uint32_t priorityClass;
    std::int32_t threadPriority;
    int nice;
  };
  // The middle thread priorities add 4, 2, 0, -2 or -4 to the class's value: below normal twice is
  // 10 + 2 = 12. Idle with lowest would be 23 and is held at 19. Idle and time-critical threads go
  // to the ends of the range, 19 and -20, even in the normal class.
  const Case cases[] = {
      {NormalPriorityClass, ThreadPriorityIdle, 19},
      {NormalPriorityClass, ThreadPriorityLowest, 4},
      {NormalPriorityClass, ThreadPriorityBelowNormal, 2},
      {NormalPriorityClass, ThreadPriorityNormal, 0},
      {NormalPriorityClass, ThreadPriorityAboveNormal, -2},
      {NormalPriorityClass, ThreadPriorityHighest, -4},
      {NormalPriorityClass, ThreadPriorityTimeCritical, -20},
      {BelowNormalPriorityClass, ThreadPriorityBelowNormal, 12},
      {IdlePriorityClass, ThreadPriorityIdle, 19},
      {IdlePriorityClass, ThreadPriorityLowest, 19},
      {RealtimePriorityClass, ThreadPriorityTimeCritical, -20},
      {HighPriorityClass, ThreadPriorityHighest, -14},
      {AboveNormalPriorityClass, 7, -5},  // an unknown thread priority adds nothing
  };
  for (const Case& c : cases)
    EXPECT_EQ(NiceOfClassAndThread(c.priorityClass, c.threadPriority), c.nice)
        << c.priorityClass << " " << c.threadPriority;
}

}  // namespace
