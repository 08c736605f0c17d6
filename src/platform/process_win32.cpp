#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/paths.h"
#include "platform/priority.h"
#include "platform/process.h"
#include "platform/text.h"
#include "platform/wide_win32.h"

namespace platform {

// The process and main-thread handles of a child, kept from its creation until it is reaped;
// while we hold them, its id cannot be given to another process.
struct ChildRecord {
  ChildRecord(HANDLE p, HANDLE t) : process(p), thread(t) {}
  ~ChildRecord() { Release(); }
  ChildRecord(const ChildRecord&) = delete;
  ChildRecord& operator=(const ChildRecord&) = delete;
  void Release() {
    if (process != nullptr) ::CloseHandle(process);
    if (thread != nullptr) ::CloseHandle(thread);
    process = thread = nullptr;
  }
  HANDLE process;
  HANDLE thread;
};

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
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

// Every engine goes into this job, which ends all in it once its last handle closes: ours, which
// the system closes when we end, however we end (a GUI that kills us, a closed console).
HANDLE EngineJob() {
  static const HANDLE job = [] {
    HANDLE created = CreateJobObjectW(nullptr, nullptr);
    if (created == nullptr) return created;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(created, JobObjectExtendedLimitInformation, &limits,
                                 sizeof limits)) {
      ::CloseHandle(created);
      return HANDLE(nullptr);
    }
    return created;
  }();
  return job;
}

// The system's text for an error with its insert (the program) filled, or its number when it
// has no text that can be filled.
std::string ErrorText(DWORD error, const std::string& program = {}) {
  wchar_t* text = nullptr;
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = length > 0 ? Narrow(std::wstring_view(text, length)) : std::string();
  if (text != nullptr) LocalFree(text);
  message = Trim(FillMessageInserts(message, program));
  return message.empty() ? "error " + std::to_string(error) : message;
}

// Errors that say the file is there but is no program this system runs.
bool IsNotAProgram(DWORD error) {
  switch (error) {
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH:
    case ERROR_EXE_MARKED_INVALID:
    case ERROR_BAD_FORMAT:
    case ERROR_INVALID_EXE_SIGNATURE:
      return true;
    default:
      return false;
  }
}

constexpr const char* NotAProgram = "is not a program";

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

std::string JoinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  return IsSeparator(directory.back()) ? directory + name : directory + "\\" + name;
}

// A plain file (not a folder) of that name.
bool IsFile(const std::string& path) {
  const std::wstring wide = Widen(path);
  if (wide.empty()) return false;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string CurrentDirectory() {
  std::string here;
  return FullPath(".", here) ? here : std::string();
}

std::string SearchPath() {
  const DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(L"PATH", value.data(), size);
  if (length == 0 || length >= size) return {};
  value.resize(length);
  return Narrow(value);
}

// The runs of words an unquoted program may be, shortest first, each with how many leading
// characters of the line it takes; the quoted program alone when the line starts with a quote.
std::vector<std::pair<std::string, std::size_t>> ProgramRuns(const std::string& commandLine) {
  std::vector<std::pair<std::string, std::size_t>> runs;
  std::string program;
  std::size_t length = 0;
  if (!ReadProgram(commandLine, program, length)) return runs;
  std::size_t start = 0;
  while (start < commandLine.size() && IsBlank(commandLine[start])) ++start;
  if (commandLine[start] == '"') return {{program, length}};
  for (std::size_t end = length;;) {
    runs.emplace_back(commandLine.substr(start, end - start), end);
    while (end < commandLine.size() && IsBlank(commandLine[end])) ++end;
    if (end >= commandLine.size()) return runs;
    while (end < commandLine.size() && !IsBlank(commandLine[end])) ++end;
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

// White space other than blanks, or blanks side by side: a definition file cannot carry them.
bool HoldsUnwritableSpace(const std::string& word) {
  for (char c : word)
    if (c != ' ' && CharInSet(c, WhiteSpace)) return true;
  return word.find("  ") != std::string::npos;
}

// An argument as the C runtime reads it back: plain when it holds no blank or quote; otherwise
// in double quotes, where backslashes count only before a quote.
void QuoteArgument(const std::string& word, std::string& out) {
  if (!word.empty() && word.find_first_of(" \"") == std::string::npos) {
    out += word;
    return;
  }
  out += '"';
  std::size_t backslashes = 0;
  for (char c : word) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote gets one of its own.
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, '\\');  // before the closing quote
  out += '"';
}

}  // namespace

bool QuoteCommandLine(const std::vector<std::string>& words, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (HoldsUnwritableSpace(word)) return false;
    if (i > 0) {
      out += ' ';
      QuoteArgument(word, out);
      continue;
    }
    // The program: the system reads it up to the next quote or blank, with no escapes at all.
    if (word.find('"') != std::string::npos) return false;
    const bool quoted = word.empty() || word.find(' ') != std::string::npos;
    out += quoted ? "\"" + word + "\"" : word;
  }
  return true;
}

// As the system reads the program when no application name is given; a line without its closing
// quote names the rest of the line.
bool ReadProgram(std::string_view commandLine, std::string& program, std::size_t& length) {
  std::size_t start = 0;
  while (start < commandLine.size() && IsBlank(commandLine[start])) ++start;
  std::size_t end = start;
  if (start < commandLine.size() && commandLine[start] == '"') {
    std::size_t close = commandLine.find('"', start + 1);
    end = close == std::string_view::npos ? commandLine.size() : close;
    program.assign(commandLine.substr(start + 1, end - start - 1));
    length = close == std::string_view::npos ? end : end + 1;
  } else {
    while (end < commandLine.size() && !IsBlank(commandLine[end])) ++end;
    program.assign(commandLine.substr(start, end - start));
    length = end;
  }
  if (!program.empty()) return true;
  length = 0;
  return false;
}

// A Windows path holds no double quote, so plain quotes suffice.
std::string QuoteProgram(const std::string& path) {
  return "\"" + path + "\"";
}

std::vector<std::string> ProgramPlaces(const std::string& program,
                                       const std::string& currentDirectory,
                                       const std::string& besideDirectory,
                                       const std::string& searchPath) {
  std::vector<std::string> places;
  if (program.empty()) return places;
  if (program.find_first_of("\\/:") != std::string::npos) {
    if (!IsRelativePath(program)) return {program};
    places.push_back(JoinPath(currentDirectory, program));
    if (!besideDirectory.empty()) places.push_back(JoinPath(besideDirectory, program));
    return places;
  }
  places.push_back(JoinPath(currentDirectory, program));
  if (!besideDirectory.empty()) places.push_back(JoinPath(besideDirectory, program));
  for (std::string_view entry : Tokens(searchPath, ";")) {
    std::string directory = Trim(entry);
    if (directory.size() >= 2 && directory.front() == '"' && directory.back() == '"')
      directory = directory.substr(1, directory.size() - 2);
    if (directory.empty()) continue;
    places.push_back(JoinPath(
        IsRelativePath(directory) ? JoinPath(currentDirectory, directory) : directory, program));
  }
  return places;
}

bool FindProgram(const std::string& commandLine, const std::string& besideDirectory,
                 ProgramFile& out, StartFailure* failure) {
  out = ProgramFile{};
  const auto runs = ProgramRuns(commandLine);
  if (runs.empty() || Widen(commandLine).empty()) {
    FailStart(failure, true, "the command line names no program");
    return false;
  }
  const std::string here = CurrentDirectory();
  const std::string searchPath = SearchPath();
  std::string unrunnable;  // the first run that names something that is no program file
  for (const auto& [program, length] : runs) {
    for (const std::string& place : ProgramPlaces(program, here, besideDirectory, searchPath)) {
      for (const std::string& candidate : ProgramFileCandidates(place)) {
        std::string full;
        if (!IsFile(candidate) || !FullPath(candidate, full)) continue;
        out.path = full;
        out.directory = full.substr(0, full.find_last_of("\\/") + 1);
        out.commandLine = QuoteProgram(full) + commandLine.substr(length);
        return true;
      }
      if (unrunnable.empty() && PathExists(place)) unrunnable = program;
    }
  }
  if (!unrunnable.empty()) {
    FailStart(failure, false, NotAProgram, unrunnable);
    return false;
  }
  const std::string& program = runs.front().first;
  const bool bare = program.find_first_of("\\/:") == std::string::npos;
  FailStart(failure, true,
            bare ? "not found here, beside the definition file or on the PATH" : "not found",
            program);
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
  // The program is started by its full path, never by the system's own search.
  const std::wstring application = Widen(program.path);
  std::wstring line = Widen(program.commandLine);
  if (application.empty() || line.empty()) {
    FailStart(failure, true, "the command line names no program");
    return false;
  }
  const std::wstring directory = Widen(workingDirectory);
  std::lock_guard<std::mutex> launching(LaunchLock());

  // Both pipes are made inheritable; our own ends are then taken out of inheritance.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE outputRead = nullptr, outputWrite = nullptr, inputRead = nullptr, inputWrite = nullptr;
  if (!CreatePipe(&outputRead, &outputWrite, &inherit, 0)) {
    FailStart(failure, false, "no pipes: " + ErrorText(GetLastError()));
    return false;
  }
  if (!CreatePipe(&inputRead, &inputWrite, &inherit, 0)) {
    FailStart(failure, false, "no pipes: " + ErrorText(GetLastError()));
    CloseAll({outputRead, outputWrite});
    return false;
  }
  if (!SetHandleInformation(outputRead, HANDLE_FLAG_INHERIT, 0) ||
      !SetHandleInformation(inputWrite, HANDLE_FLAG_INHERIT, 0)) {
    FailStart(failure, false, "no pipes: " + ErrorText(GetLastError()));
    CloseAll({outputRead, outputWrite, inputRead, inputWrite});
    return false;
  }

  STARTUPINFOEXW startup{};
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

  PROCESS_INFORMATION info{};
  const BOOL created =
      CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, TRUE, flags, nullptr,
                     directory.empty() ? nullptr : directory.c_str(), &startup.StartupInfo, &info);
  const DWORD createError = GetLastError();
  // Only the child holds its ends now, so the output pipe breaks when the child exits.
  CloseAll({inputRead, outputWrite});
  if (!created) {
    if (createError == ERROR_DIRECTORY)  // the working directory
      FailStart(failure, false,
                "working directory " + workingDirectory + ": " +
                    ErrorText(createError, workingDirectory));
    else if (IsNotAProgram(createError))
      FailStart(failure, false, NotAProgram, program.path);
    else
      FailStart(failure, createError == ERROR_FILE_NOT_FOUND || createError == ERROR_PATH_NOT_FOUND,
                ErrorText(createError, program.path), program.path);
    CloseAll({outputRead, inputWrite});
    return false;
  }
  SetPriorityClass(info.hProcess, startClass);
  SetThreadPriority(info.hThread, threadPriority);
  // Before it runs any code of its own. Where the system takes no nested job (an adapter already
  // in a job before Windows 8), the engine runs outside ours.
  if (EngineJob() != nullptr) AssignProcessToJobObject(EngineJob(), info.hProcess);
  ResumeThread(info.hThread);
  child.record = std::make_shared<ChildRecord>(info.hProcess, info.hThread);
  child.id = info.dwProcessId;
  child.inputWrite = reinterpret_cast<Handle>(inputWrite);
  child.outputRead = reinterpret_cast<Handle>(outputRead);
  return true;
}

bool ChildRunning(const ChildProcess& child) {
  return child.record != nullptr && child.record->process != nullptr;
}

bool TryReapProcess(ChildProcess& child) {
  return WaitForProcessExit(child, 0);
}

bool WaitForProcessExit(ChildProcess& child, int timeoutMs) {
  if (!ChildRunning(child)) return true;  // never started, or reaped already
  DWORD wait = static_cast<DWORD>(timeoutMs > 0 ? timeoutMs : 0);
  if (WaitForSingleObject(child.record->process, wait) != WAIT_OBJECT_0) return false;
  child.record->Release();
  return true;
}

void TerminateProcess(ChildProcess& child) {
  if (ChildRunning(child)) ::TerminateProcess(child.record->process, 0);
}

void ReapProcess(ChildProcess& child) {
  if (!ChildRunning(child)) return;
  WaitForSingleObject(child.record->process, INFINITE);
  child.record->Release();
}

// Here rather than with the adapter's own priorities: it needs the child's handles.
bool SetProcessPriority(const ChildProcess& child, std::uint32_t priorityClass,
                        std::int32_t threadPriority) {
  if (!ChildRunning(child)) return true;
  const bool classSet = SetPriorityClass(child.record->process, priorityClass) != 0;
  const bool threadSet = SetThreadPriority(child.record->thread, threadPriority) != 0;
  return classSet && threadSet;
}

}  // namespace platform
