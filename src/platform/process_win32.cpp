#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <map>
#include <memory>
#include <mutex>

#include "platform/priority.h"
#include "platform/process.h"
#include "platform/text.h"

namespace platform {
namespace {

// The process and main-thread handles of a child, kept from its creation until it is reaped;
// while we hold them, its id cannot be given to another process.
struct Child {
  Child(HANDLE p, HANDLE t) : process(p), thread(t) {}
  ~Child() {
    ::CloseHandle(process);
    ::CloseHandle(thread);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  const HANDLE process;
  const HANDLE thread;
};

std::mutex& ChildrenLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

std::map<ProcessId, std::shared_ptr<Child>>& Children() {
  static auto* children = new std::map<ProcessId, std::shared_ptr<Child>>;
  return *children;
}

// A shared reference, so that a wait goes on safely while another thread reaps the child.
std::shared_ptr<Child> FindChild(ProcessId id) {
  std::lock_guard<std::mutex> guard(ChildrenLock());
  auto it = Children().find(id);
  return it == Children().end() ? nullptr : it->second;
}

void ForgetChild(ProcessId id) {
  std::shared_ptr<Child> child;
  std::lock_guard<std::mutex> guard(ChildrenLock());
  auto it = Children().find(id);
  if (it == Children().end()) return;
  child = std::move(it->second);
  Children().erase(it);
}

// Inheritable pipe ends exist only while this is held, so that no other child started meanwhile
// can inherit them.
std::mutex& LaunchLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

bool IsPriorityClass(std::uint32_t value) {
  switch (value) {
    case IdlePriorityClass:
    case BelowNormalPriorityClass:
    case NormalPriorityClass:
    case AboveNormalPriorityClass:
    case HighPriorityClass:
    case RealtimePriorityClass:
      return true;
    default:
      return false;
  }
}

void CloseAll(std::initializer_list<HANDLE> handles) {
  for (HANDLE h : handles)
    if (h != nullptr) ::CloseHandle(h);
}

// Only the two pipe ends are handed to the child, whatever else of ours is inheritable (the
// standard handles a GUI gave us may be). False when the list cannot be made.
class InheritOnly {
 public:
  InheritOnly(HANDLE a, HANDLE b) : handles_{a, b} {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_.reset(new char[size]);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.get());
    if (!InitializeProcThreadAttributeList(list, 1, 0, &size)) return;
    list_ = list;
    if (!UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_,
                                   sizeof handles_, nullptr, nullptr)) {
      DeleteProcThreadAttributeList(list_);
      list_ = nullptr;
    }
  }
  ~InheritOnly() {
    if (list_ != nullptr) DeleteProcThreadAttributeList(list_);
  }
  InheritOnly(const InheritOnly&) = delete;
  InheritOnly& operator=(const InheritOnly&) = delete;
  LPPROC_THREAD_ATTRIBUTE_LIST List() const { return list_; }

 private:
  HANDLE handles_[2];
  std::unique_ptr<char[]> storage_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

}  // namespace

bool StartProcess(const std::string& commandLine, const std::string& workingDirectory,
                  std::uint32_t priorityClass, std::int32_t threadPriority, ChildProcess& child) {
  child = ChildProcess{};
  if (Trim(commandLine).empty()) return false;
  std::lock_guard<std::mutex> launching(LaunchLock());

  // Both pipes are made inheritable; our own ends are then taken out of inheritance.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE outputRead = nullptr, outputWrite = nullptr, inputRead = nullptr, inputWrite = nullptr;
  if (!CreatePipe(&outputRead, &outputWrite, &inherit, 0)) return false;
  if (!CreatePipe(&inputRead, &inputWrite, &inherit, 0)) {
    CloseAll({outputRead, outputWrite});
    return false;
  }
  if (!SetHandleInformation(outputRead, HANDLE_FLAG_INHERIT, 0) ||
      !SetHandleInformation(inputWrite, HANDLE_FLAG_INHERIT, 0)) {
    CloseAll({outputRead, outputWrite, inputRead, inputWrite});
    return false;
  }

  STARTUPINFOEXA startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = inputRead;
  startup.StartupInfo.hStdOutput = outputWrite;
  startup.StartupInfo.hStdError = outputWrite;  // error output arrives as engine lines
  InheritOnly inheritOnly(inputRead, outputWrite);
  const DWORD startClass = IsPriorityClass(priorityClass) ? priorityClass : NormalPriorityClass;
  // Suspended until its class is set once more: Wine ignores the class in the creation flags.
  DWORD flags = startClass | DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP | CREATE_SUSPENDED;
  if (inheritOnly.List() != nullptr) {
    startup.lpAttributeList = inheritOnly.List();
    flags |= EXTENDED_STARTUPINFO_PRESENT;
  } else {
    startup.StartupInfo.cb = sizeof startup.StartupInfo;
  }

  // The command line goes to the system as it stands: the program is its first item, found by
  // the system's own search.
  std::string line = commandLine;
  PROCESS_INFORMATION info{};
  const BOOL created = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, flags, nullptr,
                                      workingDirectory.empty() ? nullptr : workingDirectory.c_str(),
                                      &startup.StartupInfo, &info);
  // Only the child holds its ends now, so the output pipe breaks when the child exits.
  CloseAll({inputRead, outputWrite});
  if (!created) {
    CloseAll({outputRead, inputWrite});
    return false;
  }
  SetPriorityClass(info.hProcess, startClass);
  SetThreadPriority(info.hThread, threadPriority);
  ResumeThread(info.hThread);
  {
    std::lock_guard<std::mutex> guard(ChildrenLock());
    Children()[info.dwProcessId] = std::make_shared<Child>(info.hProcess, info.hThread);
  }
  child.id = info.dwProcessId;
  child.inputWrite = reinterpret_cast<Handle>(inputWrite);
  child.outputRead = reinterpret_cast<Handle>(outputRead);
  return true;
}

bool TryReapProcess(ProcessId id) {
  return WaitForProcessExit(id, 0);
}

bool WaitForProcessExit(ProcessId id, int timeoutMs) {
  std::shared_ptr<Child> child = FindChild(id);
  if (child == nullptr) return true;  // never ours, or reaped already
  DWORD wait = static_cast<DWORD>(timeoutMs > 0 ? timeoutMs : 0);
  if (WaitForSingleObject(child->process, wait) != WAIT_OBJECT_0) return false;
  ForgetChild(id);
  return true;
}

void TerminateProcess(ProcessId id) {
  std::shared_ptr<Child> child = FindChild(id);
  if (child != nullptr) ::TerminateProcess(child->process, 0);
}

void ReapProcess(ProcessId id) {
  std::shared_ptr<Child> child = FindChild(id);
  if (child == nullptr) return;
  WaitForSingleObject(child->process, INFINITE);
  ForgetChild(id);
}

// Here rather than with the adapter's own priorities: it needs the child's handles.
bool SetProcessPriority(ProcessId id, std::uint32_t priorityClass, std::int32_t threadPriority) {
  std::shared_ptr<Child> child = FindChild(id);
  if (child == nullptr) return true;
  const bool classSet = SetPriorityClass(child->process, priorityClass) != 0;
  const bool threadSet = SetThreadPriority(child->thread, threadPriority) != 0;
  return classSet && threadSet;
}

}  // namespace platform
