/*
 * Checks on Windows how FindProgramDirectory and ProgramInDirectory find an engine's program file
 * from its command line, and how ReadProgram and QuoteProgram split off and write the program. The
 * fixture makes its temporary directory the current one, so that relative lines in the tables
 * resolve there. ExpectEach compares the text each line yields, an empty one meaning failure.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../platform/temp_dir.h"
#include "engine/engine_process.h"
#include "platform/process.h"
#include "program_directory_cases.h"

namespace {

namespace fs = std::filesystem;

using program_directory_test::ExpectEach;

// Runs in the fixture's directory, as a GUI starts the adapter in its own.
class ProgramDirectoryTest : public test::TempDir {
 protected:
  void SetUp() override {
    test::TempDir::SetUp();
    // Saved before the switch, as TearDown needs it to leave dir_ again.
    previous_ = fs::current_path();
    fs::current_path(dir_);
    fs::create_directories(dir_ / "engines" / "alpha");
    fs::create_directories(dir_ / "engines" / "beta");  // a directory named like the program
    fs::create_directories(dir_ / "with space");
    WriteFileBytes("engines/alpha/alpha.exe", "");
    WriteFileBytes("engines/ALPHA2.EXE", "");
    WriteFileBytes("with space/eng.exe", "");
  }
  void TearDown() override {
    // Comes before the base class cleans up: Windows does not remove a directory that is the
    // current one of a running process.
    fs::current_path(previous_);
    test::TempDir::TearDown();
  }
  fs::path previous_;
};

TEST_F(ProgramDirectoryTest, CandidatesShrinkByWordsAndGetTheSuffix) {
  const std::string here = fs::current_path().string() + "\\";
  // The line engines\alpha\alpha xboard -x loses its arguments until engines\alpha\alpha is left,
  // which gets .exe and exists. Slashes come back as backslashes, and a directory such as
  // engines\beta does not count as a program.
  ExpectEach(
      {
          {"engines\\alpha\\alpha.exe xboard", here + "engines\\alpha\\"},
          {"engines\\alpha\\alpha xboard -x", here + "engines\\alpha\\"},
          {"engines/alpha/alpha", here + "engines\\alpha\\"},
          {"engines\\alpha2 x", here + "engines\\"},
          {here + "engines\\alpha\\alpha.EXE", here + "engines\\alpha\\"},
          {here + "with space\\eng x", here + "with space\\"},
          {"engines\\beta xboard", ""},
          {"missing xboard", ""},
          {"", ""},
      },
      engine::FindProgramDirectory);
}

// The program within the quotes is the one the system starts, and the one candidate.
TEST_F(ProgramDirectoryTest, AQuotedProgramIsTheOneCandidate) {
  const std::string here = fs::current_path().string() + "\\";
  ExpectEach(
      {
          {"\"engines\\alpha\\alpha.exe\" xboard", here + "engines\\alpha\\"},
          {"\"" + here + "with space\\eng.exe\" xboard", here + "with space\\"},
          {"\"with space\\eng\" x", here + "with space\\"},
          {"  \"with space\\eng\"", here + "with space\\"},
          {"\"with space\\eng", here + "with space\\"},  // no closing quote: the rest of the line
          {"\"with\" space\\eng", ""},
          {"\"engines\\beta\" xboard", ""},
      },
      engine::FindProgramDirectory);
}

TEST_F(ProgramDirectoryTest, AProgramIsLookedForInAnotherDirectoryOnlyWhenRelative) {
  const std::string defs = fs::current_path().string() + "\\";
  // The new line names the file with its .exe and in double quotes, then repeats the arguments. A
  // path with a drive or a leading backslash fails, as it is not joined to defs.
  ExpectEach(
      {
          {"engines\\alpha\\alpha xboard", "\"" + defs + "engines\\alpha\\alpha.exe\" xboard"},
          {"\"with space\\eng.exe\" x", "\"" + defs + "with space\\eng.exe\" x"},
          {"engines\\gamma x", ""},
          {defs + "engines\\alpha\\alpha.exe", ""},
          {"\\engines\\alpha\\alpha.exe", ""},  // from the root of the current drive
          {"C:engines\\alpha\\alpha.exe", ""},
          {"", ""},
      },
      [&](const std::string& line, std::string& out) {
        return engine::ProgramInDirectory(line, defs, out);
      });
}

TEST(ProgramOfACommandLine, ReadAsTheSystemReadsIt) {
  struct Case {
    std::string line;
    bool found;
    std::string program;
    std::size_t length;
  };
  // length is measured from the start of the line, skipped blanks and quotes included: two blanks
  // and x make 3, and the 19 characters of C:\My Engines\x.exe with two quotes make 21.
  const Case cases[] = {
      {"engine.exe xboard", true, "engine.exe", 10},
      {"\"C:\\My Engines\\x.exe\" xboard", true, "C:\\My Engines\\x.exe", 21},
      {"  x\ty", true, "x", 3},
      {"\"unterminated x", true, "unterminated x", 15},
      {"\"\" x", false, "", 0},
      {"", false, "", 0},
  };
  for (const Case& c : cases) {
    // Wrong values on purpose: a failed read must still set length to 0.
    std::string program = "stale";
    std::size_t length = 99;
    EXPECT_EQ(platform::ReadProgram(c.line, program, length), c.found) << c.line;
    if (c.found) {
      EXPECT_EQ(program, c.program) << c.line;
    }
    EXPECT_EQ(length, c.length) << c.line;
  }
  std::string program;
  std::size_t length = 0;
  ASSERT_TRUE(
      platform::ReadProgram(platform::QuoteProgram("C:\\a b\\c.exe") + " x", program, length));
  EXPECT_EQ(program, "C:\\a b\\c.exe");
  EXPECT_EQ(length, 14u);
}

}  // namespace
