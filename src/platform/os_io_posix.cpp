/*
 * Byte transfer over POSIX file descriptors, together with pipes, the standard handles and the
 * text for errno. Both transfer loops start again after a signal interrupts them and sleep in poll
 * when a non-blocking descriptor is not ready, so the caller need not handle either case. A failed
 * system call leaves its cause in errno, so LastErrorText must be asked before another call
 * changes it.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/os_io.h"

namespace platform {

namespace {

int Fd(Handle h) {
  return static_cast<int>(h);
}

}  // namespace

long long ReadBytes(Handle h, char* buffer, std::size_t n) {
  if (h < 0 || n == 0) return ReadError;
  for (;;) {
    ssize_t got = read(Fd(h), buffer, n);
    if (got > 0) return got;
    if (got == 0) return ReadEnd;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // Sleeps without a time limit rather than spinning on read. A hang-up or error also wakes
      // poll, and the next read then reports it.
      pollfd fd{Fd(h), POLLIN, 0};
      if (poll(&fd, 1, -1) < 0 && errno != EINTR) return ReadError;
      continue;
    }
    return ReadError;
  }
}

bool WriteAll(Handle h, const char* data, std::size_t n) {
  if (h < 0) return false;
  while (n > 0) {
    ssize_t put = write(Fd(h), data, n);
    if (put > 0) {
      data += put;
      n -= static_cast<std::size_t>(put);
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd fd{Fd(h), POLLOUT, 0};
      if (poll(&fd, 1, -1) < 0 && errno != EINTR) return false;
      continue;
    }
    // A write that takes 0 bytes ends here too, so the loop cannot spin without progress.
    return false;
  }
  return true;
}

bool MakePipe(Handle& readEnd, Handle& writeEnd) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    readEnd = writeEnd = NoHandle;
    return false;
  }
  readEnd = fds[0];
  writeEnd = fds[1];
  return true;
}

void CloseHandle(Handle h) {
  // Linux releases the descriptor even when close reports EINTR; retrying could close another.
  if (h >= 0) close(Fd(h));
}

Handle StdInput() {
  return STDIN_FILENO;
}
Handle StdOutput() {
  return STDOUT_FILENO;
}

std::string LastErrorText() {
  return std::strerror(errno);
}

void IgnoreBrokenPipes() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

}  // namespace platform
