#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file.h"

namespace platform {

Handle OpenFile(const std::string& name, bool write, bool create) {
  if (name.empty()) return NoHandle;
  int flags = O_CLOEXEC | (write ? O_RDWR : O_RDONLY) | (create ? O_CREAT : 0);
  int fd;
  while ((fd = open(name.c_str(), flags, 0644)) < 0 && errno == EINTR) {
  }
  if (fd < 0) return NoHandle;
  // A directory opens on POSIX but is no file to read lines from.
  struct stat info {};
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    close(fd);
    return NoHandle;
  }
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
