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

void LogPriorityClass(std::uint32_t priorityClass, bool applied) {
  core::LogLine(
      std::string(applied ? "Priority class set to " : "Priority class refused by the system: ") +
          PriorityClassName(priorityClass),
      core::TagEngineNote);
}

void LogThreadPriority(std::int32_t priority, bool applied) {
  core::LogLine(
      std::string(applied ? "Thread priority set to " : "Thread priority refused by the system: ") +
          ThreadPriorityName(priority),
      core::TagEngineNote);
}

EnginePriorities TargetPriorities(bool runIdle, std::uint32_t savedClass,
                                  std::int32_t savedThread) {
  if (runIdle) return {platform::IdlePriorityClass, platform::ThreadPriorityNormal};
  return {savedClass, savedThread};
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

void RecordLaunchPriorities() {
  core::AdapterState& adapter = core::Adapter();
  const EnginePriorities target =
      TargetPriorities(RunIdle(), adapter.savedPriorityClass, adapter.savedThreadPriority);
  EngineProcess.SetEnginePriorityClass(target.priorityClass);
  EngineProcess.SetEngineThreadPriority(target.threadPriority);
}

// The engine was launched at these already (and its threads inherited them); applying them
// again tells whether the system refused them.
void ApplyEnginePriorities() {
  core::AdapterState& adapter = core::Adapter();
  const bool runIdle = RunIdle();
  const EnginePriorities target =
      TargetPriorities(runIdle, adapter.savedPriorityClass, adapter.savedThreadPriority);
  if (runIdle) {
    EngineProcess.SetEnginePriorityClass(target.priorityClass);
  } else {
    if (target.priorityClass != platform::NormalPriorityClass)
      LogPriorityClass(target.priorityClass,
                       EngineProcess.SetEnginePriorityClass(target.priorityClass));
    if (target.threadPriority != platform::ThreadPriorityNormal)
      LogThreadPriority(target.threadPriority,
                        EngineProcess.SetEngineThreadPriority(target.threadPriority));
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
  if (priorityClass != EngineProcess.PriorityClass())
    LogPriorityClass(priorityClass, EngineProcess.SetEnginePriorityClass(priorityClass));
  const std::int32_t savedThreadPriority = adapter.savedThreadPriority;
  if (savedThreadPriority != EngineProcess.ThreadPriority())
    LogThreadPriority(savedThreadPriority,
                      EngineProcess.SetEngineThreadPriority(savedThreadPriority));
}

}  // namespace engine
