#include "engine/priority_control.h"

#include "engine/engine_link.h"
#include "platform/clock.h"
#include "platform/priority.h"

namespace engine {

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

void LogPriorityClass(core::TrafficLog& log, std::uint32_t priorityClass, bool applied) {
  log.Line(
      std::string(applied ? "Priority class set to " : "Priority class refused by the system: ") +
          PriorityClassName(priorityClass),
      core::TagEngineNote);
}

void LogThreadPriority(core::TrafficLog& log, std::int32_t priority, bool applied) {
  log.Line(
      std::string(applied ? "Thread priority set to " : "Thread priority refused by the system: ") +
          ThreadPriorityName(priority),
      core::TagEngineNote);
}

EnginePriorities TargetPriorities(bool runIdle, std::uint32_t savedClass,
                                  std::int32_t savedThread) {
  if (runIdle) return {platform::IdlePriorityClass, platform::ThreadPriorityNormal};
  return {savedClass, savedThread};
}

void EngineLink::NormaliseAdapterPriority(std::int64_t nowMs) {
  const std::uint32_t priorityClass = platform::AdapterPriorityClass();
  const std::int32_t threadPriority = platform::MainThreadPriority();
  savedPriorityClass_ = priorityClass;
  config_.settings.Priority = threadPriority;
  if (priorityClass != platform::NormalPriorityClass)
    platform::SetAdapterPriorityClass(platform::NormalPriorityClass);
  if (threadPriority != platform::ThreadPriorityNormal)
    platform::SetMainThreadPriority(platform::ThreadPriorityNormal);
  process_.SetEngineThreadPriority(0);
  nextWatch_ = nowMs + 5000;
}

// An engine start or quit: the watch keeps out until it is over, and the engine runs at normal
// meanwhile.
void EngineLink::DisarmForEngineChange() {
  watchArmed_ = false;
  process_.SetEnginePriorityClass(platform::NormalPriorityClass);
  process_.SetEngineThreadPriority(platform::ThreadPriorityNormal);
}

// Recorded before the launch, so that the engine has them before it runs (and every thread it
// makes inherits them).
void EngineLink::RecordLaunchPriorities() {
  const EnginePriorities target =
      TargetPriorities(config_.settings.RunIdle, savedPriorityClass_, config_.settings.Priority);
  process_.SetEnginePriorityClass(target.priorityClass);
  process_.SetEngineThreadPriority(target.threadPriority);
}

// The engine was launched at these already (and its threads inherited them); applying them
// again tells whether the system refused them.
void EngineLink::ApplyEnginePriorities() {
  const bool runIdle = config_.settings.RunIdle;
  const EnginePriorities target =
      TargetPriorities(runIdle, savedPriorityClass_, config_.settings.Priority);
  core::TrafficLog& log = config_.io.log;
  if (runIdle) {
    process_.SetEnginePriorityClass(target.priorityClass);
  } else {
    if (target.priorityClass != platform::NormalPriorityClass)
      LogPriorityClass(log, target.priorityClass,
                       process_.SetEnginePriorityClass(target.priorityClass));
    if (target.threadPriority != platform::ThreadPriorityNormal)
      LogThreadPriority(log, target.threadPriority,
                        process_.SetEngineThreadPriority(target.threadPriority));
  }
  watchArmed_ = true;
}

// Every 5 seconds: a change of the adapter's own priority from outside is taken over and handed
// to the engine, and the engine is kept at the priority it is to have.
void EngineLink::WatchPriorities() {
  std::uint32_t priorityClass = platform::AdapterPriorityClass();
  const std::int32_t threadPriority = platform::MainThreadPriority();
  if (priorityClass != platform::NormalPriorityClass)
    savedPriorityClass_ = priorityClass;  // changed on us from outside
  else
    priorityClass = savedPriorityClass_;
  if (threadPriority != platform::ThreadPriorityNormal) config_.settings.Priority = threadPriority;

  if (!watchArmed_ || config_.settings.RunIdle) return;
  core::TrafficLog& log = config_.io.log;
  if (priorityClass != process_.PriorityClass())
    LogPriorityClass(log, priorityClass, process_.SetEnginePriorityClass(priorityClass));
  const std::int32_t savedThreadPriority = config_.settings.Priority;
  if (savedThreadPriority != process_.ThreadPriority())
    LogThreadPriority(log, savedThreadPriority,
                      process_.SetEngineThreadPriority(savedThreadPriority));
}

}  // namespace engine
