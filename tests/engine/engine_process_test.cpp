/*
 * Tests the record that holds the one engine process, from launch to exit, and the function that
 * picks the next step in ending an engine. The launch test runs a copy of the fake engine from a
 * scratch directory, talks to it through the pipe handles taken from the record, and then reads
 * the file the engine wrote to see its working directory and the lines it got. The ending steps
 * are checked as a table with the elapsed time passed in, so the grace period never has to run out
 * for real.
 */
#include "engine/engine_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../platform/temp_dir.h"
#include "platform/priority.h"
#include "platform/process.h"

namespace {

namespace fs = std::filesystem;

class EngineProcessTest : public test::TempDir {
 protected:
  void TearDown() override {
    // A failed assertion can leave the engine alive, so it is killed and reaped here, before the
    // base class tears down the directory the engine may be running in. Tests that launched
    // nothing pass through here too, with a record that has no child.
    platform::TerminateProcess(process.Child());
    platform::ReapProcess(process.Child());
    test::TempDir::TearDown();
  }
  engine::EngineProcessRecord process;
};

TEST_F(EngineProcessTest, PrioritiesAreRecordedWhileNoEngineRuns) {
  ASSERT_FALSE(process.IsRunning());
  process.SetEnginePriorityClass(platform::IdlePriorityClass);
  process.SetEngineThreadPriority(platform::ThreadPriorityBelowNormal);
  EXPECT_EQ(process.PriorityClass(), platform::IdlePriorityClass);
  EXPECT_EQ(process.ThreadPriority(), platform::ThreadPriorityBelowNormal);
  process.SetEnginePriorityClass(platform::NormalPriorityClass);
  process.SetEngineThreadPriority(platform::ThreadPriorityNormal);
}

TEST_F(EngineProcessTest, LaunchesInTheProgramsDirectoryAndHandsItsPipesOverOnce) {
  fs::create_directories(dir_ / "bin");
  // The copy keeps the program's suffix (".exe" on Windows), which the command line leaves out.
  const fs::path copy =
      dir_ / "bin" / ("fake_engine" + fs::path(KOLVEX_FAKE_ENGINE).extension().string());
  fs::copy_file(KOLVEX_FAKE_ENGINE, copy);
  // On POSIX the owner needs the execute bit to start the copy; add keeps whatever bits are
  // already there.
  fs::permissions(copy, fs::perms::owner_all, fs::perm_options::add);
  std::string script = WriteFileBytes("script.txt", "\n");
  std::uint32_t id = process.Launch(PathOf("bin/fake_engine") + " " + script + " " +
                                                  PathOf("record.txt"));
  ASSERT_NE(id, 0u);
  EXPECT_TRUE(process.IsRunning());
  EXPECT_EQ(process.Launch("anything"), 0u);  // one engine at a time

  // Taking a handle empties its slot in the record, so a second take gives NoHandle and closing
  // the handle falls to the taker, as done further down.
  const platform::Handle output = process.TakeOutput();
  const platform::Handle input = process.TakeInput();
  EXPECT_NE(output, platform::NoHandle);
  EXPECT_NE(input, platform::NoHandle);
  EXPECT_EQ(process.TakeOutput(), platform::NoHandle);
  EXPECT_EQ(process.TakeInput(), platform::NoHandle);
  // The engine gets the "quit" sent to it and ends by itself.
  const std::string quit = "quit\n";
  ASSERT_TRUE(platform::WriteAll(input, quit.data(), quit.size()));
  // The bytes already written stay readable in the pipe after this end is closed, so the engine
  // still gets its "quit".
  platform::CloseHandle(input);
  EXPECT_TRUE(platform::WaitForProcessExit(process.Child(), 10000));
  EXPECT_FALSE(process.IsRunning());
  platform::CloseHandle(output);
  std::string record = ReadFileBytes(PathOf("record.txt"));
  // The newline in the pattern pins the end of the path, so a longer directory name that starts
  // with "bin" would not match.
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
  // The rows fix the order of the checks: an exit wins even over hard, hard kills at 0 ms, and
  // otherwise the grace decides. Its bound is inclusive: grace - 1 still waits, grace kills, even
  // with writes pending. Before that, the input is closed once it is open with nothing left to
  // write.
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
  // A launch that fails returns 0, the same value as a launch refused because an engine is
  // running.
  EXPECT_EQ(process.Launch(PathOf("missing") + " xboard"), 0u);
  EXPECT_FALSE(process.IsRunning());
  EXPECT_EQ(process.TakeOutput(), platform::NoHandle);
}

}  // namespace
