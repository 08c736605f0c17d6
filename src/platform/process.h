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

// Why a child could not be started, for the user.
struct StartFailure {
  bool notFound = false;  // there is no such program (rather than one that cannot run)
  std::string program;    // the program it is about; empty when it is about the whole line
  std::string reason;     // a few words: "Permission denied", "not found on the PATH", ...
};

// Fills *failure, when there is one: how the start functions say why they failed.
void FailStart(StartFailure* failure, bool notFound, std::string reason, std::string program = {});

// The paths a program named in a command line is looked for at, in order; each is tried under
// the names ProgramFileCandidates gives. A name with a directory part: as given (a relative one
// against currentDirectory), then, when relative, beside besideDirectory. A bare name: on
// Windows in currentDirectory first; then beside besideDirectory, then in each entry of
// searchPath (the PATH variable's text; an empty entry is currentDirectory on POSIX and none on
// Windows, a relative one is taken against currentDirectory). An empty besideDirectory is none.
std::vector<std::string> ProgramPlaces(const std::string& program,
                                       const std::string& currentDirectory,
                                       const std::string& besideDirectory,
                                       const std::string& searchPath);

// The program file a command line names, found by ProgramPlaces, and how it is started.
struct ProgramFile {
  std::string path;         // the file's full path
  std::string directory;    // the folder it lies in, with the trailing separator
  std::string commandLine;  // the line it is started with: on Windows the program replaced by
                            // its full path, quoted; on POSIX the line as given
};

// Finds the program commandLine names, looking also beside besideDirectory (empty: nowhere
// else); on Windows an unquoted program may hold blanks, and the shortest run of the line's
// words that names a program file is the program. False, with failure (when given) filled in,
// when none is found or what is found cannot run.
bool FindProgram(const std::string& commandLine, const std::string& besideDirectory,
                 ProgramFile& out, StartFailure* failure = nullptr);

// A message text of the system with its inserts filled: "%1" by first, "%%" by "%", "%n" by a
// blank, "%0" ends it. Empty when it holds an insert that cannot be filled.
std::string FillMessageInserts(std::string_view text, const std::string& first);

// What the system needs to watch, signal and reap one child: on Linux the thread that forked it
// (its death signal belongs to that thread), on Windows its process and thread handles.
struct ChildRecord;

struct ChildProcess {
  ProcessId id = NoProcess;
  Handle inputWrite = NoHandle;  // our end of the child's standard input
  Handle outputRead = NoHandle;  // our end of the child's standard output and error
  std::shared_ptr<ChildRecord> record;
};

// Starts the program file in workingDirectory (empty: ours) with standard input from one pipe
// and standard output plus standard error into another, in its own process group, holding no
// other descriptor of ours. It has the priority class and main-thread priority before it runs
// any code of its own (on POSIX the one nice value, which the threads it makes inherit), and it
// ends when we end (Linux: the kernel's death signal; Windows: a job object). False, with
// nothing left behind and failure (when given) filled in, when it cannot be started.
bool StartProgram(const ProgramFile& program, const std::string& workingDirectory,
                  std::uint32_t priorityClass, std::int32_t threadPriority, ChildProcess& child,
                  StartFailure* failure = nullptr);

// FindProgram (looking nowhere else), then StartProgram.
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
