/*
 * Checks the path helpers with tables of names and with real files. The tables cover names that
 * could lead out of a folder and paths that are relative on one system but not on another. The
 * remaining tests compare against the current directory, a temporary directory and the running
 * program's own folder.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "temp_dir.h"

namespace {

using platform::IsUnsafeRelativeName;

// Both slashes separate parts in these cases, whatever the system. A leading slash or a drive
// letter is unsafe, and so is a part made only of dots and blanks with at least two dots, even in
// "books/..", which would not leave the starting folder. "..a" and "a..b" are ordinary names.
TEST(Paths, UnsafeRelativeNames) {
  const std::pair<std::string, bool> cases[] = {
      {"openings", false},
      {"books/openings", false},
      {"books\\openings", false},
      {"a..b", false},
      {"..a", false},
      {".hidden", false},
      {"./here", false},
      {"", false},
      {"/etc/passwd", true},
      {"\\windows\\system.ini", true},
      {"C:\\boot.ini", true},
      {"c:relative", true},
      {"..", true},
      {"../secret", true},
      {"books/../../secret", true},
      {"books\\..\\..\\secret", true},
      {"books/..", true},
      {"a/..\\b", true},
      {"...", true},
      {".. ", true},
      {"books/. .", true},
  };
  for (const auto& [name, unsafe] : cases) EXPECT_EQ(IsUnsafeRelativeName(name), unsafe) << name;
}

class PathsTest : public test::TempDir {};

TEST_F(PathsTest, FullPathAndExistence) {
  std::string cwd = std::filesystem::current_path().string();
  std::string full;
  ASSERT_TRUE(platform::FullPath("Kolvex.eng", full));
  EXPECT_EQ(full, cwd + platform::PathSeparator() + "Kolvex.eng");
  // A path that is already full comes back as it is, without the current directory put in front
  // again.
  ASSERT_TRUE(platform::FullPath(cwd, full));
  EXPECT_EQ(full, cwd);
  EXPECT_FALSE(platform::FullPath("", full));

  std::string file = WriteFileBytes("present.txt", "x");
  EXPECT_TRUE(platform::PathExists(file));
  EXPECT_TRUE(platform::PathExists(dir_.string()));
  EXPECT_FALSE(platform::PathExists(PathOf("absent.txt")));
  EXPECT_FALSE(platform::PathExists(""));
}

TEST(Paths, RelativePaths) {
  struct Case {
    std::string path;
    bool posix, windows;  // whether it is relative there
  };
  const Case cases[] = {
      {"engines/fairymax", true, true},
      {"fmax.exe", true, true},
      {"..\\x", true, true},
      {"/usr/games/fairymax", false, false},
      {"//host/x", false, false},
      {"\\\\host\\x", true, false},
      {"\\x", true, false},
      {"C:\\x", true, false},
      {"c:x", true, false},  // relative to the drive's own current directory
      {"", false, false},
  };
  // The separator tells which system the test runs on and so which column of the table applies.
  const bool windows = platform::PathSeparator() == '\\';
  for (const Case& c : cases)
    EXPECT_EQ(platform::IsRelativePath(c.path), windows ? c.windows : c.posix) << c.path;
}

// The unit tests' own program lies in the directory the system tells.
TEST(Paths, ExecutableDirectoryHoldsTheRunningProgram) {
  const std::string directory = platform::ExecutableDirectory();
  ASSERT_FALSE(directory.empty());
  // The closing separator lets a file name be appended directly, as the next check does.
  EXPECT_EQ(directory.back(), platform::PathSeparator());
  EXPECT_TRUE(platform::PathExists(directory + "kolvex_tests") ||
              platform::PathExists(directory + "kolvex_tests.exe"))
      << directory;
}

}  // namespace
