/*
 * Launches one engine child at a time, keeps the priorities it is to run at and decides the next
 * step in ending it. A launch uses the recorded class and thread priority; each setter records its
 * value first and then applies both, so one set with no engine running still reaches the next
 * launch. Pipe ends belong to the record until they are taken.
 */
#include "engine/engine_process.h"

#include <utility>

#include "platform/priority.h"

namespace engine {

EngineProcessRecord::EngineProcessRecord()
    : priorityClass_(platform::AdapterPriorityClass()),
      threadPriority_(platform::MainThreadPriority()) {}

std::uint32_t EngineProcessRecord::Launch(const std::string& commandLine,
                                          const std::string& besideDirectory,
                                          platform::StartFailure* failure) {
  if (IsRunning()) {
    platform::FailStart(failure, false, "an engine runs already");
    return 0;
  }
  // Ends of an earlier engine that nobody took are closed before child_ is replaced below.
  CloseHandles();
  platform::ProgramFile program;
  if (!platform::FindProgram(commandLine, besideDirectory, program, failure)) return 0;
  program_ = program;
  platform::ChildProcess child;
  if (!platform::StartProgram(program, program.directory, priorityClass_, threadPriority_, child,
                              failure))
    return 0;
  child_ = std::move(child);
  return child_.id;
}

platform::Handle EngineProcessRecord::TakeOutput() {
  // Leaves NoHandle behind, so the destructor cannot close a pipe its taker now owns.
  return std::exchange(child_.outputRead, platform::NoHandle);
}

platform::Handle EngineProcessRecord::TakeInput() {
  return std::exchange(child_.inputWrite, platform::NoHandle);
}

void EngineProcessRecord::CloseHandles() {
  platform::CloseHandle(TakeOutput());
  platform::CloseHandle(TakeInput());
}

EngineProcessRecord::~EngineProcessRecord() {
  CloseHandles();
}

EndStep NextEndStep(bool hard, bool exited, bool inputOpen, bool writesPending,
                    std::uint32_t sinceMs) {
  if (exited) return EndStep::Done;
  // Tested before CloseInput: at 5000 ms even an engine with open input is killed.
  if (hard || sinceMs >= QuitGraceMs) return EndStep::Kill;
  if (inputOpen && !writesPending) return EndStep::CloseInput;
  return EndStep::Wait;
}

bool EngineProcessRecord::SetEnginePriorityClass(std::uint32_t priorityClass) {
  priorityClass_ = priorityClass;
  return platform::SetProcessPriority(child_, priorityClass, threadPriority_);
}

bool EngineProcessRecord::SetEngineThreadPriority(std::int32_t priority) {
  threadPriority_ = priority;
  return platform::SetProcessPriority(child_, priorityClass_, priority);
}

}  // namespace engine
