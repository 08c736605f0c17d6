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
  // The copy keeps the program's suffix (".exe" on Windows), which the command line leaves out.
  const fs::path copy =
      dir_ / "bin" / ("fake_engine" + fs::path(KOLVEX_FAKE_ENGINE).extension().string());
  fs::copy_file(KOLVEX_FAKE_ENGINE, copy);
  fs::permissions(copy, fs::perms::owner_all, fs::perm_options::add);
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
