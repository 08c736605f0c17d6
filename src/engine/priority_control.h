// Priorities: the adapter runs at normal priority and hands its starting priorities (or the
// idle class with RunIdle) to the engine; a watch every 5 seconds keeps the engine in line.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

// Names written to the log for a class and a thread priority (with a trailing line feed).
std::string PriorityClassName(std::uint32_t priorityClass);
std::string ThreadPriorityName(std::int32_t priority);

// "Priority class set to NAME", or, when the system refused the change, "Priority class
// refused by the system: NAME"; the same for the thread priority.
void LogPriorityClass(std::uint32_t priorityClass, bool applied);
void LogThreadPriority(std::int32_t priority, bool applied);

struct EnginePriorities {
  std::uint32_t priorityClass;
  std::int32_t threadPriority;
};
// What an engine is to run at: the idle class with RunIdle (its thread priority left at
// normal), else the saved class and thread priority.
EnginePriorities TargetPriorities(bool runIdle, std::uint32_t savedClass, std::int32_t savedThread);

// Start-up: saves the adapter's class and main-thread priority and runs itself at normal.
void NormaliseAdapterPriority();

// Engine start and quit: disarm before, apply after launch, rearm at every way out.
void DisarmForEngineChange();
// Engine start, after disarming: records the priorities the engine is launched at, so that it
// has them before it runs (and every thread it makes inherits them).
void RecordLaunchPriorities();
void ApplyEnginePriorities();
void RearmWatch();

// The main loop's 5-second watch.
void WatchPriorities();

}  // namespace engine
