// Process and thread priorities, in the Windows values that the rest of the adapter speaks.
#pragma once

#include <cstdint>

#include "platform/process.h"

namespace platform {

inline constexpr std::uint32_t IdlePriorityClass = 64;
inline constexpr std::uint32_t BelowNormalPriorityClass = 16384;
inline constexpr std::uint32_t NormalPriorityClass = 32;
inline constexpr std::uint32_t AboveNormalPriorityClass = 32768;
inline constexpr std::uint32_t HighPriorityClass = 128;
inline constexpr std::uint32_t RealtimePriorityClass = 256;

inline constexpr std::int32_t ThreadPriorityIdle = -15;
inline constexpr std::int32_t ThreadPriorityLowest = -2;
inline constexpr std::int32_t ThreadPriorityBelowNormal = -1;
inline constexpr std::int32_t ThreadPriorityNormal = 0;
inline constexpr std::int32_t ThreadPriorityAboveNormal = 1;
inline constexpr std::int32_t ThreadPriorityHighest = 2;
inline constexpr std::int32_t ThreadPriorityTimeCritical = 15;

// The nice value of a class; an unknown class counts as normal.
int NiceOfClass(std::uint32_t priorityClass);
// The class whose nice value is nearest; a tie goes to the class nearer normal.
std::uint32_t ClassOfNice(int nice);
// What a thread priority adds to its class's nice value; an unknown priority adds nothing.
int NiceOffsetOfThreadPriority(std::int32_t threadPriority);
// The one nice value that carries both, clamped to -20..19.
int NiceOfClassAndThread(std::uint32_t priorityClass, std::int32_t threadPriority);

// The adapter's class (on POSIX its main thread's nice value, read back as the nearest class).
std::uint32_t AdapterPriorityClass();
// Sets the adapter's class; a refused change is ignored.
void SetAdapterPriorityClass(std::uint32_t priorityClass);
// The adapter's main-thread priority; on POSIX its class already carries it, so it reads as
// normal.
std::int32_t MainThreadPriority();
// Sets it; nothing to do where the class is the main thread's only priority (POSIX).
void SetMainThreadPriority(std::int32_t threadPriority);
}  // namespace platform
