#include "engine/engine_process.h"

#include <string_view>
#include <utility>

#include "platform/paths.h"
#include "platform/priority.h"
#include "platform/text.h"

namespace engine {
namespace {

constexpr std::size_t MaxPathLength = 259;

}  // namespace

EngineProcessRecord::EngineProcessRecord()
    : priorityClass_(platform::AdapterPriorityClass()),
      threadPriority_(platform::MainThreadPriority()) {}

std::uint32_t EngineProcessRecord::Launch(const std::string& commandLine,
                                          platform::StartFailure* failure) {
  if (IsRunning()) return 0;
  CloseHandles();
  std::string directory;
  if (!FindProgramDirectory(commandLine, directory)) directory.clear();
  platform::ChildProcess child;
  if (!platform::StartProcess(commandLine, directory, priorityClass_, threadPriority_, child,
                              failure))
    return 0;
  child_ = std::move(child);
  return child_.id;
}

platform::Handle EngineProcessRecord::TakeOutput() {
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
