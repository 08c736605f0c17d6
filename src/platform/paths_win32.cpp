#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <vector>

#include "platform/paths.h"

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

char PathSeparator() { return '\\'; }

}  // namespace platform
