#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/priority.h"
#include "platform/process.h"
#include "platform/text.h"

namespace platform {
namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string CurrentDirectory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}

std::string JoinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Moves a descriptor to 3 or above, so that the child's dup2 onto 0, 1 and 2 can never
// overwrite one it still has to copy (a pipe can get 0..2 when our standard handles are closed).
int LiftAboveStandard(int fd) {
  if (fd >= 3) return fd;
  int lifted = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  close(fd);
  return lifted;
}

// Both ends close-on-exec and above the standard descriptors.
bool MakePipe(int fds[2]) {
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  fds[0] = LiftAboveStandard(fds[0]);
  fds[1] = LiftAboveStandard(fds[1]);
  if (fds[0] >= 0 && fds[1] >= 0) return true;
  CloseFd(fds[0]);
  CloseFd(fds[1]);
  return false;
}

// Forks; the child runs exec(dieWithParent), which never returns.
template <typename Exec>
pid_t ForkAndExec(const Exec& exec, bool dieWithParent) {
  pid_t pid = fork();
  if (pid == 0) {
    exec(dieWithParent);
    _exit(127);
  }
  return pid;
}

}  // namespace

// A child's death signal fires when the thread that forked it ends, not the process. So each
// child is forked by a thread of its own that stays until the child has been reaped.
struct ChildRecord {
  std::mutex lock;
  std::condition_variable changed;
  pid_t pid = 0;
  bool forked = false;
  bool reaped = false;
  std::thread thread;

  ~ChildRecord() {
    // Never reaped (the program ends first): the thread goes with the process.
    if (thread.joinable()) thread.detach();
  }
};

namespace {

// Forks from a thread of its own (see ChildRecord); the child's pid, or -1 when the fork failed.
// Without a thread to spare the child is forked here and does not get the death signal: this
// thread may end before the adapter does.
template <typename Exec>
pid_t ForkWatched(const Exec& exec, std::shared_ptr<ChildRecord>& record) {
  auto watch = std::make_shared<ChildRecord>();
  try {
    watch->thread = std::thread([w = watch.get(), &exec] {
      pid_t pid = ForkAndExec(exec, true);
      std::unique_lock<std::mutex> lock(w->lock);
      w->pid = pid;
      w->forked = true;
      w->changed.notify_all();
      if (pid > 0) w->changed.wait(lock, [w] { return w->reaped; });
    });
  } catch (const std::system_error&) {
    const pid_t pid = ForkAndExec(exec, false);
    watch->pid = pid;
    if (pid > 0) record = std::move(watch);
    return pid;
  }
  pid_t pid;
  {
    std::unique_lock<std::mutex> lock(watch->lock);
    watch->changed.wait(lock, [&] { return watch->forked; });
    pid = watch->pid;
  }
  if (pid <= 0) {
    watch->thread.join();
    return pid;
  }
  record = std::move(watch);
  return pid;
}

// The child is reaped: its forking thread may end.
void EndWatch(ChildRecord& record) {
  {
    std::lock_guard<std::mutex> lock(record.lock);
    if (record.reaped) return;
    record.reaped = true;
  }
  record.changed.notify_all();
  if (record.thread.joinable()) record.thread.join();
}

// Between fork and exec only async-signal-safe calls: the adapter has other threads.
[[noreturn]] void ExecChild(const char* path, char* const* argv, const char* workingDirectory,
                            int nice, int inputRead, int outputWrite, int errorWrite, pid_t parent,
                            bool dieWithParent) {
  // A GUI that kills us must not leave the engine searching for ever. The signal is tied to
  // the thread that forked (see ForkWatched); a parent gone already is seen here.
  if (dieWithParent) {
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) {
      int error = errno;
      (void)!write(errorWrite, &error, sizeof error);
      _exit(127);
    }
    if (getppid() != parent) _exit(127);
  }
  setpgid(0, 0);
  if (dup2(inputRead, 0) < 0 || dup2(outputWrite, 1) < 0 || dup2(outputWrite, 2) < 0) {
    int error = errno;
    (void)!write(errorWrite, &error, sizeof error);
    _exit(127);
  }
  // Every other descriptor goes at exec; the error pipe stays open until then.
  if (close_range(3, ~0u, CLOSE_RANGE_CLOEXEC) != 0) {
    rlimit limit{};
    rlim_t last = getrlimit(RLIMIT_NOFILE, &limit) == 0 ? limit.rlim_cur : 1024;
    if (last > (1u << 20)) last = 1u << 20;
    for (rlim_t fd = 3; fd < last; ++fd) fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
  }
  // We ignore SIGPIPE; the engine must not inherit that, nor our threads' signal mask.
  signal(SIGPIPE, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  setpriority(PRIO_PROCESS, 0, nice);  // a refused raise is ignored
  if (workingDirectory[0] != '\0' && chdir(workingDirectory) != 0) {
    int error = -errno;  // negative: the working directory failed, not the program
    (void)!write(errorWrite, &error, sizeof error);
    _exit(127);
  }
  execv(path, argv);
  int error = errno;
  (void)!write(errorWrite, &error, sizeof error);
  _exit(127);
}

// Bytes that SplitCommandLine or a reader of the line could take for something else.
bool IsPlainWordByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         CharInSet(c, "-_./:=+,@%^");
}

bool IsPlainWord(const std::string& word) {
  if (word.empty()) return false;
  for (char c : word)
    if (!IsPlainWordByte(c)) return false;
  return true;
}

std::string ErrorText(int error) {
  return std::generic_category().message(error);
}

// Why no place held a program file that runs: about the first place that holds something of
// that name, else that nothing does.
void FailUnfound(const std::string& program, const std::vector<std::string>& places,
                 StartFailure* failure) {
  for (const std::string& place : places) {
    for (const std::string& candidate : ProgramFileCandidates(place)) {
      struct stat st {};
      if (stat(candidate.c_str(), &st) != 0) continue;
      FailStart(failure, false, ErrorText(S_ISDIR(st.st_mode) ? EISDIR : EACCES), program);
      return;
    }
  }
  if (program.find('/') == std::string::npos) {
    FailStart(failure, true, "not found on the PATH", program);
    return;
  }
  // Why the path as given names nothing: no such file, or a part of it that is no directory.
  struct stat st {};
  const int error = places.empty() || stat(places[0].c_str(), &st) == 0 ? ENOENT : errno;
  FailStart(failure, error == ENOENT || error == ENOTDIR, ErrorText(error), program);
}

}  // namespace

bool QuoteCommandLine(const std::vector<std::string>& words, std::string& out) {
  out.clear();
  for (const std::string& word : words) {
    if (!out.empty()) out += ' ';
    if (IsPlainWord(word)) {
      out += word;
      continue;
    }
    // In single quotes everything stands for itself but the quote, written '\''; a blank right
    // after a blank is written '" "' so that no two blanks meet.
    out += '\'';
    char previous = '\0';
    for (char c : word) {
      if (c != ' ' && CharInSet(c, WhiteSpace)) return false;
      if (c == '\'') {
        out += "'\\''";
      } else if (c == ' ' && previous == ' ') {
        out += "'\" \"'";
      } else {
        out += c;
      }
      previous = c;
    }
    out += '\'';
  }
  return true;
}

bool ReadProgram(std::string_view commandLine, std::string& program, std::size_t& length) {
  return ReadFirstWord(commandLine, program, length);
}

std::string QuoteProgram(const std::string& path) {
  std::string quoted = "'";
  for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::vector<std::string> ProgramPlaces(const std::string& program,
                                       const std::string& currentDirectory,
                                       const std::string& besideDirectory,
                                       const std::string& searchPath) {
  std::vector<std::string> places;
  if (program.empty()) return places;
  if (program.find('/') != std::string::npos) {
    if (program[0] == '/') return {program};
    places.push_back(JoinPath(currentDirectory, program));
    if (!besideDirectory.empty()) places.push_back(JoinPath(besideDirectory, program));
    return places;
  }
  if (!besideDirectory.empty()) places.push_back(JoinPath(besideDirectory, program));
  std::size_t start = 0;
  for (;;) {
    std::size_t end = searchPath.find(':', start);
    std::string directory = searchPath.substr(start, end == std::string::npos ? end : end - start);
    if (directory.empty())
      directory = currentDirectory;
    else if (directory[0] != '/')
      directory = JoinPath(currentDirectory, directory);
    places.push_back(JoinPath(directory, program));
    if (end == std::string::npos) return places;
    start = end + 1;
  }
}

bool FindProgram(const std::string& commandLine, const std::string& besideDirectory,
                 ProgramFile& out, StartFailure* failure) {
  out = ProgramFile{};
  std::vector<std::string> words;
  if (!SplitCommandLine(commandLine, words)) {
    FailStart(failure, false, "the command line ends inside a quote");
    return false;
  }
  if (words.empty() || words[0].empty()) {
    FailStart(failure, true, "the command line names no program");
    return false;
  }
  const char* pathVariable = getenv("PATH");
  const std::vector<std::string> places = ProgramPlaces(
      words[0], CurrentDirectory(), besideDirectory, pathVariable != nullptr ? pathVariable : "");
  for (const std::string& place : places) {
    for (const std::string& candidate : ProgramFileCandidates(place)) {
      if (!IsExecutableFile(candidate)) continue;
      out.path = candidate;
      out.directory = candidate.substr(0, candidate.rfind('/') + 1);
      out.commandLine = commandLine;
      return true;
    }
  }
  FailUnfound(words[0], places, failure);
  return false;
}

bool StartProcess(const std::string& commandLine, const std::string& workingDirectory,
                  std::uint32_t priorityClass, std::int32_t threadPriority, ChildProcess& child,
                  StartFailure* failure) {
  child = ChildProcess{};
  ProgramFile program;
  if (!FindProgram(commandLine, "", program, failure)) return false;
  return StartProgram(program, workingDirectory, priorityClass, threadPriority, child, failure);
}

bool StartProgram(const ProgramFile& program, const std::string& workingDirectory,
                  std::uint32_t priorityClass, std::int32_t threadPriority, ChildProcess& child,
                  StartFailure* failure) {
  child = ChildProcess{};
  std::vector<std::string> words;
  if (!SplitCommandLine(program.commandLine, words) || words.empty()) {
    FailStart(failure, false, "the command line ends inside a quote");
    return false;
  }
  const std::string& path = program.path;
  // Everything the child needs is built before the fork.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // Before the engine's own code runs, so that every thread it makes starts with it; a refused
  // raise is seen when the priority is applied again.
  const int nice = NiceOfClassAndThread(priorityClass, threadPriority);

  int input[2] = {-1, -1};
  int output[2] = {-1, -1};
  int error[2] = {-1, -1};
  if (!MakePipe(input) || !MakePipe(output) || !MakePipe(error)) {
    FailStart(failure, false, "no pipes: " + ErrorText(errno));
    for (int* fds : {input, output, error}) {
      CloseFd(fds[0]);
      CloseFd(fds[1]);
    }
    return false;
  }

  const pid_t parent = getpid();
  std::shared_ptr<ChildRecord> record;
  pid_t pid = ForkWatched(
      [&](bool dieWithParent) {
        ExecChild(path.c_str(), argv.data(), workingDirectory.c_str(), nice, input[0], output[1],
                  error[1], parent, dieWithParent);
      },
      record);

  CloseFd(input[0]);
  CloseFd(output[1]);
  CloseFd(error[1]);
  bool started = pid > 0;
  if (!started) FailStart(failure, false, ErrorText(errno));
  if (started) {
    setpgid(pid, pid);  // also here, so that the group exists before we might signal it
    int childError = 0;
    ssize_t n;
    do n = read(error[0], &childError, sizeof childError);
    while (n < 0 && errno == EINTR);
    if (n > 0) {  // the exec failed; the end of the pipe without data means it succeeded
      ChildProcess failed;
      failed.id = static_cast<ProcessId>(pid);
      failed.record = record;
      ReapProcess(failed);
      started = false;
      if (childError < 0)
        FailStart(failure, false,
                  "working directory " + workingDirectory + ": " + ErrorText(-childError));
      else
        FailStart(failure, childError == ENOENT || childError == ENOTDIR, ErrorText(childError),
                  words[0]);
    }
  }
  CloseFd(error[0]);
  if (!started) {
    CloseFd(input[1]);
    CloseFd(output[0]);
    return false;
  }
  child.id = static_cast<ProcessId>(pid);
  child.record = std::move(record);
  // Our end only (the engine's end is another open file): a line that fits goes at once from the
  // thread that sends it, and one that does not waits in the channel's writer, never in a sender.
  fcntl(input[1], F_SETFL, fcntl(input[1], F_GETFL) | O_NONBLOCK);
  child.inputWrite = input[1];
  child.outputRead = output[0];
  return true;
}

bool ChildRunning(const ChildProcess& child) {
  if (child.record == nullptr) return false;
  std::lock_guard<std::mutex> lock(child.record->lock);
  return !child.record->reaped;
}

bool TryReapProcess(ChildProcess& child) {
  if (!ChildRunning(child)) return true;
  for (;;) {
    pid_t result = waitpid(static_cast<pid_t>(child.id), nullptr, WNOHANG);
    if (result == 0) return false;
    if (result > 0 || errno != EINTR) {  // reaped, or not our child (any more)
      EndWatch(*child.record);
      return true;
    }
  }
}

bool WaitForProcessExit(ChildProcess& child, int timeoutMs) {
  const std::uint32_t start = TickCount();
  for (;;) {
    if (TryReapProcess(child)) return true;
    if (static_cast<std::int64_t>(TickCount() - start) >= timeoutMs) return false;
    SleepMs(5);
  }
}

void TerminateProcess(ChildProcess& child) {
  if (!ChildRunning(child)) return;
  kill(-static_cast<pid_t>(child.id), SIGKILL);
  kill(static_cast<pid_t>(child.id), SIGKILL);
}

void ReapProcess(ChildProcess& child) {
  if (!ChildRunning(child)) return;
  while (waitpid(static_cast<pid_t>(child.id), nullptr, 0) < 0 && errno == EINTR) {
  }
  EndWatch(*child.record);
}

}  // namespace platform
