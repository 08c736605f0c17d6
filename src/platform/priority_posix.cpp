#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/priority.h"

namespace platform {
namespace {

// Reading the thread list again stops after this many rounds: a process that makes threads
// without end must not hold the caller.
constexpr int MaxPasses = 8;

// On Linux a process id given to setpriority addresses that one thread: for our own pid
// the main thread, for a child's pid the child's main thread.
int NiceOf(pid_t id) {
  errno = 0;
  int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(id));
  return errno != 0 ? 0 : nice;
}

// The ids of a process's threads; only its own id when the list cannot be read.
std::vector<pid_t> ThreadsOf(pid_t id) {
  std::vector<pid_t> threads;
  const std::string path = "/proc/" + std::to_string(id) + "/task";
  if (DIR* dir = opendir(path.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      char* end = nullptr;
      long thread = std::strtol(entry->d_name, &end, 10);
      if (end != entry->d_name && *end == '\0' && thread > 0)
        threads.push_back(static_cast<pid_t>(thread));
    }
    closedir(dir);
  }
  if (threads.empty()) threads.push_back(id);
  return threads;
}

}  // namespace

std::uint32_t AdapterPriorityClass() {
  return ClassOfNice(NiceOf(getpid()));
}

void SetAdapterPriorityClass(std::uint32_t priorityClass) {
  setpriority(PRIO_PROCESS, static_cast<id_t>(getpid()), NiceOfClass(priorityClass));
}

std::int32_t MainThreadPriority() {
  return ThreadPriorityNormal;
}

void SetMainThreadPriority(std::int32_t) {}

bool SetProcessPriority(const ChildProcess& child, std::uint32_t priorityClass,
                        std::int32_t threadPriority) {
  // A reaped child's id may already belong to another process.
  if (!ChildRunning(child)) return true;
  const ProcessId id = child.id;
  const int nice = NiceOfClassAndThread(priorityClass, threadPriority);
  // A thread starts with its creator's nice value, so one made while we go through the list is
  // right unless its creator was not set yet: then it shows up when the list is read again.
  std::set<pid_t> done;
  bool refused = false;
  for (int pass = 0; pass < MaxPasses; ++pass) {
    bool added = false;
    for (pid_t thread : ThreadsOf(static_cast<pid_t>(id))) {
      if (!done.insert(thread).second) continue;
      added = true;
      if (setpriority(PRIO_PROCESS, static_cast<id_t>(thread), nice) != 0 &&
          (errno == EACCES || errno == EPERM))
        refused = true;
    }
    if (!added) break;
  }
  return !refused;
}

}  // namespace platform
