// Runs a program at a given priority class with our standard handles, and returns its exit code:
// the whole-process tests start kolvex.exe at below-normal class with it, as "start
// /belownormal" would on Windows (Wine's start ignores the class).
//
// Usage: start_at_class CLASS PROGRAM [ARGUMENTS...]   (PROGRAM on: the rest of our command line)

#include <cstdio>
#include <cstdlib>

#include "child_win32.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: start_at_class CLASS PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  const DWORD priorityClass = static_cast<DWORD>(std::strtoul(argv[1], nullptr, 10));
  DWORD code = 1;
  if (!tools::RunChild(tools::AfterFirstWord(tools::AfterFirstWord(GetCommandLineW())),
                       priorityClass, code)) {
    std::fprintf(stderr, "start_at_class: cannot start %s\n", argv[2]);
    return 127;
  }
  return static_cast<int>(code);
}
