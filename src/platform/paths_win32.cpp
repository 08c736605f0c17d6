#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <vector>

#include "platform/paths.h"
#include "platform/text.h"
#include "platform/wide_win32.h"

namespace platform {

namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

}  // namespace

bool FullPath(const std::string& name, std::string& out) {
  if (name.empty()) return false;
  const std::wstring wide = Widen(name);
  if (wide.empty()) return false;
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    DWORD length =
        GetFullPathNameW(wide.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (length == 0) return false;
    if (length < buffer.size()) {
      out = Narrow(std::wstring_view(buffer.data(), length));
      return !out.empty();
    }
    if (length > (1u << 16)) return false;
    buffer.resize(length + 1);  // the length asked for counts the terminating zero
  }
}

bool PathExists(const std::string& path) {
  if (path.empty()) return false;
  const std::wstring wide = Widen(path);
  return !wide.empty() && GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The name with the suffix, so that a directory named like the program without it is no
// program; a name with a suffix of its own (".com", ".bat") also as it stands, as the system
// takes it.
std::vector<std::string> ProgramFileCandidates(const std::string& path) {
  bool hasExe = path.size() >= 4 && EqualsIgnoreCase(path.substr(path.size() - 4), ".exe");
  if (hasExe) return {path};
  const std::size_t dot = path.rfind('.');
  const std::size_t separator = path.find_last_of("\\/");
  const bool suffix = dot != std::string::npos && dot + 1 < path.size() &&
                      (separator == std::string::npos || dot > separator);
  if (suffix) return {path + ".exe", path};
  return {path + ".exe"};
}

std::filesystem::path FileSystemPath(const std::string& name) {
  return std::filesystem::path(Widen(name));
}

char PathSeparator() {
  return '\\';
}

bool IsRelativePath(const std::string& path) {
  if (path.empty() || IsSeparator(path[0])) return false;
  const char drive = path[0];
  const bool letter = (drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z');
  return !(letter && path.size() >= 2 && path[1] == ':');
}

std::string ExecutableDirectory() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) {
      std::string path = Narrow(std::wstring_view(buffer.data(), length));
      std::size_t separator = path.find_last_of("\\/");
      return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
    }
    if (buffer.size() > (1u << 16)) return {};
    buffer.resize(buffer.size() * 2);  // cut short: the name did not fit
  }
}

}  // namespace platform
