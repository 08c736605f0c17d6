/*
 * Checks how platform::FindProgram turns a command line into a program file, its directory and the
 * line to start, or into a reason for failing. One test takes ProgramPlaces alone, which lists the
 * paths to try, in order, from its arguments. The fixture tests then run whole lookups on
 * executable files in a temporary directory that is also the current one, changing files, PATH and
 * the definition directory between runs. A last test pairs QuoteProgram with ReadProgram.
 */
#include <gtest/gtest.h>

#include <cstdlib>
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
  // The row with /bin:rel::/usr/bin gives five places: the one in /defs/ first, then one for each
  // entry, where rel becomes /here/rel and the empty entry /here. A name with a slash skips the
  // PATH.
  const Case cases[] = {
      {"/e/x", "/defs/", "/bin", {"/e/x"}},  // absolute: it is where it is
      {"engines/x", "/defs/", "/bin", {"/here/engines/x", "/defs/engines/x"}},
      {"./x", "/defs", "/bin", {"/here/./x", "/defs/./x"}},
      {"engines/x", "", "/bin", {"/here/engines/x"}},
      // A bare name is never looked for here, as a shell would not; an empty entry of the PATH
      // is here, a relative one is taken from here.
      {"x",
       "/defs/",
       "/bin:rel::/usr/bin",
       {"/defs/x", "/bin/x", "/here/rel/x", "/here/x", "/usr/bin/x"}},
      {"x", "", "/bin", {"/bin/x"}},
      {"", "/defs/", "/bin", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::ProgramPlaces(c.program, "/here", c.beside, c.searchPath), c.expected)
        << c.program << " beside " << c.beside << " on " << c.searchPath;
}

class FindProgramTest : public test::TempDir {
 protected:
  void SetUp() override {
    test::TempDir::SetUp();
    for (const char* name : {"engines/alpha/alpha", "engines/beta/beta.exe", "with space/eng",
                             "with space/it's", "defs/engines/alpha/alpha", "defs/gamma"}) {
      fs::create_directories((dir_ / name).parent_path());
      WriteFileBytes(name, "#!/bin/sh\n");
      // Without the execute bit the lookup would answer Permission denied, as it does for the file
      // plain.
      fs::permissions(dir_ / name, fs::perms::owner_all, fs::perm_options::replace);
    }
    WriteFileBytes("plain", "not executable\n");
    root = dir_.string();
    previous_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    test::TempDir::TearDown();
  }
  std::string root;
  fs::path previous_;
};

TEST_F(FindProgramTest, TheFirstWordAsTheShellReadsItNamesTheProgram) {
  // notFound is true where there is no such program, which includes a path below a plain file and
  // a line without a word. A directory, a file without permission and an open quote fail with it
  // false. Paths are joined as written, so ./ stays in the result.
  ExpectEach({
      {root + "/engines/alpha/alpha", root + "/engines/alpha/alpha"},
      {root + "/engines/alpha/alpha xboard -x", root + "/engines/alpha/alpha"},
      {root + "/engines/beta/beta xboard", root + "/engines/beta/beta.exe"},  // ".exe" appended
      {"\"" + root + "/with space/eng\" arg", root + "/with space/eng"},
      {"'" + root + "/with space/eng' arg", root + "/with space/eng"},
      {root + "/with\\ space/eng arg", root + "/with space/eng"},
      {"\"" + root + "/with space/it's\" x", root + "/with space/it's"},
      {"engines/alpha/alpha xboard", root + "/engines/alpha/alpha"},  // from here
      {"./with\\ space/eng", root + "/./with space/eng"},
      // Unquoted blanks end the program, however the rest of the line reads.
      {root + "/with space/eng arg", "", "", "No such file or directory", true},
      {root + "/engines", "", "", "Is a directory", false},
      {root + "/plain", "", "", "Permission denied", false},
      {root + "/plain/below", "", "", "Not a directory", true},
      {root + "/engines/gamma/gamma xboard", "", "", "No such file or directory", true},
      {"kolvex-no-such-program-anywhere", "", "", "not found on the PATH", true},
      {"'" + root + "/engines/alpha/alpha", "", "", "the command line ends inside a quote", false},
      {"", "", "", "the command line names no program", true},
      {"  ", "", "", "the command line names no program", true},
  });
}

// Beside the definition file after as given; a bare name beside it before the PATH.
TEST_F(FindProgramTest, ARelativeProgramIsAlsoLookedForBesideTheDefinitionFile) {
  const std::string defs = root + "/defs/";
  ExpectEach(
      {
          {"engines/alpha/alpha xboard", root + "/engines/alpha/alpha"},  // here first
          {"gamma -x", defs + "gamma"},
          {"'engines/alpha/alpha' x", root + "/engines/alpha/alpha"},
          {"defs/gamma", root + "/defs/gamma"},
          {"missing/gamma", "", "", "No such file or directory", true},
      },
      defs);
  // With the copy here gone, the same line falls through to the one under defs, and fails when no
  // definition directory is given.
  fs::remove(dir_ / "engines/alpha/alpha");
  ExpectEach({{"engines/alpha/alpha xboard", defs + "engines/alpha/alpha"}}, defs);
  ExpectEach({{"engines/alpha/alpha xboard", "", "", "No such file or directory", true}});
}

TEST_F(FindProgramTest, ABareNameIsLookedForOnThePath) {
  const char* before = std::getenv("PATH");
  // Copied, because setenv may overwrite the text getenv points to.
  const std::string saved = before != nullptr ? before : "";
  // Neither a folder nor a file that cannot run is the program.
  fs::create_directories(dir_ / "folder" / "alpha");
  fs::create_directories(dir_ / "ro");
  WriteFileBytes("ro/alpha", "#!/bin/sh\n");
  // alpha is passed over three times, as missing, as a directory and as a file without the execute
  // bit, before engines/alpha has it.
  setenv("PATH",
         (root + "/nothing:" + root + "/folder:" + root + "/ro:" + root + "/engines/alpha:/usr/bin")
             .c_str(),
         1);
  ExpectEach({{"alpha xboard", root + "/engines/alpha/alpha"},
              {"gamma", "", "", "not found on the PATH", true}});
  ExpectEach({{"gamma", root + "/defs/gamma"}}, root + "/defs/");
  // ExpectEach makes no fatal checks, so this line is reached after a mismatch too.
  setenv("PATH", saved.c_str(), 1);
}

TEST(ProgramOfACommandLine, QuotingReadsBackWhole) {
  for (const std::string path : {"/usr/games/fairymax", "/my engines/x", "it's", "a\"b\\c", "$x"}) {
    std::string quoted = platform::QuoteProgram(path);
    std::string program;
    std::size_t length = 0;
    // The appended argument shows that reading stops where the quoting ends. Fatal, since program
    // and length mean nothing after a failed read.
    ASSERT_TRUE(platform::ReadProgram(quoted + " xboard", program, length)) << quoted;
    EXPECT_EQ(program, path);
    EXPECT_EQ(length, quoted.size());
  }
}

}  // namespace
