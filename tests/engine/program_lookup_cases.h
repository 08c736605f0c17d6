// Tables of command lines for the program lookup tests of both systems.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/process.h"

namespace program_lookup_test {

struct LineCase {
  LineCase(std::string line, std::string file, std::string start = {}, std::string why = {},
           bool missing = false)
      : commandLine(std::move(line)),
        path(std::move(file)),
        started(std::move(start)),
        reason(std::move(why)),
        notFound(missing) {}
  std::string commandLine;
  std::string path;       // the program file found; empty: none is
  std::string started;    // the line that starts it; empty: the line as given
  std::string reason;     // when none is found: what the failure says
  bool notFound = false;  // ... and whether it says there is no such program
};

// FindProgram(commandLine, beside) for every case.
inline void ExpectEach(const std::vector<LineCase>& cases, const std::string& beside = {}) {
  for (const LineCase& c : cases) {
    platform::ProgramFile found;
    found.path = "stale";
    platform::StartFailure failure;
    const bool ok = platform::FindProgram(c.commandLine, beside, found, &failure);
    EXPECT_EQ(ok, !c.path.empty()) << c.commandLine << ": " << failure.reason;
    if (!ok) {
      EXPECT_EQ(failure.reason, c.reason) << c.commandLine;
      EXPECT_EQ(failure.notFound, c.notFound) << c.commandLine;
      EXPECT_EQ(found.path, "") << c.commandLine;
      continue;
    }
    EXPECT_EQ(found.path, c.path) << c.commandLine;
    EXPECT_EQ(found.directory, c.path.substr(0, c.path.find_last_of("/\\") + 1)) << c.commandLine;
    EXPECT_EQ(found.commandLine, c.started.empty() ? c.commandLine : c.started) << c.commandLine;
  }
}

}  // namespace program_lookup_test
