#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>

#include "platform/os_io.h"
#include "platform/text.h"
#include "platform/wide_win32.h"

namespace platform {

namespace {

HANDLE Native(Handle h) {
  return reinterpret_cast<HANDLE>(h);
}

// GetStdHandle gives null for a process without that handle.
bool IsValid(Handle h) {
  return h != NoHandle && h != 0;
}

DWORD Chunk(std::size_t n) {
  return static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30));
}

long long ReadOnce(Handle h, char* buffer, std::size_t n) {
  DWORD got = 0;
  if (::ReadFile(Native(h), buffer, Chunk(n), &got, nullptr))
    return got > 0 ? static_cast<long long>(got) : ReadEnd;
  DWORD error = GetLastError();
  return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF ? ReadEnd : ReadError;
}

}  // namespace

long long ReadBytes(Handle h, char* buffer, std::size_t n) {
  if (!IsValid(h) || n == 0) return ReadError;
  return ReadOnce(h, buffer, n);
}

bool WriteAll(Handle h, const char* data, std::size_t n) {
  if (!IsValid(h)) return false;
  while (n > 0) {
    DWORD put = 0;
    // A synchronous pipe or file takes everything in one call; the loop covers huge texts.
    if (!::WriteFile(Native(h), data, Chunk(n), &put, nullptr) || put == 0) return false;
    data += put;
    n -= put;
  }
  return true;
}

bool MakePipe(Handle& readEnd, Handle& writeEnd) {
  HANDLE r = nullptr;
  HANDLE w = nullptr;
  // No security attributes: neither end is inherited by a child.
  if (!CreatePipe(&r, &w, nullptr, 0)) {
    readEnd = writeEnd = NoHandle;
    return false;
  }
  readEnd = reinterpret_cast<Handle>(r);
  writeEnd = reinterpret_cast<Handle>(w);
  return true;
}

void CloseHandle(Handle h) {
  if (IsValid(h)) ::CloseHandle(Native(h));
}

namespace {

Handle Standard(DWORD which) {
  HANDLE h = GetStdHandle(which);
  return h == nullptr || h == INVALID_HANDLE_VALUE ? NoHandle : reinterpret_cast<Handle>(h);
}

}  // namespace

Handle StdInput() {
  return Standard(STD_INPUT_HANDLE);
}

Handle StdOutput() {
  return Standard(STD_OUTPUT_HANDLE);
}

std::string LastErrorText() {
  const DWORD error = GetLastError();
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = length > 0 ? Trim(Narrow(std::wstring_view(text, length))) : std::string();
  if (text != nullptr) LocalFree(text);
  return message.empty() ? "error " + std::to_string(error) : message;
}

// A write to a pipe without a reader already fails with ERROR_NO_DATA here; there is no signal.
void IgnoreBrokenPipes() {}

}  // namespace platform
