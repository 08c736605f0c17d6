#include "engine/priority_control.h"

#include <mutex>

#include "config/settings.h"
#include "core/adapter_state.h"
#include "core/traffic_log.h"
#include "engine/engine_process.h"
#include "platform/priority.h"

namespace engine {
namespace {

// Held from DisarmForEngineChange to RearmWatch: the watch must not touch the engine while
// it is being started or quit. The flag lets a second disarm or a stray rearm do no harm.
std::mutex engineChangeLock;
thread_local bool engineChangeHeld = false;

bool RunIdle() {
  core::StateGuard guard(core::StateLock());
  return config::Settings.RunIdle;
}

}  // namespace

std::string PriorityClassName(std::uint32_t priorityClass) {
  switch (priorityClass) {
    case platform::NormalPriorityClass:
      return "normal\n";
    case platform::IdlePriorityClass:
      return "idle\n";
    case platform::HighPriorityClass:
      return "high\n";
    case platform::RealtimePriorityClass:
      return "realtime\n";
    default:
      return std::to_string(priorityClass) + "\n";
  }
}

std::string ThreadPriorityName(std::int32_t priority) {
  switch (priority) {
    case platform::ThreadPriorityNormal:
      return "normal\n";
    case platform::ThreadPriorityAboveNormal:
      return "above normal\n";
    case platform::ThreadPriorityHighest:
      return "highest\n";
    case platform::ThreadPriorityTimeCritical:
      return "time critical\n";
    case platform::ThreadPriorityIdle:
      return "idle\n";
    case platform::ThreadPriorityLowest:
      return "lowest\n";
    case platform::ThreadPriorityBelowNormal:
      return "below normal\n";
    default:
      return std::to_string(priority) + "\n";
  }
}

void LogPriorityClass(std::uint32_t priorityClass) {
  core::LogLine("Priority class set to " + PriorityClassName(priorityClass), core::TagEngineNote);
}

void LogThreadPriority(std::int32_t priority) {
  core::LogLine("Thread priority set to " + ThreadPriorityName(priority), core::TagEngineNote);
}

void NormaliseAdapterPriority() {
  core::AdapterState& adapter = core::Adapter();
  const std::uint32_t priorityClass = platform::AdapterPriorityClass();
  const std::int32_t threadPriority = platform::MainThreadPriority();
  adapter.savedPriorityClass = priorityClass;
  adapter.savedThreadPriority = threadPriority;
  if (priorityClass != platform::NormalPriorityClass)
    platform::SetAdapterPriorityClass(platform::NormalPriorityClass);
  if (threadPriority != platform::ThreadPriorityNormal)
    platform::SetMainThreadPriority(platform::ThreadPriorityNormal);
}

void DisarmForEngineChange() {
  if (!engineChangeHeld) {
    engineChangeLock.lock();
    engineChangeHeld = true;
  }
  core::Adapter().priorityWatchArmed = false;
  EngineProcess.SetEnginePriorityClass(platform::NormalPriorityClass);
  EngineProcess.SetEngineThreadPriority(platform::ThreadPriorityNormal);
}

void ApplyEnginePriorities() {
  core::AdapterState& adapter = core::Adapter();
  if (RunIdle()) {
    EngineProcess.SetEnginePriorityClass(platform::IdlePriorityClass);
  } else {
    const std::uint32_t priorityClass = adapter.savedPriorityClass;
    const std::int32_t threadPriority = adapter.savedThreadPriority;
    if (priorityClass != platform::NormalPriorityClass) {
      EngineProcess.SetEnginePriorityClass(priorityClass);
      LogPriorityClass(priorityClass);
    }
    if (threadPriority != platform::ThreadPriorityNormal) {
      EngineProcess.SetEngineThreadPriority(threadPriority);
      LogThreadPriority(threadPriority);
    }
  }
  RearmWatch();
}

void RearmWatch() {
  core::Adapter().priorityWatchArmed = true;
  if (engineChangeHeld) {
    engineChangeHeld = false;
    engineChangeLock.unlock();
  }
}

void WatchPriorities() {
  core::AdapterState& adapter = core::Adapter();
  std::uint32_t priorityClass = platform::AdapterPriorityClass();
  const std::int32_t threadPriority = platform::MainThreadPriority();
  if (priorityClass != platform::NormalPriorityClass)
    adapter.savedPriorityClass = priorityClass;  // changed on us from outside
  else
    priorityClass = adapter.savedPriorityClass;
  if (threadPriority != platform::ThreadPriorityNormal)
    adapter.savedThreadPriority = threadPriority;

  // An engine start or quit in progress has disarmed the watch; it would only wait for it.
  std::unique_lock<std::mutex> change(engineChangeLock, std::try_to_lock);
  if (!change.owns_lock() || !adapter.priorityWatchArmed || RunIdle()) return;
  if (priorityClass != EngineProcess.PriorityClass()) {
    EngineProcess.SetEnginePriorityClass(priorityClass);
    LogPriorityClass(priorityClass);
  }
  const std::int32_t savedThreadPriority = adapter.savedThreadPriority;
  if (savedThreadPriority != EngineProcess.ThreadPriority()) {
    EngineProcess.SetEngineThreadPriority(savedThreadPriority);
    LogThreadPriority(savedThreadPriority);
  }
}

}  // namespace engine
