#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../platform/temp_dir.h"
#include "engine/engine_process.h"

namespace {

namespace fs = std::filesystem;

class FindProgramDirectoryTest : public test::TempDir {
 protected:
  void SetUp() override {
    test::TempDir::SetUp();
    for (const char* name : {"engines/alpha/alpha", "engines/beta/beta.exe", "with space/eng"}) {
      fs::create_directories((dir_ / name).parent_path());
      WriteFileBytes(name, "");
    }
    root = dir_.string();
  }
  std::string root;
};

TEST_F(FindProgramDirectoryTest, WalksTheCandidatesFromTheWholeLineDown) {
  struct Case {
    std::string commandLine;
    bool found;
    std::string directory;
  };
  const Case cases[] = {
      {root + "/engines/alpha/alpha", true, root + "/engines/alpha/"},
      {root + "/engines/alpha/alpha xboard -x", true, root + "/engines/alpha/"},
      {root + "/engines/alpha/alpha  two\tblanks", true, root + "/engines/alpha/"},
      {root + "/engines/beta/beta xboard", true, root + "/engines/beta/"},  // ".exe" appended
      {root + "/engines/beta/beta.exe", true, root + "/engines/beta/"},
      {root + "/with space/eng arg", true, root + "/with space/"},
      {root + "/engines", true, root + "/"},  // a directory counts as found
      {"\"" + root + "/engines/alpha/alpha\" xboard", false, ""},
      {root + "/engines/gamma/gamma xboard", false, ""},
      {"", false, ""},
      {root + "/engines/alpha/alpha " + std::string(260, 'x'), false, ""},
  };
  for (const Case& c : cases) {
    std::string out = "stale";
    EXPECT_EQ(engine::FindProgramDirectory(c.commandLine, out), c.found) << c.commandLine;
    EXPECT_EQ(out, c.directory) << c.commandLine;
  }
}

TEST_F(FindProgramDirectoryTest, ResolvesRelativeLinesAgainstTheCurrentDirectory) {
  fs::path before = fs::current_path();
  fs::current_path(dir_);
  std::string out;
  bool found = engine::FindProgramDirectory("engines/alpha/alpha xboard", out);
  bool foundBare = engine::FindProgramDirectory("alpha", out);
  fs::current_path(before);
  EXPECT_TRUE(found);
  EXPECT_FALSE(foundBare);
  EXPECT_TRUE(engine::FindProgramDirectory(root + "/engines/alpha/alpha", out));
  EXPECT_EQ(out, root + "/engines/alpha/");
}

}  // namespace
