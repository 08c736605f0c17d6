/*
 * Opens, positions, reads and writes files through Win32 handles, which callers hold as the
 * integer type Handle. Failures to open or seek come back as NoHandle or -1.
 */
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "platform/file.h"
#include "platform/wide_win32.h"

namespace platform {

Handle OpenFile(const std::string& name, bool write, bool create, bool plainFileOnly) {
  const std::wstring wide = Widen(name);
  if (wide.empty()) return NoHandle;
  // Others may read the file meanwhile, not write it. A directory does not open without
  // FILE_FLAG_BACKUP_SEMANTICS, so it is refused like a missing file.
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ | (write ? GENERIC_WRITE : 0), FILE_SHARE_READ,
                         nullptr, static_cast<DWORD>(create ? OPEN_ALWAYS : OPEN_EXISTING),
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) return NoHandle;
  // A device name such as NUL can open successfully, so the type is checked on the open handle.
  if (plainFileOnly && GetFileType(h) != FILE_TYPE_DISK) {
    ::CloseHandle(h);
    return NoHandle;
  }
  return reinterpret_cast<Handle>(h);
}

std::int64_t SeekFile(Handle h, std::int64_t offset, bool toEnd) {
  if (h == NoHandle || offset < 0) return -1;
  // The offset travels in two 32-bit halves: 5 GiB is high 1 and low 0x40000000. The call writes
  // the new position's upper half back into high.
  LONG high = toEnd ? 0 : static_cast<LONG>(offset >> 32);
  const LONG low = toEnd ? 0 : static_cast<LONG>(offset & 0xffffffff);
  // 0xFFFFFFFF is both the failure value and a valid low half, as at offset 4294967295. Only the
  // last error tells them apart, so an old one must be cleared first.
  SetLastError(NO_ERROR);
  DWORD at = SetFilePointer(reinterpret_cast<HANDLE>(h), low, &high,
                            static_cast<DWORD>(toEnd ? FILE_END : FILE_BEGIN));
  if (at == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) return -1;
  return (static_cast<std::int64_t>(high) << 32) | at;
}

long long ReadFile(Handle h, char* buffer, std::size_t n) {
  return ReadBytes(h, buffer, n);
}

bool WriteFile(Handle h, const char* data, std::size_t n) {
  return WriteAll(h, data, n);
}

}  // namespace platform
