// Priorities: the adapter runs at normal priority and hands its starting priorities (or the
// idle class with RunIdle) to the engine; a watch every 5 seconds keeps the engine in line.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

// Names written to the log for a class and a thread priority (with a trailing line feed).
std::string PriorityClassName(std::uint32_t priorityClass);
std::string ThreadPriorityName(std::int32_t priority);

void LogPriorityClass(std::uint32_t priorityClass);
void LogThreadPriority(std::int32_t priority);

// Start-up: saves the adapter's class and main-thread priority and runs itself at normal.
void NormaliseAdapterPriority();

// Engine start and quit: disarm before, apply after launch, rearm at every way out.
void DisarmForEngineChange();
void ApplyEnginePriorities();
void RearmWatch();

// The main loop's 5-second watch.
void WatchPriorities();

}  // namespace engine
