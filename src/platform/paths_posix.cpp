/*
 * Path services for POSIX, built on the text of the name, the working directory, stat and /proc.
 * The two calls that fill a buffer begin with 256 bytes and double it while the result does not
 * fit; the last try has 2 MiB.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/paths.h"
#include "platform/text.h"

namespace platform {

bool FullPath(const std::string& name, std::string& out) {
  if (name.empty()) return false;
  if (name[0] == '/') {
    out = name;
    return true;
  }
  std::vector<char> directory(256);
  while (getcwd(directory.data(), directory.size()) == nullptr) {
    // ERANGE alone means that the buffer was too small; with other errors, such as a deleted
    // working directory, a larger one would not help.
    if (errno != ERANGE || directory.size() > (1u << 20)) return false;
    directory.resize(directory.size() * 2);
  }
  out = directory.data();
  if (out.empty() || out.back() != '/') out += '/';
  // Joined as text, without normalising: "../a" in "/x" gives "/x/../a".
  out += name;
  return true;
}

bool PathExists(const std::string& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0;
}

std::vector<std::string> ProgramFileCandidates(const std::string& path) {
  bool hasExe = path.size() >= 4 && EqualsIgnoreCase(path.substr(path.size() - 4), ".exe");
  if (hasExe) return {path};
  return {path, path + ".exe"};
}

std::filesystem::path FileSystemPath(const std::string& name) {
  return std::filesystem::path(name);
}

char PathSeparator() {
  return '/';
}

bool IsRelativePath(const std::string& path) {
  return !path.empty() && path[0] != '/';
}

std::string ExecutableDirectory() {
  std::vector<char> buffer(256);
  for (;;) {
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0) return {};
    // readlink cuts a long name silently and adds no terminating zero, so a length equal to the
    // buffer's may be a cut name and counts as too long.
    if (static_cast<std::size_t>(length) < buffer.size()) {
      std::string path(buffer.data(), static_cast<std::size_t>(length));
      std::size_t separator = path.rfind('/');
      return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
    }
    if (buffer.size() > (1u << 20)) return {};
    buffer.resize(buffer.size() * 2);  // cut short: the name did not fit
  }
}

}  // namespace platform
