#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file.h"

namespace platform {

namespace {

// Windows lets one writer at a time open a file; the same here, so that two adapters started
// in one directory never tear each other's log. A file system without locks does not stop the
// open.
bool LockForWriting(int fd) {
  int result;
  while ((result = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  return result == 0 || errno != EWOULDBLOCK;
}

}  // namespace

Handle OpenFile(const std::string& name, bool write, bool create, bool plainFileOnly) {
  if (name.empty()) return NoHandle;
  // Without O_NONBLOCK the open of a FIFO would wait for a writer before it could be refused.
  int flags = O_CLOEXEC | (write ? O_RDWR : O_RDONLY) | (create ? O_CREAT : 0) |
              (plainFileOnly ? O_NONBLOCK : 0);
  int fd;
  while ((fd = open(name.c_str(), flags, 0644)) < 0 && errno == EINTR) {
  }
  if (fd < 0) return NoHandle;
  // A directory opens on POSIX but is no file to read lines from.
  struct stat info {};
  bool refused = fstat(fd, &info) != 0 || S_ISDIR(info.st_mode) ||
                 (plainFileOnly && !S_ISREG(info.st_mode)) ||
                 (write && S_ISREG(info.st_mode) && !LockForWriting(fd));
  if (refused) {
    // The reason outlives the close, for the messages that say why.
    const int why = S_ISDIR(info.st_mode) ? EISDIR : (write ? EAGAIN : EINVAL);
    close(fd);
    errno = why;
    return NoHandle;
  }
  if (plainFileOnly) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

std::int64_t SeekFile(Handle h, std::int64_t offset, bool toEnd) {
  if (h < 0) return -1;
  off_t at = toEnd ? lseek(static_cast<int>(h), 0, SEEK_END)
                   : lseek(static_cast<int>(h), static_cast<off_t>(offset), SEEK_SET);
  return at < 0 ? -1 : static_cast<std::int64_t>(at);
}

long long ReadFile(Handle h, char* buffer, std::size_t n) {
  return ReadBytes(h, buffer, n);
}

bool WriteFile(Handle h, const char* data, std::size_t n) {
  return WriteAll(h, data, n);
}

}  // namespace platform
