#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

#include "platform/priority.h"

namespace platform {
namespace {

// On Linux a process id given to setpriority addresses that one thread: for our own pid
// the main thread, for a child's pid the child's main thread.
int NiceOf(pid_t id) {
  errno = 0;
  int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(id));
  return errno != 0 ? 0 : nice;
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

void SetProcessPriority(ProcessId id, std::uint32_t priorityClass, std::int32_t threadPriority) {
  if (id == NoProcess) return;
  setpriority(PRIO_PROCESS, static_cast<id_t>(id),
              NiceOfClassAndThread(priorityClass, threadPriority));
}

}  // namespace platform
