// Runs a program with our standard handles and exits with its exit code. Under Wine a program
// that crashes while it exits hands 0 to its Linux parent; run through this, the crash shows:
// an exit code that is an exception code (0xC0000005, ...) is told on standard output, where a
// whole-process test reads it, and on standard error, and this exits with 255.
//
// Usage: report_exit PROGRAM [ARGUMENTS...]   (the rest of our command line, as it stands)

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// Our command line after our own name, exactly as we were given it.
wchar_t* AfterOwnName(wchar_t* line) {
  if (*line == L'"') {
    ++line;
    while (*line != L'\0' && *line != L'"') ++line;
    if (*line == L'"') ++line;
  } else {
    while (*line != L'\0' && *line != L' ' && *line != L'\t') ++line;
  }
  while (*line == L' ' || *line == L'\t') ++line;
  return line;
}

void Tell(HANDLE stream, const std::string& text) {
  DWORD written = 0;
  WriteFile(stream, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace

int main() {
  std::wstring rest = AfterOwnName(GetCommandLineW());
  if (rest.empty()) {
    std::fprintf(stderr, "usage: report_exit PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, rest.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &info)) {
    std::fprintf(stderr, "report_exit: cannot start the program (error %lu)\n",
                 static_cast<unsigned long>(GetLastError()));
    return 127;
  }
  WaitForSingleObject(info.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(info.hProcess, &code);
  if (code < 0xC0000000u) return static_cast<int>(code);
  char text[80];
  std::snprintf(text, sizeof text, "report_exit: the program crashed with exception 0x%08lX\n",
                static_cast<unsigned long>(code));
  Tell(startup.hStdOutput, text);
  Tell(startup.hStdError, text);
  return 255;
}
