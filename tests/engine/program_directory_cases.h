// Tables of command lines for the program-directory tests of both systems.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace program_directory_test {

struct LineCase {
  std::string commandLine;
  std::string expected;  // what out holds; empty: find returns false
};

// find(commandLine, out) for every case: true with out as expected, or false with out empty.
template <typename Find>
void ExpectEach(const std::vector<LineCase>& cases, Find find) {
  for (const LineCase& c : cases) {
    std::string out = "stale";
    EXPECT_EQ(find(c.commandLine, out), !c.expected.empty()) << c.commandLine;
    EXPECT_EQ(out, c.expected) << c.commandLine;
  }
}

}  // namespace program_directory_test
