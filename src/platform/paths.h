// Path services.
#pragma once

#include <string>

namespace platform {

// Full path of name (relative names against the current directory); nothing is checked
// for existence. False when it cannot be made.
bool FullPath(const std::string& name, std::string& out);

// Whether a file or directory of that name exists.
bool PathExists(const std::string& path);

// Whether the path is absolute or holds a ".." component (untrusted names are refused then).
bool IsUnsafeRelativeName(const std::string& name);

// The path separator of this system ('/' or '\\').
char PathSeparator();

}  // namespace platform
