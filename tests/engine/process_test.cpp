#include "platform/process.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/clock.h"
#include "platform/os_io.h"
#include "platform/priority.h"
#include "process_test_support.h"

namespace {

using process_test::Output;
using process_test::ProcessTest;
using process_test::ReadOutput;

TEST_F(ProcessTest, StandardOutputAndErrorShareOnePipeAndInputArrives) {
  platform::ChildProcess child;
  ASSERT_TRUE(platform::StartProcess(
      FakeEngine("at-start:\n  print out line\n  stderr err line\non hello: print got $1\n"), "",
      platform::NormalPriorityClass, child));
  EXPECT_NE(child.id, platform::NoProcess);
  const std::string input = "hello world\nquit\n";
  ASSERT_TRUE(platform::WriteAll(child.inputWrite, input.data(), input.size()));
  Output out = ReadOutput(child.outputRead, 5000);
  EXPECT_TRUE(out.ended);
  EXPECT_EQ(out.text, "out line\nerr line\ngot world\n");
  EXPECT_TRUE(platform::WaitForProcessExit(child, 5000));
  platform::CloseHandle(child.inputWrite);
  platform::CloseHandle(child.outputRead);
}

// A second child must not hold the first one's pipe ends: the first one's output must end
// when it exits, while the second still runs.
TEST_F(ProcessTest, ChildrenHoldNoDescriptorsOfOurs) {
  platform::ChildProcess first, second;
  ASSERT_TRUE(platform::StartProcess(FakeEngine("on go: exit 0\n"), "",
                                     platform::NormalPriorityClass, first));
  std::string lingering = Script("lingering.txt", "ignore eof\nignore quit\n");
  ASSERT_TRUE(platform::StartProcess(std::string(KOLVEX_FAKE_ENGINE) + " " + lingering, "",
                                     platform::NormalPriorityClass, second));
  const std::string go = "go\n";
  ASSERT_TRUE(platform::WriteAll(first.inputWrite, go.data(), go.size()));
  EXPECT_TRUE(ReadOutput(first.outputRead, 5000).ended);
  EXPECT_TRUE(platform::WaitForProcessExit(first, 5000));
  EXPECT_FALSE(platform::TryReapProcess(second));
  Finish(second);
  platform::CloseHandle(first.inputWrite);
  platform::CloseHandle(first.outputRead);
}

TEST_F(ProcessTest, WaitTimesOutThenTerminateEndsTheChild) {
  platform::ChildProcess child;
  ASSERT_TRUE(platform::StartProcess(FakeEngine("ignore quit\nignore eof\n"), "",
                                     platform::NormalPriorityClass, child));
  platform::CloseHandle(child.inputWrite);
  const std::uint32_t start = platform::TickCount();
  EXPECT_FALSE(platform::WaitForProcessExit(child, 200));
  EXPECT_GE(platform::TickCount() - start, 200u);
  platform::TerminateProcess(child);
  EXPECT_TRUE(platform::WaitForProcessExit(child, 5000));
  EXPECT_TRUE(ReadOutput(child.outputRead, 5000).ended);
  platform::CloseHandle(child.outputRead);
}

}  // namespace
