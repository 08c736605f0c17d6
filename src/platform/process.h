// Child processes: start a command line with two pipes, wait, terminate, reap.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os_io.h"

namespace platform {

// An OS process id; NoProcess when none.
using ProcessId = std::uint32_t;
inline constexpr ProcessId NoProcess = 0;

// Splits a command line into words as a POSIX shell would (blanks and tabs separate; single
// quotes, double quotes and backslashes quote), without a shell and without any expansion.
// False when the line ends inside a quote.
bool SplitCommandLine(std::string_view commandLine, std::vector<std::string>& words);

// The file that running program would execute: a name with a separator is resolved against
// currentDirectory when relative, one without is looked up on searchPath (":"-separated, an
// empty entry meaning currentDirectory). Empty when nothing executable is found. POSIX only:
// on Windows the system's own search finds the program.
std::string ResolveProgram(const std::string& program, const std::string& searchPath,
                           const std::string& currentDirectory);

struct ChildProcess {
  ProcessId id = NoProcess;
  Handle inputWrite = NoHandle;  // our end of the child's standard input
  Handle outputRead = NoHandle;  // our end of the child's standard output and error
};

// Starts commandLine in workingDirectory (empty: ours) with standard input from one pipe and
// standard output plus standard error into another, in its own process group, holding no other
// descriptor of ours. It has the priority class and main-thread priority before it runs any
// code of its own (on POSIX the one nice value, which the threads it makes inherit), and on
// Linux the kernel ends it when we die. False, with nothing left behind, when the program
// cannot be started.
bool StartProcess(const std::string& commandLine, const std::string& workingDirectory,
                  std::uint32_t priorityClass, std::int32_t threadPriority, ChildProcess& child);
// The same with a main thread at normal priority.
inline bool StartProcess(const std::string& commandLine, const std::string& workingDirectory,
                         std::uint32_t priorityClass, ChildProcess& child) {
  return StartProcess(commandLine, workingDirectory, priorityClass, 0, child);
}

// Reaps the child if it has exited; true when it is gone (also when it was already reaped).
bool TryReapProcess(ProcessId id);

// Waits up to timeoutMs for the child to exit and reaps it; true when it is gone.
bool WaitForProcessExit(ProcessId id, int timeoutMs);

// Kills the child and its process group at once. Only for a child not yet reaped.
void TerminateProcess(ProcessId id);

// Blocks until the child has exited and reaps it.
void ReapProcess(ProcessId id);

}  // namespace platform
