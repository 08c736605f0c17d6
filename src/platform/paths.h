// Path services.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// Full path of name (relative names against the current directory); nothing is checked
// for existence. False when it cannot be made.
bool FullPath(const std::string& name, std::string& out);

// Whether a file or directory of that name exists.
bool PathExists(const std::string& path);

// Whether the path is absolute or holds a ".." component (untrusted names are refused then).
bool IsUnsafeRelativeName(const std::string& name);

// The names under which the program file path may exist: path with ".exe" appended unless it
// ends so already (ASCII case ignored); on POSIX path itself first, so that definition files
// written for either system work; on Windows also path itself after it when its name has a
// suffix of its own.
std::vector<std::string> ProgramFileCandidates(const std::string& path);

// The path separator of this system ('/' or '\\').
char PathSeparator();

// Whether the path is relative to the current directory alone, so that it can be taken relative
// to another (POSIX: it does not start with '/'; Windows: neither with a separator nor a drive).
bool IsRelativePath(const std::string& path);

// The file system's path for a name we keep in UTF-8 (on Windows, the ANSI code page when it
// is no valid UTF-8, as Widen reads it).
std::filesystem::path FileSystemPath(const std::string& name);

// The directory of the running program, with its trailing separator; empty when the system
// cannot tell.
std::string ExecutableDirectory();

}  // namespace platform
