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

  // Without hard the engine gets the "quit" sent to it and ends by itself.
  core::SendToEngine("quit");
  std::thread other([] { engine::EngineProcess.Close(false); });
  engine::EngineProcess.Close(false);
  other.join();
  EXPECT_FALSE(engine::EngineProcess.IsRunning());
  EXPECT_EQ(engine::EngineProcess.OutputRead(), platform::NoHandle);
  EXPECT_TRUE(platform::TryReapProcess(id));  // already reaped by Close
  std::string record = ReadFileBytes(PathOf("record.txt"));
  EXPECT_NE(record.find(" cwd=" + PathOf("bin") + "\n"), std::string::npos) << record;
  EXPECT_NE(record.find(" quit\n"), std::string::npos) << record;
}

TEST(EngineEnd, AHungEngineIsKilledAtOnceWithTerminateHardElseAfterItsGrace) {
  using engine::EndStep;
  const std::uint32_t grace = engine::QuitGraceMs;
  struct Case {
    bool hard, exited, inputOpen, writesPending;
    std::uint32_t sinceMs;
    EndStep step;
  };
  const Case cases[] = {
      {false, true, true, true, 0, EndStep::Done},
      {true, true, true, false, 0, EndStep::Done},
      {false, true, false, false, grace + 1, EndStep::Done},
      {true, false, true, true, 0, EndStep::Kill},
      {true, false, false, false, 0, EndStep::Kill},
      {false, false, true, true, 0, EndStep::Wait},  // "quit" is still on its way
      {false, false, true, false, 0, EndStep::CloseInput},
      {false, false, false, false, 0, EndStep::Wait},
      {false, false, false, false, grace - 1, EndStep::Wait},
      {false, false, false, false, grace, EndStep::Kill},
      {false, false, true, true, grace, EndStep::Kill},  // it stopped reading
  };
  for (const Case& c : cases)
    EXPECT_EQ(engine::NextEndStep(c.hard, c.exited, c.inputOpen, c.writesPending, c.sinceMs),
              c.step)
        << c.hard << c.exited << c.inputOpen << c.writesPending << " " << c.sinceMs;
}

TEST_F(EngineProcessTest, FailedLaunchLeavesNoEngine) {
  EXPECT_EQ(engine::EngineProcess.Launch(PathOf("missing") + " xboard"), 0u);
  EXPECT_FALSE(engine::EngineProcess.IsRunning());
  EXPECT_EQ(engine::EngineProcess.OutputRead(), platform::NoHandle);
}

}  // namespace
