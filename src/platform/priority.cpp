/*
 * Translates Windows priority classes and thread priorities into nice values by table lookup, and
 * a nice value back into the nearest class. Class and thread priority become one number by
 * addition, so the thread's share cannot be read back from it.
 */
#include "platform/priority.h"

#include <algorithm>
#include <cstdlib>

namespace platform {
namespace {

struct ClassNice {
  std::uint32_t priorityClass;
  int nice;
};

// Ordered from normal outwards, so that a tie in ClassOfNice goes to the class nearer normal.
constexpr ClassNice classTable[] = {
    {NormalPriorityClass, 0}, {BelowNormalPriorityClass, 10}, {AboveNormalPriorityClass, -5},
    {HighPriorityClass, -10}, {IdlePriorityClass, 19},        {RealtimePriorityClass, -20},
};

struct ThreadOffset {
  std::int32_t threadPriority;
  int offset;
};

constexpr ThreadOffset threadTable[] = {
    {ThreadPriorityIdle, 19},          {ThreadPriorityLowest, 4},
    {ThreadPriorityBelowNormal, 2},    {ThreadPriorityNormal, 0},
    {ThreadPriorityAboveNormal, -2},   {ThreadPriorityHighest, -4},
    {ThreadPriorityTimeCritical, -20},
};

}  // namespace

int NiceOfClass(std::uint32_t priorityClass) {
  for (const ClassNice& entry : classTable)
    if (entry.priorityClass == priorityClass) return entry.nice;
  return 0;
}

std::uint32_t ClassOfNice(int nice) {
  const ClassNice* best = &classTable[0];
  // Strictly nearer wins, so the earlier entry keeps a tie: 5 lies as far from 0 as from 10 and
  // stays normal, while 15 is nearer to 19 and gives idle.
  for (const ClassNice& entry : classTable)
    if (std::abs(entry.nice - nice) < std::abs(best->nice - nice)) best = &entry;
  return best->priorityClass;
}

int NiceOffsetOfThreadPriority(std::int32_t threadPriority) {
  for (const ThreadOffset& entry : threadTable)
    if (entry.threadPriority == threadPriority) return entry.offset;
  return 0;
}

int NiceOfClassAndThread(std::uint32_t priorityClass, std::int32_t threadPriority) {
  // The sum can leave the nice range: idle with lowest is 19 + 4 = 23, held at 19.
  return std::clamp(NiceOfClass(priorityClass) + NiceOffsetOfThreadPriority(threadPriority), -20,
                    19);
}

}  // namespace platform
