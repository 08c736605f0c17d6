/*
 * Checks relative paths by POSIX rules: a leading slash makes a path absolute, a drive letter does
 * not, and an empty path is not relative.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/paths.h"

namespace {

TEST(Paths, RelativePaths) {
  const std::pair<std::string, bool> cases[] = {
      {"engines/fairymax", true},
      {"fairymax", true},
      {"./x", true},
      {"../x", true},
      {"C:\\x", true},
      {"/usr/games/fairymax", false},
      {"//host/x", false},
      {"", false},
  };
  for (const auto& [path, relative] : cases)
    EXPECT_EQ(platform::IsRelativePath(path), relative) << path;
}

}  // namespace
