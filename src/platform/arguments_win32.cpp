/*
 * Splits the process's wide command line into arguments converted by Narrow, leaving out the
 * program name at index 0, and falls back to argv when the split fails.
 */
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
// clang-format off
#include <windows.h>
#include <shellapi.h>  // after windows.h, which it needs
// clang-format on

#include "platform/arguments.h"
#include "platform/wide_win32.h"

namespace platform {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) {
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return arguments;
  }
  for (int i = 1; i < count; ++i) arguments.push_back(Narrow(wide[i]));
  // One block holds the array and its strings, so one call frees both.
  LocalFree(wide);
  return arguments;
}

}  // namespace platform
