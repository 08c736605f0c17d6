// Priorities: the adapter runs at normal priority and hands its starting priorities (or the
// idle class with RunIdle) to the engine; a watch every 5 seconds keeps the engine in line (the
// watch itself is EngineLink's).
#pragma once

#include <cstdint>
#include <string>

#include "core/traffic_log.h"

namespace engine {

// Names written to the log for a class and a thread priority (with a trailing line feed).
std::string PriorityClassName(std::uint32_t priorityClass);
std::string ThreadPriorityName(std::int32_t priority);

// "Priority class set to NAME", or, when the system refused the change, "Priority class
// refused by the system: NAME"; the same for the thread priority.
void LogPriorityClass(core::TrafficLog& log, std::uint32_t priorityClass, bool applied);
void LogThreadPriority(core::TrafficLog& log, std::int32_t priority, bool applied);

struct EnginePriorities {
  std::uint32_t priorityClass;
  std::int32_t threadPriority;
};
// What an engine is to run at: the idle class with RunIdle (its thread priority left at
// normal), else the saved class and thread priority.
EnginePriorities TargetPriorities(bool runIdle, std::uint32_t savedClass, std::int32_t savedThread);

}  // namespace engine
