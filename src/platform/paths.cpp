#include "platform/paths.h"

#include <string_view>

namespace platform {

namespace {

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

// Windows drops trailing dots and blanks from a name, so "...", ".. " and ". ." climb too.
bool ClimbsUp(std::string_view component) {
  int dots = 0;
  for (char c : component) {
    if (c == '.')
      ++dots;
    else if (c != ' ')
      return false;
  }
  return dots >= 2;
}

}  // namespace

// Portable on purpose: a name the GUI sends must be refused alike on every system, so both
// separators and drive letters count everywhere.
bool IsUnsafeRelativeName(const std::string& name) {
  if (name.empty()) return false;
  if (IsSeparator(name[0])) return true;
  if (name.size() >= 2 && name[1] == ':') {
    char drive = name[0];
    if ((drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z')) return true;
  }
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    if (ClimbsUp(std::string_view(name).substr(start, end - start))) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace platform
