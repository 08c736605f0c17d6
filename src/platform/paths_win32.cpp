#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <vector>

#include "platform/paths.h"
#include "platform/text.h"

namespace platform {

bool FullPath(const std::string& name, std::string& out) {
  if (name.empty()) return false;
  std::vector<char> buffer(MAX_PATH);
  for (;;) {
    DWORD length =
        GetFullPathNameA(name.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (length == 0) return false;
    if (length < buffer.size()) {
      out.assign(buffer.data(), length);
      return true;
    }
    if (length > (1u << 16)) return false;
    buffer.resize(length + 1);  // the length asked for counts the terminating zero
  }
}

bool PathExists(const std::string& path) {
  return !path.empty() && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Only the name with the suffix: a program is found by it, and a directory named like the
// program without it is no program.
std::vector<std::string> ProgramFileCandidates(const std::string& path) {
  bool hasExe = path.size() >= 4 && EqualsIgnoreCase(path.substr(path.size() - 4), ".exe");
  return {hasExe ? path : path + ".exe"};
}

char PathSeparator() {
  return '\\';
}

}  // namespace platform
