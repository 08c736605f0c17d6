/*
 * Tests the parts of process handling that are the same on each platform: filling the inserts in
 * system messages, the pipes between parent and child, and waiting for or killing a child. The
 * fake engine plays the child and follows a small script written by each test. Most checks rest on
 * the output pipe reaching its end, which happens once no process holds its write end any more.
 */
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

// The system's messages name the program where they have an insert; one that cannot be filled
// gives way to the error's number.
TEST(SystemMessage, InsertsAreFilledOrTheMessageIsDropped) {
  // "%1" and "%1!s!" become the program's name, "%%" a percent sign and "%n" a space, while "%0"
  // cuts the text off. "%12" is read as insert twelve, not as insert one followed by a 2, so like
  // "%2" it can't be filled. Such messages, and those with a broken insert, come back empty as a
  // whole.
  const struct {
    const char* text;
    const char* filled;
  } cases[] = {
      {"Bad EXE format for %1.", "Bad EXE format for C:\\e\\x.exe."},
      {"%1 is not a valid Win32 application.", "C:\\e\\x.exe is not a valid Win32 application."},
      {"The file %1!s! is damaged.", "The file C:\\e\\x.exe is damaged."},
      {"File not found.", "File not found."},
      {"100%% sure%n", "100% sure "},
      {"Cut here%0 not this", "Cut here"},
      {"Needs %2 as well as %1.", ""},
      {"Insert %12.", ""},
      {"Broken %1!s", ""},
      {"Ends in %", ""},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::FillMessageInserts(c.text, "C:\\e\\x.exe"), c.filled) << c.text;
}

TEST_F(ProcessTest, StandardOutputAndErrorShareOnePipeAndInputArrives) {
  platform::ChildProcess child;
  ASSERT_TRUE(platform::StartProcess(
      FakeEngine("at-start:\n  print out line\n  stderr err line\non hello: print got $1\n"), "",
      platform::NormalPriorityClass, child));
  EXPECT_NE(child.id, platform::NoProcess);
  // "hello world" sets off the script's "on hello" rule, where $1 is the word after hello, which
  // gives "got world". The "quit" is sent along with it, so the child ends by itself and the read
  // below finishes.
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
  // This child ignores both ways of being asked to stop, so it is sure to outlive the first one.
  std::string lingering = Script("lingering.txt", "ignore eof\nignore quit\n");
  ASSERT_TRUE(platform::StartProcess(std::string(KOLVEX_FAKE_ENGINE) + " " + lingering, "",
                                     platform::NormalPriorityClass, second));
  const std::string go = "go\n";
  ASSERT_TRUE(platform::WriteAll(first.inputWrite, go.data(), go.size()));
  // Had the second child inherited the write end of this pipe, the read would run into its
  // time-out with ended still false.
  EXPECT_TRUE(ReadOutput(first.outputRead, 5000).ended);
  EXPECT_TRUE(platform::WaitForProcessExit(first, 5000));
  // Shows that the second child was alive all along; otherwise the check above would prove
  // nothing.
  EXPECT_FALSE(platform::TryReapProcess(second));
  Finish(second);
  platform::CloseHandle(first.inputWrite);
  platform::CloseHandle(first.outputRead);
}

TEST_F(ProcessTest, WaitTimesOutThenTerminateEndsTheChild) {
  platform::ChildProcess child;
  ASSERT_TRUE(platform::StartProcess(FakeEngine("ignore quit\nignore eof\n"), "",
                                     platform::NormalPriorityClass, child));
  // The script ignores the end of input as well, so closing the pipe doesn't end the child and the
  // wait below has to time out.
  platform::CloseHandle(child.inputWrite);
  const std::uint32_t start = platform::TickCount();
  EXPECT_FALSE(platform::WaitForProcessExit(child, 200));
  // Shows that the false came from waiting the full 200 ms and not from an early return. There is
  // no upper limit, as a busy machine may take longer.
  EXPECT_GE(platform::TickCount() - start, 200u);
  platform::TerminateProcess(child);
  EXPECT_TRUE(platform::WaitForProcessExit(child, 5000));
  // The child's death closes its end of the pipe, so the output ends after a kill just as it does
  // after a normal exit.
  EXPECT_TRUE(ReadOutput(child.outputRead, 5000).ended);
  platform::CloseHandle(child.outputRead);
}

}  // namespace
