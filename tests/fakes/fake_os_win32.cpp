#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cstdlib>

#include "fake_os.h"

namespace fake {
namespace {

HANDLE record = INVALID_HANDLE_VALUE;

void WriteHandle(HANDLE h, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    DWORD put = 0;
    if (!WriteFile(h, text.data() + done, static_cast<DWORD>(text.size() - done), &put, nullptr) ||
        put == 0)
      return;
    done += put;
  }
}

}  // namespace

long long MonotonicMs() {
  LARGE_INTEGER counter, frequency;
  QueryPerformanceCounter(&counter);
  QueryPerformanceFrequency(&frequency);
  return static_cast<long long>(counter.QuadPart / (frequency.QuadPart / 1000));
}

long long ReadInput(char* buffer, std::size_t n) {
  DWORD got = 0;
  if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, static_cast<DWORD>(n), &got, nullptr))
    return 0;
  return got;
}

void WriteStream(int stream, const std::string& text) {
  WriteHandle(GetStdHandle(stream == 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE), text);
}

bool OpenRecord(const std::string& path) {
  // Shared for reading and writing: the tests read the record while the engine runs.
  record = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  return record != INVALID_HANDLE_VALUE;
}

void AppendRecord(const std::string& text) {
  if (record != INVALID_HANDLE_VALUE) WriteHandle(record, text);
}

std::string ProcessFacts() {
  // In UTF-8, as the tests name their directories.
  wchar_t cwd[MAX_PATH + 1];
  DWORD length = GetCurrentDirectoryW(MAX_PATH + 1, cwd);
  std::string dir = "?";
  if (length > 0 && length <= MAX_PATH) {
    int size = WideCharToMultiByte(CP_UTF8, 0, cwd, static_cast<int>(length), nullptr, 0, nullptr,
                                   nullptr);
    dir.assign(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, cwd, static_cast<int>(length), dir.data(), size, nullptr,
                        nullptr);
  }
  // A directory other than a drive's root is reported without its trailing separator.
  if (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
  return "pid=" + std::to_string(GetCurrentProcessId()) +
         " class=" + std::to_string(GetPriorityClass(GetCurrentProcess())) +
         " thread=" + std::to_string(GetThreadPriority(GetCurrentThread())) + " cwd=" + dir;
}

void ExitNow(int code) {
  // Nothing is buffered: every write above went straight to the system.
  ExitProcess(static_cast<UINT>(code));
}

}  // namespace fake
