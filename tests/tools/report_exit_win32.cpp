// Runs a program with our standard handles and exits with its exit code. Under Wine a program
// that crashes while it exits hands 0 to its Linux parent; run through this, the crash shows:
// an exit code that is an exception code (0xC0000005, ...) is told on standard output, where a
// whole-process test reads it, and on standard error, and this exits with 255.
//
// Usage: report_exit PROGRAM [ARGUMENTS...]   (the rest of our command line, as it stands)

#include <cstdio>
#include <string>

#include "child_win32.h"

namespace {

void Tell(DWORD stream, const std::string& text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(stream), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace

int main() {
  const std::wstring rest = tools::AfterFirstWord(GetCommandLineW());
  if (rest.empty()) {
    std::fprintf(stderr, "usage: report_exit PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  DWORD code = 1;
  // Wine on a loaded machine now and then fails a process start that works a moment later:
  // the test wants the program's run, not the wrapper's bad luck.
  bool started = false;
  for (int attempt = 0; attempt < 5 && !started; ++attempt) {
    if (attempt > 0) Sleep(200);
    started = tools::RunChild(rest, 0, code);
  }
  if (!started) {
    std::fprintf(stderr, "report_exit: cannot start the program (error %lu)\n",
                 static_cast<unsigned long>(GetLastError()));
    return 127;
  }
  if (code < 0xC0000000u) return static_cast<int>(code);
  char text[80];
  std::snprintf(text, sizeof text, "report_exit: the program crashed with exception 0x%08lX\n",
                static_cast<unsigned long>(code));
  Tell(STD_OUTPUT_HANDLE, text);
  Tell(STD_ERROR_HANDLE, text);
  return 255;
}
