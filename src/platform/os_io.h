// Operating-system handles and byte I/O: the only door to the OS for pipes and standard handles.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// An OS handle (a file descriptor on POSIX, a HANDLE on Windows); NoHandle when none.
using Handle = std::intptr_t;
inline constexpr Handle NoHandle = -1;

// Result of ReadBytes: a byte count (> 0), ReadEnd (the writer closed, end of file),
// ReadError (any other failure) or ReadCancelled (the reader's cancel was signalled).
inline constexpr long long ReadEnd = 0;
inline constexpr long long ReadError = -1;
inline constexpr long long ReadCancelled = -2;

// Lets another thread wake a reader blocked in ReadBytes; owned by the reading thread's object.
class ReadCancel {
 public:
  ReadCancel();
  ~ReadCancel();
  ReadCancel(const ReadCancel&) = delete;
  ReadCancel& operator=(const ReadCancel&) = delete;
  void Signal();  // makes the current and every later read return ReadCancelled
  void Clear();   // re-arms for a new reader thread
  bool IsSignalled() const;
  Handle WaitHandle() const;  // implementation detail for ReadBytes

 private:
  Handle readEnd_ = NoHandle;
  Handle writeEnd_ = NoHandle;
};

// Reads up to n bytes; blocks until at least one byte, the end, an error or a cancel.
// NoHandle or n == 0 is a ReadError.
long long ReadBytes(Handle h, char* buffer, std::size_t n, const ReadCancel* cancel = nullptr);

// Writes all n bytes in one call (retrying partial writes); false on failure.
bool WriteAll(Handle h, const char* data, std::size_t n);

// Writes all n bytes at once when that cannot wait: h is a non-blocking pipe (the engine's input
// on POSIX), n is at most what a pipe writes atomically, and there is room for them now. True
// when the bytes are dealt with (written, or a failure that waiting would not mend); false, with
// nothing written, when they would have to wait, and on systems that cannot tell.
bool WriteWithoutWaiting(Handle h, const char* data, std::size_t n);

// Makes an anonymous pipe, both ends close-on-exec; false (both NoHandle) on failure.
bool MakePipe(Handle& readEnd, Handle& writeEnd);

void CloseHandle(Handle h);

Handle StdInput();
Handle StdOutput();

// Writing to a pipe whose reader died must be a failed write, not a signal that kills us.
void IgnoreBrokenPipes();

}  // namespace platform
