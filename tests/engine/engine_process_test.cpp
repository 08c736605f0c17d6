#include "engine/engine_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "../platform/temp_dir.h"
#include "core/channels.h"
#include "platform/priority.h"
#include "platform/process.h"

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

class EngineProcessTest : public test::TempDir {
 protected:
  void TearDown() override {
    engine::EngineProcess.Close(true);
    test::TempDir::TearDown();
  }
};

TEST_F(EngineProcessTest, PrioritiesAreRecordedWhileNoEngineRuns) {
  ASSERT_FALSE(engine::EngineProcess.IsRunning());
  engine::EngineProcess.SetEnginePriorityClass(platform::IdlePriorityClass);
  engine::EngineProcess.SetEngineThreadPriority(platform::ThreadPriorityBelowNormal);
  EXPECT_EQ(engine::EngineProcess.PriorityClass(), platform::IdlePriorityClass);
  EXPECT_EQ(engine::EngineProcess.ThreadPriority(), platform::ThreadPriorityBelowNormal);
  engine::EngineProcess.SetEnginePriorityClass(platform::NormalPriorityClass);
  engine::EngineProcess.SetEngineThreadPriority(platform::ThreadPriorityNormal);
}

TEST_F(EngineProcessTest, LaunchesInTheProgramsDirectoryAndClosesFromTwoThreads) {
  fs::create_directories(dir_ / "bin");
  fs::copy_file(KOLVEX_FAKE_ENGINE, dir_ / "bin" / "fake_engine");
  fs::permissions(dir_ / "bin" / "fake_engine", fs::perms::owner_all, fs::perm_options::add);
  std::string script = WriteFileBytes("script.txt", "\n");
  std::uint32_t id = engine::EngineProcess.Launch(PathOf("bin/fake_engine") + " " + script + " " +
                                                  PathOf("record.txt"));
  ASSERT_NE(id, 0u);
  EXPECT_TRUE(engine::EngineProcess.IsRunning());
  EXPECT_NE(engine::EngineProcess.OutputRead(), platform::NoHandle);
  EXPECT_EQ(engine::EngineProcess.Launch("anything"), 0u);  // one engine at a time

  core::SendToEngine("quit");
  std::thread other([] { engine::EngineProcess.Close(true); });
  engine::EngineProcess.Close(true);
  other.join();
  EXPECT_FALSE(engine::EngineProcess.IsRunning());
  EXPECT_EQ(engine::EngineProcess.OutputRead(), platform::NoHandle);
  EXPECT_TRUE(platform::TryReapProcess(id));  // already reaped by Close
  std::string record = ReadFileBytes(PathOf("record.txt"));
  EXPECT_NE(record.find(" cwd=" + PathOf("bin") + "\n"), std::string::npos) << record;
  EXPECT_NE(record.find(" quit\n"), std::string::npos) << record;
}

TEST_F(EngineProcessTest, FailedLaunchLeavesNoEngine) {
  EXPECT_EQ(engine::EngineProcess.Launch(PathOf("missing") + " xboard"), 0u);
  EXPECT_FALSE(engine::EngineProcess.IsRunning());
  EXPECT_EQ(engine::EngineProcess.OutputRead(), platform::NoHandle);
}

}  // namespace
