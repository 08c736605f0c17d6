// What the Windows test tools share: their command line after its first words, exactly as it
// was given, and running it as a child with their own standard handles.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

namespace tools {

// The text after the line's first word (quoted or not) and the blanks after it.
inline const wchar_t* AfterFirstWord(const wchar_t* line) {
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

// Runs commandLine with our standard handles, at priorityClass when it is not 0, and waits for
// it; false when it cannot start.
inline bool RunChild(std::wstring commandLine, DWORD priorityClass, DWORD& exitCode) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION info{};
  // Suspended until the class is set once more: Wine ignores the class in the creation flags.
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                      priorityClass | CREATE_SUSPENDED, nullptr, nullptr, &startup, &info))
    return false;
  if (priorityClass != 0) SetPriorityClass(info.hProcess, priorityClass);
  ResumeThread(info.hThread);
  WaitForSingleObject(info.hProcess, INFINITE);
  exitCode = 1;
  GetExitCodeProcess(info.hProcess, &exitCode);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return true;
}

}  // namespace tools
