/*
 * Checks, with forward-slash paths, how the engine code gets from a command line to the directory
 * its program lies in, and how it rebuilds a line for a program found in another directory. A
 * fixture lays out small files in a temporary directory. Each table row is a line and the text
 * expected back, an empty text meaning failure, and goes through ExpectEach. The last test writes
 * a quoted program and reads it back.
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

class FindProgramDirectoryTest : public test::TempDir {
 protected:
  void SetUp() override {
    test::TempDir::SetUp();
    // Blanks, a quote and a .exe in the names give the rows below something to quote and to
    // append. The files are empty and get no execute permission here, as a path that exists is
    // enough for these lookups.
    for (const char* name :
         {"engines/alpha/alpha", "engines/beta/beta.exe", "with space/eng", "with space/it's"}) {
      fs::create_directories((dir_ / name).parent_path());
      WriteFileBytes(name, "");
    }
    root = dir_.string();
  }
  std::string root;
};

TEST_F(FindProgramDirectoryTest, WalksTheCandidatesFromTheWholeLineDown) {
  ExpectEach(
      {
          {root + "/engines/alpha/alpha", root + "/engines/alpha/"},
          {root + "/engines/alpha/alpha xboard -x", root + "/engines/alpha/"},
          {root + "/engines/alpha/alpha  two\tblanks", root + "/engines/alpha/"},
          {root + "/engines/beta/beta xboard", root + "/engines/beta/"},  // ".exe" appended
          {root + "/engines/beta/beta.exe", root + "/engines/beta/"},
          {root + "/with space/eng arg", root + "/with space/"},
          {root + "/engines", root + "/"},  // a directory counts as found
          {root + "/engines/gamma/gamma xboard", ""},
          {"", ""},
          {root + "/engines/alpha/alpha " + std::string(260, 'x'), ""},
      },
      engine::FindProgramDirectory);
}

// Quotes say where the program ends, as the launch reads them: that program is the one
// candidate.
TEST_F(FindProgramDirectoryTest, AQuotedProgramIsTheOneCandidate) {
  // The quotes are taken off before the search: in the row with root/with in quotes, root/with
  // does not exist and the longer root/with space/eng is not tried.
  ExpectEach(
      {
          {"\"" + root + "/engines/alpha/alpha\" xboard", root + "/engines/alpha/"},
          {"'" + root + "/with space/eng' arg", root + "/with space/"},
          {"\"" + root + "/with space/eng\"", root + "/with space/"},
          {root + "/with\\ space/eng arg", root + "/with space/"},
          {"\"" + root + "/with space/it's\" x", root + "/with space/"},
          {"\"" + root + "/engines/beta/beta\" x", root + "/engines/beta/"},  // ".exe" appended
          // The quoted program alone counts, though the whole line names a file.
          {"\"" + root + "/with\" space/eng", ""},
          {"\"" + root + "/engines/gamma/gamma\" xboard", ""},
          {"'" + root + "/engines/alpha/alpha", ""},  // no closing quote: nothing runs
      },
      engine::FindProgramDirectory);
}

TEST_F(FindProgramDirectoryTest, ResolvesRelativeLinesAgainstTheCurrentDirectory) {
  // The current directory belongs to the whole process, so the results are gathered first and it
  // is put back before the checks.
  fs::path before = fs::current_path();
  fs::current_path(dir_);
  std::string out, quoted;
  bool found = engine::FindProgramDirectory("engines/alpha/alpha xboard", out);
  bool foundQuoted = engine::FindProgramDirectory("'with space/eng' x", quoted);
  // Reuses out, which is why the first call is checked by its flag alone. No file alpha lies
  // directly in dir_, and subdirectories are not searched.
  bool foundBare = engine::FindProgramDirectory("alpha", out);
  fs::current_path(before);
  EXPECT_TRUE(found);
  EXPECT_TRUE(foundQuoted);
  EXPECT_EQ(quoted, root + "/with space/");
  EXPECT_FALSE(foundBare);
  EXPECT_TRUE(engine::FindProgramDirectory(root + "/engines/alpha/alpha", out));
  EXPECT_EQ(out, root + "/engines/alpha/");
}

TEST_F(FindProgramDirectoryTest, AProgramIsLookedForInAnotherDirectoryOnlyWhenRelative) {
  const std::string defs = root + "/";
  // Here the expected text is a whole new line: the path found, in single quotes, then the
  // arguments untouched. The quote in it's is written as a closing quote, an escaped one and an
  // opening one.
  ExpectEach(
      {
          {"engines/alpha/alpha xboard -x", "'" + root + "/engines/alpha/alpha' xboard -x"},
          {"'with space/eng' arg", "'" + root + "/with space/eng' arg"},
          {"\"with space/it's\"", "'" + root + "/with space/it'\\''s'"},
          {"engines/beta/beta", "'" + root + "/engines/beta/beta.exe'"},
          {"engines/gamma/gamma", ""},
          {root + "/engines/alpha/alpha", ""},  // absolute: it is where it is
          {"'unterminated", ""},
          {"", ""},
      },
      [&](const std::string& line, std::string& out) {
        return engine::ProgramInDirectory(line, defs, out);
      });
  std::string out;
  // With no directory to look in, even a relative program fails.
  EXPECT_FALSE(engine::ProgramInDirectory("engines/alpha/alpha", "", out));
}

TEST(ProgramOfACommandLine, QuotingReadsBackWhole) {
  for (const std::string path : {"/usr/games/fairymax", "/my engines/x", "it's", "a\"b\\c", "$x"}) {
    std::string quoted = platform::QuoteProgram(path);
    std::string program;
    std::size_t length = 0;
    ASSERT_TRUE(platform::ReadProgram(quoted + " xboard", program, length)) << quoted;
    EXPECT_EQ(program, path);
    // length counts the quoting too, so the arguments begin right at that offset.
    EXPECT_EQ(length, quoted.size());
  }
}

}  // namespace
