// Runs a program at a given priority class with our standard handles, and returns its exit code:
// the whole-process tests start kolvex.exe at below-normal class with it, as "start
// /belownormal" would on Windows (Wine's start ignores the class).
//
// Usage: start_at_class CLASS PROGRAM [ARGUMENTS...]

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The arguments as the runtime split them, quoted again for the child's runtime.
std::string Quote(const std::string& word) {
  if (!word.empty() && word.find_first_of(" \t\"") == std::string::npos) return word;
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : word) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: start_at_class CLASS PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  const DWORD priorityClass = static_cast<DWORD>(std::strtoul(argv[1], nullptr, 10));
  std::string line = Quote(argv[2]);
  for (int i = 3; i < argc; ++i) line += " " + Quote(argv[i]);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION info{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE,
                      priorityClass | CREATE_SUSPENDED, nullptr, nullptr, &startup, &info)) {
    std::fprintf(stderr, "start_at_class: cannot start %s\n", argv[2]);
    return 127;
  }
  SetPriorityClass(info.hProcess, priorityClass);
  ResumeThread(info.hThread);
  WaitForSingleObject(info.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(info.hProcess, &code);
  return static_cast<int>(code);
}
