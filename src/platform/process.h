// Child processes: start a command line with two pipes, wait, terminate, reap.
#pragma once

#include <cstdint>
#include <memory>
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

// The first word of a command line as SplitCommandLine reads it, and how many leading characters
// of the line it takes (blanks before it and quotes included). False when there is none.
bool ReadFirstWord(std::string_view commandLine, std::string& word, std::size_t& length);

// The program a command line names, as the system reads it, and how many leading characters of
// the line name it (quotes included): on POSIX its first word (ReadFirstWord); on Windows the
// text within the double quotes it starts with, else its first blank-separated word. False when
// it names none.
bool ReadProgram(std::string_view commandLine, std::string& program, std::size_t& length);

// The path written so that ReadProgram reads it back whole, whatever blanks it holds.
std::string QuoteProgram(const std::string& path);

// The file that running program would execute: a name with a separator is resolved against
// currentDirectory when relative, one without is looked up on searchPath (":"-separated, an
// empty entry meaning currentDirectory). Empty when nothing executable is found. POSIX only:
// on Windows the system's own search finds the program.
std::string ResolveProgram(const std::string& program, const std::string& searchPath,
                           const std::string& currentDirectory);

// What the system needs to watch, signal and reap one child: on Linux the thread that forked it
// (its death signal belongs to that thread), on Windows its process and thread handles.
struct ChildRecord;

struct ChildProcess {
  ProcessId id = NoProcess;
  Handle inputWrite = NoHandle;  // our end of the child's standard input
  Handle outputRead = NoHandle;  // our end of the child's standard output and error
  std::shared_ptr<ChildRecord> record;
};

// Why a child could not be started, for the user.
struct StartFailure {
  bool notFound = false;  // there is no such program (rather than one that cannot run)
  std::string program;    // the program it is about; empty when it is about the whole line
  std::string reason;     // a few words: "Permission denied", "not found on the PATH", ...
};

// Fills *failure, when there is one: how the start functions say why they failed.
void FailStart(StartFailure* failure, bool notFound, std::string reason, std::string program = {});

// Starts commandLine in workingDirectory (empty: ours) with standard input from one pipe and
// standard output plus standard error into another, in its own process group, holding no other
// descriptor of ours. It has the priority class and main-thread priority before it runs any
// code of its own (on POSIX the one nice value, which the threads it makes inherit), and it ends
// when we end (Linux: the kernel's death signal; Windows: a job object). False, with nothing left
// behind and failure (when given) filled in, when the program cannot be started.
bool StartProcess(const std::string& commandLine, const std::string& workingDirectory,
                  std::uint32_t priorityClass, std::int32_t threadPriority, ChildProcess& child,
                  StartFailure* failure = nullptr);
// The same with a main thread at normal priority.
inline bool StartProcess(const std::string& commandLine, const std::string& workingDirectory,
                         std::uint32_t priorityClass, ChildProcess& child,
                         StartFailure* failure = nullptr) {
  return StartProcess(commandLine, workingDirectory, priorityClass, 0, child, failure);
}

// Whether the child was started and is not yet reaped.
bool ChildRunning(const ChildProcess& child);

// Reaps the child if it has exited; true when it is gone (also when it was already reaped, or
// there is none). A reaped child keeps its id but can no longer be signalled.
bool TryReapProcess(ChildProcess& child);

// Waits up to timeoutMs for the child to exit and reaps it; true when it is gone.
bool WaitForProcessExit(ChildProcess& child, int timeoutMs);

// Kills the child and its process group at once; nothing once it is reaped.
void TerminateProcess(ChildProcess& child);

// Blocks until the child has exited and reaps it.
void ReapProcess(ChildProcess& child);

// Gives a child the class and main-thread priority (on POSIX one nice value, given to every
// thread of the child). False when the system refused the change (raising a priority needs
// privileges); true also when there is no child.
bool SetProcessPriority(const ChildProcess& child, std::uint32_t priorityClass,
                        std::int32_t threadPriority);

}  // namespace platform
