// Operating-system handles and byte I/O: the only door to the OS for pipes and standard handles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// An OS handle (a file descriptor on POSIX, a HANDLE on Windows); NoHandle when none.
using Handle = std::intptr_t;
inline constexpr Handle NoHandle = -1;

// Result of ReadBytes: a byte count (> 0), ReadEnd (the writer closed, end of file) or ReadError
// (any other failure).
inline constexpr long long ReadEnd = 0;
inline constexpr long long ReadError = -1;

// Reads up to n bytes; blocks until at least one byte, the end or an error. NoHandle or n == 0 is
// a ReadError. (The adapter's own reading goes through EventLoop, which never blocks on one
// source.)
long long ReadBytes(Handle h, char* buffer, std::size_t n);

// Writes all n bytes in one call (retrying partial writes); false on failure.
bool WriteAll(Handle h, const char* data, std::size_t n);

// Makes an anonymous pipe, both ends close-on-exec; false (both NoHandle) on failure.
bool MakePipe(Handle& readEnd, Handle& writeEnd);

void CloseHandle(Handle h);

Handle StdInput();
Handle StdOutput();

// The system's words for the last failed call of this thread (errno on POSIX, GetLastError on
// Windows), such as "No such file or directory", for messages that say why.
std::string LastErrorText();

// Writing to a pipe whose reader died must be a failed write, not a signal that kills us.
void IgnoreBrokenPipes();

}  // namespace platform
