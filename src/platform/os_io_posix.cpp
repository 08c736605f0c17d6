#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/os_io.h"

namespace platform {

namespace {

int Fd(Handle h) {
  return static_cast<int>(h);
}

// A read that blocks only in poll, so that the cancel pipe can wake it.
long long ReadCancellable(int fd, char* buffer, std::size_t n, int cancelFd) {
  for (;;) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {cancelFd, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return ReadError;
    }
    // A cancel wins over pending data: every read after Signal returns ReadCancelled.
    if (fds[1].revents != 0) return ReadCancelled;
    if ((fds[0].revents & POLLNVAL) != 0) return ReadError;
    if (fds[0].revents == 0) continue;
    ssize_t got = read(fd, buffer, n);
    if (got > 0) return got;
    if (got == 0) return ReadEnd;
    // A non-blocking source may report readiness spuriously; poll again rather than spin.
    if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
    return ReadError;
  }
}

}  // namespace

ReadCancel::ReadCancel() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    readEnd_ = fds[0];
    writeEnd_ = fds[1];
  }
}

ReadCancel::~ReadCancel() {
  CloseHandle(readEnd_);
  CloseHandle(writeEnd_);
}

void ReadCancel::Signal() {
  if (writeEnd_ == NoHandle) return;
  char byte = 1;
  // A full pipe (EAGAIN) is signalled already.
  while (write(Fd(writeEnd_), &byte, 1) < 0 && errno == EINTR) {
  }
}

void ReadCancel::Clear() {
  if (readEnd_ == NoHandle) return;
  char drain[64];
  for (;;) {
    ssize_t got = read(Fd(readEnd_), drain, sizeof drain);
    if (got > 0) continue;
    if (got < 0 && errno == EINTR) continue;
    break;
  }
}

bool ReadCancel::IsSignalled() const {
  if (readEnd_ == NoHandle) return false;
  pollfd fd{Fd(readEnd_), POLLIN, 0};
  int ready;
  while ((ready = poll(&fd, 1, 0)) < 0 && errno == EINTR) {
  }
  return ready > 0 && (fd.revents & POLLIN) != 0;
}

Handle ReadCancel::WaitHandle() const {
  return readEnd_;
}

long long ReadBytes(Handle h, char* buffer, std::size_t n, const ReadCancel* cancel) {
  // poll ignores negative descriptors, which would leave the read blocked for good.
  if (h < 0 || n == 0) return ReadError;
  if (cancel != nullptr && cancel->WaitHandle() != NoHandle)
    return ReadCancellable(Fd(h), buffer, n, Fd(cancel->WaitHandle()));
  for (;;) {
    ssize_t got = read(Fd(h), buffer, n);
    if (got > 0) return got;
    if (got == 0) return ReadEnd;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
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
    return false;
  }
  return true;
}

bool WriteWithoutWaiting(Handle h, const char* data, std::size_t n) {
  // Up to PIPE_BUF bytes, a non-blocking pipe takes all of them or none.
  if (h < 0 || n > PIPE_BUF) return false;
  const int flags = fcntl(Fd(h), F_GETFL);
  if (flags < 0 || (flags & O_NONBLOCK) == 0) return false;
  for (;;) {
    ssize_t put = write(Fd(h), data, n);
    if (put == static_cast<ssize_t>(n)) return true;
    if (put < 0 && errno == EINTR) continue;
    return !(put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
  }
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

void IgnoreBrokenPipes() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

}  // namespace platform
