#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../platform/temp_dir.h"
#include "engine/engine_process.h"

namespace {

namespace fs = std::filesystem;

// Runs in the fixture's directory, as a GUI starts the adapter in its own.
class ProgramDirectoryTest : public test::TempDir {
 protected:
  void SetUp() override {
    test::TempDir::SetUp();
    previous_ = fs::current_path();
    fs::current_path(dir_);
    fs::create_directories(dir_ / "engines" / "alpha");
    fs::create_directories(dir_ / "engines" / "beta");  // a directory named like the program
    WriteFileBytes("engines/alpha/alpha.exe", "");
    WriteFileBytes("engines/ALPHA2.EXE", "");
  }
  void TearDown() override {
    fs::current_path(previous_);
    test::TempDir::TearDown();
  }
  fs::path previous_;
};

TEST_F(ProgramDirectoryTest, CandidatesShrinkByWordsAndGetTheSuffix) {
  const std::string here = fs::current_path().string() + "\\";
  struct Case {
    std::string commandLine, expected;  // empty expected: nothing found
  };
  const Case cases[] = {
      {"engines\\alpha\\alpha.exe xboard", here + "engines\\alpha\\"},
      {"engines\\alpha\\alpha xboard -x", here + "engines\\alpha\\"},
      {"engines/alpha/alpha", here + "engines\\alpha\\"},
      {"engines\\alpha2 x", here + "engines\\"},
      {here + "engines\\alpha\\alpha.EXE", here + "engines\\alpha\\"},
      {"\"engines\\alpha\\alpha.exe\" xboard", ""},  // the quote stays part of every candidate
      {"engines\\beta xboard", ""},
      {"missing xboard", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string out = "stale";
    EXPECT_EQ(engine::FindProgramDirectory(c.commandLine, out), !c.expected.empty())
        << c.commandLine;
    EXPECT_EQ(out, c.expected) << c.commandLine;
  }
}

}  // namespace
