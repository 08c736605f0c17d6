#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/paths.h"

namespace platform {

bool FullPath(const std::string& name, std::string& out) {
  if (name.empty()) return false;
  if (name[0] == '/') {
    out = name;
    return true;
  }
  std::vector<char> directory(256);
  while (getcwd(directory.data(), directory.size()) == nullptr) {
    if (errno != ERANGE || directory.size() > (1u << 20)) return false;
    directory.resize(directory.size() * 2);
  }
  out = directory.data();
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
  return true;
}

bool PathExists(const std::string& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0;
}

char PathSeparator() {
  return '/';
}

}  // namespace platform
