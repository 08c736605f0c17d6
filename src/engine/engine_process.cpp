#include "engine/engine_process.h"

#include <string_view>
#include <system_error>
#include <thread>

#include "config/settings.h"
#include "core/adapter_state.h"
#include "core/channels.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/priority.h"
#include "platform/text.h"

namespace engine {
namespace {

// Once the engine is gone its output ends at once; this only bounds a grandchild that kept the
// pipe open.
constexpr int ReaderEndWaitMs = 1000;
// A killed process is gone at once; this only bounds one the system cannot end (then the system
// reaps it once we are gone).
constexpr int KilledExitWaitMs = 2000;
constexpr int EndPollMs = 5;
constexpr std::size_t MaxPathLength = 259;

bool EngineRuns() {
  return EngineProcess.IsRunning();
}

bool ReaderMayBeReading() {
  const platform::WorkerThread& reader = core::Adapter().engineReader;
  return reader.HasThread() && !reader.HasEnded();
}

void CloseEngineInput() {
  platform::Handle input = core::TakeEngineInput();
  if (input != platform::NoHandle) platform::CloseHandle(input);
}

// Steps through NextEndStep until the engine is gone and reaped.
void EndEngine(platform::ProcessId id, bool hard) {
  const std::uint32_t start = platform::TickCount();
  bool inputOpen = true;
  for (;;) {
    const bool exited = platform::TryReapProcess(id);
    switch (NextEndStep(hard, exited, inputOpen, core::EngineWritesPending(),
                        platform::TickCount() - start)) {
      case EndStep::Done:
        return;
      case EndStep::Kill:
        platform::TerminateProcess(id);
        platform::WaitForProcessExit(id, KilledExitWaitMs);
        return;
      case EndStep::CloseInput:
        CloseEngineInput();
        inputOpen = false;
        break;
      case EndStep::Wait:
        platform::SleepMs(EndPollMs);
        break;
    }
  }
}

}  // namespace

EngineProcessRecord EngineProcess;

// Settings ask whether an engine runs (to send or to queue commands).
static const bool engineHooksInstalled = [] {
  config::engineHooks.isRunning = EngineRuns;
  return true;
}();

EngineProcessRecord::EngineProcessRecord()
    : priorityClass_(platform::AdapterPriorityClass()),
      threadPriority_(platform::MainThreadPriority()) {}

// At process end nothing is waited for: the system closes our pipe ends (the other objects
// that Close uses may be gone by now) and reaps the engine once we are gone.
EngineProcessRecord::~EngineProcessRecord() = default;

std::uint32_t EngineProcessRecord::Launch(const std::string& commandLine,
                                          platform::StartFailure* failure) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (processId_ != platform::NoProcess) return 0;
  CloseOutputOnceUnread();
  std::string directory;
  if (!FindProgramDirectory(commandLine, directory)) directory.clear();
  platform::ChildProcess child;
  if (!platform::StartProcess(commandLine, directory, priorityClass_, threadPriority_, child,
                              failure))
    return 0;
  processId_ = child.id;
  outputRead_ = child.outputRead;
  core::SetEngineInput(child.inputWrite);
  return child.id;
}

void EngineProcessRecord::Close(bool hard) {
  std::lock_guard<std::mutex> guard(mutex_);
  const platform::ProcessId id = processId_;
  if (id != platform::NoProcess) EndEngine(id, hard);
  CloseEngineInput();  // when the engine ended before its input was closed

  platform::Handle output = outputRead_.exchange(platform::NoHandle);
  if (output != platform::NoHandle) {
    // Closing under a reader still blocked on it could hand its number to another file.
    if (unreadOutput_ != platform::NoHandle) platform::CloseHandle(unreadOutput_);
    unreadOutput_ = output;
  }
  processId_ = platform::NoProcess;
  const std::uint32_t start = platform::TickCount();
  while (unreadOutput_ != platform::NoHandle && ReaderMayBeReading() &&
         platform::TickCount() - start < static_cast<std::uint32_t>(ReaderEndWaitMs))
    platform::SleepMs(EndPollMs);
  CloseOutputOnceUnread();
}

EndStep NextEndStep(bool hard, bool exited, bool inputOpen, bool writesPending,
                    std::uint32_t sinceMs) {
  if (exited) return EndStep::Done;
  if (hard || sinceMs >= QuitGraceMs) return EndStep::Kill;
  if (inputOpen && !writesPending) return EndStep::CloseInput;
  return EndStep::Wait;
}

void EngineProcessRecord::CloseOutputOnceUnread() {
  if (unreadOutput_ == platform::NoHandle || ReaderMayBeReading()) return;
  platform::CloseHandle(unreadOutput_);
  unreadOutput_ = platform::NoHandle;
}

bool EngineProcessRecord::IsRunning() const {
  return processId_ != platform::NoProcess;
}

bool EngineProcessRecord::SetEnginePriorityClass(std::uint32_t priorityClass) {
  std::lock_guard<std::mutex> guard(mutex_);
  priorityClass_ = priorityClass;
  return platform::SetProcessPriority(processId_, priorityClass, threadPriority_);
}

bool EngineProcessRecord::SetEngineThreadPriority(std::int32_t priority) {
  std::lock_guard<std::mutex> guard(mutex_);
  threadPriority_ = priority;
  return platform::SetProcessPriority(processId_, priorityClass_, priority);
}

std::uint32_t EngineProcessRecord::PriorityClass() const {
  return priorityClass_;
}

std::int32_t EngineProcessRecord::ThreadPriority() const {
  return threadPriority_;
}

platform::Handle EngineProcessRecord::OutputRead() const {
  return outputRead_;
}

namespace {

enum class Lookup { Found, Missing, Failed };

// Looks for the program file under the names path may have; when it exists, out is its
// directory with the trailing separator.
Lookup LookUpProgramFile(const std::string& path, std::string& out) {
  for (const std::string& candidate : platform::ProgramFileCandidates(path)) {
    if (candidate.size() > MaxPathLength) return Lookup::Failed;
    if (!platform::PathExists(candidate)) continue;
    std::string full;
    if (!platform::FullPath(candidate, full)) return Lookup::Failed;
    std::size_t separator = full.rfind(platform::PathSeparator());
    if (separator == std::string::npos) return Lookup::Failed;
    out = full.substr(0, separator + 1);
    return Lookup::Found;
  }
  return Lookup::Missing;
}

// The program the line names when the line quotes it (the quotes, or a backslash on POSIX,
// say where it ends), as the system reads it.
bool QuotedProgram(const std::string& commandLine, std::string& program) {
  std::size_t length = 0;
  return platform::ReadProgram(commandLine, program, length) &&
         platform::Trim(std::string_view(commandLine).substr(0, length)) != program;
}

}  // namespace

bool FindProgramDirectory(const std::string& commandLine, std::string& out) {
  out.clear();
  std::string work;
  std::string program;
  if (QuotedProgram(commandLine, program)) {
    if (!platform::FullPath(program, work) || work.size() > MaxPathLength) return false;
    return LookUpProgramFile(work, out) == Lookup::Found;
  }
  if (!platform::FullPath(commandLine, work) || work.size() > MaxPathLength) return false;
  for (;;) {
    const Lookup found = LookUpProgramFile(work, out);
    if (found != Lookup::Missing) return found == Lookup::Found;
    // Drop the last word, and the blank or control character before it.
    std::size_t end = work.size();
    while (end > 0 && static_cast<unsigned char>(work[end - 1]) > 32) --end;
    if (end == 0) return false;
    work.resize(end - 1);
  }
}

bool ProgramInDirectory(const std::string& commandLine, const std::string& directory,
                        std::string& out) {
  out.clear();
  std::string program;
  std::size_t length = 0;
  if (directory.empty() || !platform::ReadProgram(commandLine, program, length) ||
      !platform::IsRelativePath(program))
    return false;
  for (const std::string& candidate : platform::ProgramFileCandidates(directory + program)) {
    if (!platform::PathExists(candidate)) continue;
    out = platform::QuoteProgram(candidate) + commandLine.substr(length);
    return true;
  }
  return false;
}

}  // namespace engine
