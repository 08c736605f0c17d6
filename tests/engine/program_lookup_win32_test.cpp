/*
 * Checks the Windows side of platform::FindProgram: which file a command line names, the line that
 * starts it, and the reason given when there is none. ProgramPlaces is tested first, on made-up
 * paths, for the order of the places. The fixture then sets up programs in a temporary directory,
 * makes it the current one and sends tables through ExpectEach, with or without a definition
 * directory. The last test covers ReadProgram, which splits the program off a line, and
 * QuoteProgram, which writes it back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../platform/temp_dir.h"
#include "platform/process.h"
#include "program_lookup_cases.h"

namespace {

namespace fs = std::filesystem;

using program_lookup_test::ExpectEach;

TEST(ProgramPlaces, AsGivenThenBesideTheDefinitionThenOnThePath) {
  struct Case {
    std::string program, beside, searchPath;
    std::vector<std::string> expected;
  };
  // For the bare x with a PATH of four entries there are five places, as the empty entry between
  // the semicolons adds none and the quotes around C:\my tools are dropped. Slashes inside the
  // given name stay as they are, and a missing backslash after D:\defs is added.
  const Case cases[] = {
      {"C:\\e\\x.exe", "D:\\defs\\", "C:\\bin", {"C:\\e\\x.exe"}},
      {"\\e\\x", "D:\\defs\\", "C:\\bin", {"\\e\\x"}},  // the current drive's root
      {"C:x", "D:\\defs\\", "C:\\bin", {"C:x"}},        // that drive's current directory
      {"engines\\x", "D:\\defs\\", "C:\\bin", {"C:\\here\\engines\\x", "D:\\defs\\engines\\x"}},
      {"engines/x", "D:\\defs", "C:\\bin", {"C:\\here\\engines/x", "D:\\defs\\engines/x"}},
      {"engines\\x", "", "C:\\bin", {"C:\\here\\engines\\x"}},
      // A bare name: here, beside the definition, then each entry of the PATH (quotes and empty
      // entries as Windows takes them, a relative one from here).
      {"x",
       "D:\\defs\\",
       "C:\\bin;;\"C:\\my tools\";rel",
       {"C:\\here\\x", "D:\\defs\\x", "C:\\bin\\x", "C:\\my tools\\x", "C:\\here\\rel\\x"}},
      {"x", "", "", {"C:\\here\\x"}},
      {"", "D:\\defs\\", "C:\\bin", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::ProgramPlaces(c.program, "C:\\here", c.beside, c.searchPath), c.expected)
        << c.program << " beside " << c.beside << " on " << c.searchPath;
}

// Runs in the fixture's directory, as a GUI starts the adapter in its own.
class FindProgramTest : public test::TempDir {
 protected:
  void SetUp() override {
    test::TempDir::SetUp();
    previous_ = fs::current_path();
    // The relative lines of the tables, and here below, depend on this switch. previous_ is saved
    // first so that TearDown can undo it.
    fs::current_path(dir_);
    fs::create_directories(dir_ / "engines" / "alpha");
    fs::create_directories(dir_ / "engines" / "beta");  // a directory named like the program
    fs::create_directories(dir_ / "with space");
    fs::create_directories(dir_ / "defs" / "engines" / "alpha");
    WriteFileBytes("engines/alpha/alpha.exe", "");
    WriteFileBytes("engines/ALPHA2.EXE", "");
    WriteFileBytes("with space/eng.exe", "");
    WriteFileBytes("notes.txt", "");
    WriteFileBytes("defs/engines/alpha/alpha.exe", "");
    WriteFileBytes("defs/gamma.exe", "");
    here = fs::current_path().string() + "\\";
  }
  void TearDown() override {
    // Windows keeps a process's current directory from being removed, so this comes before the
    // base class cleans up.
    fs::current_path(previous_);
    test::TempDir::TearDown();
  }
  // The line that starts path with the rest of a line.
  static std::string Started(const std::string& path, const std::string& rest = {}) {
    // rest brings its own leading blank. The path is quoted even when it holds no blanks.
    return "\"" + path + "\"" + rest;
  }
  fs::path previous_;
  std::string here;
};

TEST_F(FindProgramTest, TheShortestRunOfWordsThatNamesAProgramIsTheProgram) {
  const std::string alpha = here + "engines\\alpha\\alpha.exe";
  // For with space\eng x, the run that ends at with names nothing; the next one, with space\eng,
  // gets .exe and exists, and x is left as the argument. A bare name fails with the long reason,
  // one with a backslash with the short one, as the PATH is not tried for it.
  ExpectEach({
      {"engines\\alpha\\alpha.exe xboard", alpha, Started(alpha, " xboard")},
      {"engines\\alpha\\alpha xboard -x", alpha, Started(alpha, " xboard -x")},
      {"engines/alpha/alpha", alpha, Started(alpha)},
      // Letter case as written: the file system ignores it.
      {"engines\\alpha2 x", here + "engines\\alpha2.exe",
       Started(here + "engines\\alpha2.exe", " x")},
      {here + "with space\\eng x", here + "with space\\eng.exe",
       Started(here + "with space\\eng.exe", " x")},
      {"\"with space\\eng\" x", here + "with space\\eng.exe",
       Started(here + "with space\\eng.exe", " x")},
      {"\"with space\\eng", here + "with space\\eng.exe", Started(here + "with space\\eng.exe")},
      // The quotes say where it ends.
      {"\"with\" space\\eng", "", "", "not found here, beside the definition file or on the PATH",
       true},
      {"engines\\beta xboard", "", "", "is not a program", false},
      // A name with a suffix of its own is tried as it stands (and then fails to start).
      {"notes.txt", here + "notes.txt", Started(here + "notes.txt")},
      {"engines\\gamma x", "", "", "not found", true},
      {"kolvex-no-such-program", "", "",
       "not found here, beside the definition file or on the PATH", true},
      {"", "", "", "the command line names no program", true},
  });
}

TEST_F(FindProgramTest, ARelativeProgramIsAlsoLookedForBesideTheDefinitionFile) {
  const std::string defs = here + "defs\\";
  // gamma has no copy here, so the one under defs is taken, and the line to start carries its full
  // path.
  ExpectEach(
      {
          {"engines\\alpha\\alpha xboard", here + "engines\\alpha\\alpha.exe",
           Started(here + "engines\\alpha\\alpha.exe", " xboard")},  // here first
          {"gamma -x", defs + "gamma.exe", Started(defs + "gamma.exe", " -x")},
          {"\"gamma\"", defs + "gamma.exe", Started(defs + "gamma.exe")},
          {"missing\\gamma", "", "", "not found", true},
      },
      defs);
  // Removing the first choice shows that the copy under defs is next in line.
  fs::remove(dir_ / "engines" / "alpha" / "alpha.exe");
  ExpectEach({{"engines\\alpha\\alpha", defs + "engines\\alpha\\alpha.exe",
               Started(defs + "engines\\alpha\\alpha.exe")}},
             defs);
}

TEST(ProgramOfACommandLine, ReadAsTheSystemReadsIt) {
  struct Case {
    std::string line;
    bool found;
    std::string program;
    std::size_t length;
  };
  // An open quote takes the rest of the line: 14 characters and the quote make 15. A pair of
  // quotes with nothing inside names no program and fails with length 0.
  const Case cases[] = {
      {"engine.exe xboard", true, "engine.exe", 10},
      {"\"C:\\My Engines\\x.exe\" xboard", true, "C:\\My Engines\\x.exe", 21},
      {"  x\ty", true, "x", 3},
      {"\"unterminated x", true, "unterminated x", 15},
      {"\"\" x", false, "", 0},
      {"", false, "", 0},
  };
  for (const Case& c : cases) {
    std::string program = "stale";
    std::size_t length = 99;
    EXPECT_EQ(platform::ReadProgram(c.line, program, length), c.found) << c.line;
    // On failure the content of program is left open, while length is checked in both cases.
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
  // Twelve characters and two quotes.
  EXPECT_EQ(length, 14u);
}

}  // namespace
