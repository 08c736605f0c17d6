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

// The command line that starts words[0] with the other words as its arguments, quoted as this
// system takes a command line apart (SplitCommandLine on POSIX, the C runtime's rules on
// Windows). No two white-space bytes stand side by side in it, and none at its ends, so joining
// its words again with single blanks gives it back unchanged. False when a word holds white
// space other than blanks (or, on Windows, blanks side by side), which no such line carries.
bool QuoteCommandLine(const std::vector<std::string>& words, std::string& out);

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
// standard output plus standard error into another, in its own process group, at the given
// priority class, holding no other descriptor of ours. False, with nothing left behind, when
// the program cannot be started.
bool StartProcess(const std::string& commandLine, const std::string& workingDirectory,
                  std::uint32_t priorityClass, ChildProcess& child);

// Reaps the child if it has exited; true when it is gone (also when it was already reaped).
bool TryReapProcess(ProcessId id);

// Waits up to timeoutMs for the child to exit and reaps it; true when it is gone.
bool WaitForProcessExit(ProcessId id, int timeoutMs);

// Kills the child and its process group at once. Only for a child not yet reaped.
void TerminateProcess(ProcessId id);

// Blocks until the child has exited and reaps it.
void ReapProcess(ProcessId id);

}  // namespace platform
