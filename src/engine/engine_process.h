// The engine child process: launch with two pipes, priorities, and the steps that end it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/os_io.h"
#include "platform/process.h"

namespace engine {

class EngineProcessRecord {
 public:
  // Priorities start as the adapter's own.
  EngineProcessRecord();
  ~EngineProcessRecord();
  EngineProcessRecord(const EngineProcessRecord&) = delete;
  EngineProcessRecord& operator=(const EngineProcessRecord&) = delete;

  // Starts the program the command line names (looked for also beside besideDirectory, see
  // platform::FindProgram) by its full path, with its pipes, in the program's directory, at the
  // recorded class and thread priority; the process id, or 0 with failure (when given) saying
  // why. One engine at a time: 0 while one runs.
  std::uint32_t Launch(const std::string& commandLine, const std::string& besideDirectory = {},
                       platform::StartFailure* failure = nullptr);
  // The program file of the last launch that found one.
  const platform::ProgramFile& Program() const { return program_; }
  // Launched and not yet reaped.
  bool IsRunning() const { return platform::ChildRunning(child_); }
  platform::ChildProcess& Child() { return child_; }
  // The pipes, handed once to whoever reads and writes them (the caller then owns them).
  platform::Handle TakeOutput();
  platform::Handle TakeInput();
  // Record the value and apply it to a running engine at once. False when the system refused
  // it (the value stays recorded all the same).
  bool SetEnginePriorityClass(std::uint32_t priorityClass);
  bool SetEngineThreadPriority(std::int32_t priority);
  std::uint32_t PriorityClass() const { return priorityClass_; }
  std::int32_t ThreadPriority() const { return threadPriority_; }

 private:
  void CloseHandles();  // the pipe ends nobody took
  platform::ChildProcess child_;
  platform::ProgramFile program_;
  std::uint32_t priorityClass_;
  std::int32_t threadPriority_;
};

// How long an engine told to quit may take to end by itself before it is killed.
inline constexpr std::uint32_t QuitGraceMs = 5000;
// How often an ending engine is looked at.
inline constexpr std::int64_t EndPollMs = 5;
// A killed process is gone at once; this only bounds one the system cannot end (then the system
// reaps it once we are gone).
inline constexpr std::int64_t KilledExitWaitMs = 2000;

enum class EndStep { Wait, CloseInput, Kill, Done };
// The next step in ending an engine told to quit, sinceMs after the ending began. Its input is
// closed (end of input is a second "quit" to many engines) once what was sent to it is written.
EndStep NextEndStep(bool hard, bool exited, bool inputOpen, bool writesPending,
                    std::uint32_t sinceMs);

}  // namespace engine
