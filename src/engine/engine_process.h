// The engine child process: launch with two pipes, priorities, and ending it.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/os_io.h"
#include "platform/process.h"

namespace engine {

class EngineProcessRecord {
 public:
  EngineProcessRecord();
  ~EngineProcessRecord();
  EngineProcessRecord(const EngineProcessRecord&) = delete;
  EngineProcessRecord& operator=(const EngineProcessRecord&) = delete;

  // Starts the command line with its pipes in the program's directory, at the recorded class
  // and thread priority; the process id, or 0 with failure (when given) saying why.
  std::uint32_t Launch(const std::string& commandLine, platform::StartFailure* failure = nullptr);
  // Ends the engine, told to quit just before: without hard it gets QuitGraceMs to take what
  // was sent to it and end by itself, with hard none; then it is killed. Returns once the engine
  // is gone. Safe to call twice and from two threads.
  void Close(bool hard);
  bool IsRunning() const;
  // Record the value and apply it to a running engine at once. False when the system refused
  // it (the value stays recorded all the same).
  bool SetEnginePriorityClass(std::uint32_t priorityClass);
  bool SetEngineThreadPriority(std::int32_t priority);
  std::uint32_t PriorityClass() const;
  std::int32_t ThreadPriority() const;
  // The engine's output pipe, for the engine reader.
  platform::Handle OutputRead() const;

 private:
  void CloseOutputOnceUnread();

  // Held by Launch, Close and while a priority is applied: a child that Close has reaped can
  // never be signalled or reprioritised (its id may belong to another process by then).
  mutable std::mutex mutex_;
  std::atomic<platform::ProcessId> processId_{platform::NoProcess};
  std::atomic<platform::Handle> outputRead_{platform::NoHandle};
  // An output pipe given up while the engine reader may still read it; closed once it ended.
  platform::Handle unreadOutput_ = platform::NoHandle;
  std::atomic<std::uint32_t> priorityClass_;
  std::atomic<std::int32_t> threadPriority_;
};

extern EngineProcessRecord EngineProcess;

// How long an engine told to quit may take to end by itself before it is killed.
inline constexpr std::uint32_t QuitGraceMs = 5000;

enum class EndStep { Wait, CloseInput, Kill, Done };
// The next step in ending an engine told to quit, sinceMs after the ending began. Its input is
// closed (end of input is a second "quit" to many engines) once what was sent to it is written.
EndStep NextEndStep(bool hard, bool exited, bool inputOpen, bool writesPending,
                    std::uint32_t sinceMs);

// The directory (with its trailing separator) of the program the command line names, or
// false when no candidate exists. A program the line quotes is the one candidate; otherwise the
// candidates are the whole line, then the line shorter by one word at a time.
bool FindProgramDirectory(const std::string& commandLine, std::string& out);

// When the program the command line names is a relative path and a program file of that name
// exists in directory: true, with out the line that starts that file by its full path, quoted.
bool ProgramInDirectory(const std::string& commandLine, const std::string& directory,
                        std::string& out);

}  // namespace engine
