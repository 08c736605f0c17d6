#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "platform/priority.h"

// The Windows values are the adapter's own vocabulary: classes and thread priorities pass
// through unchanged. SetProcessPriority lives with the child processes (process_win32.cpp).

namespace platform {
namespace {

// A real handle of the main thread, taken on the first call: the first callers run during
// start-up on the main thread, and the watch asks again later from the same thread.
HANDLE MainThread() {
  static const HANDLE thread = [] {
    HANDLE h = nullptr;
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &h, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    return h;
  }();
  return thread;
}

// Static initialisation runs on the main thread; take the handle then at the latest.
[[maybe_unused]] const HANDLE mainThreadAtStart = MainThread();

}  // namespace

std::uint32_t AdapterPriorityClass() {
  DWORD priorityClass = GetPriorityClass(GetCurrentProcess());
  return priorityClass != 0 ? priorityClass : NormalPriorityClass;
}

void SetAdapterPriorityClass(std::uint32_t priorityClass) {
  SetPriorityClass(GetCurrentProcess(), priorityClass);
}

std::int32_t MainThreadPriority() {
  HANDLE thread = MainThread();
  int priority = thread != nullptr ? GetThreadPriority(thread) : THREAD_PRIORITY_ERROR_RETURN;
  return priority == THREAD_PRIORITY_ERROR_RETURN ? ThreadPriorityNormal : priority;
}

void SetMainThreadPriority(std::int32_t threadPriority) {
  HANDLE thread = MainThread();
  if (thread != nullptr) SetThreadPriority(thread, threadPriority);
}

}  // namespace platform
