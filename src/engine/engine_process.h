// The engine child process: launch with two pipes, priorities, and ending it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/os_io.h"

namespace engine {

class EngineProcessRecord {
 public:
  EngineProcessRecord();
  ~EngineProcessRecord();

  // Starts the command line with its pipes in the program's directory; the process id, or 0.
  std::uint32_t Launch(const std::string& commandLine);
  // Ends our hold on the engine; with hard, waits up to 5 s for it to exit, then kills it.
  // Safe to call twice and from two threads.
  void Close(bool hard);
  bool IsRunning() const;
  void SetEnginePriorityClass(std::uint32_t priorityClass);
  void SetEngineThreadPriority(std::int32_t priority);
  std::uint32_t PriorityClass() const;
  std::int32_t ThreadPriority() const;
  // The engine's output pipe, for the engine reader.
  platform::Handle OutputRead() const;
};

extern EngineProcessRecord EngineProcess;

// The directory (with its trailing separator) of the program the command line names, or
// false when no candidate exists.
bool FindProgramDirectory(const std::string& commandLine, std::string& out);

}  // namespace engine
