/*
 * Tests starting child processes on POSIX systems, with the fake engine as the child. The child
 * records its own nice value and working directory, and the tests look for these in its record
 * file once it has exited, so they check what the child really got. Other tests cover single
 * quotes in the command line and starts that must fail, each with the reason it reports.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/clock.h"
#include "platform/os_io.h"
#include "platform/priority.h"
#include "platform/process.h"
#include "process_test_support.h"

namespace {

namespace fs = std::filesystem;

using process_test::Output;
using process_test::ProcessTest;
using process_test::ReadOutput;

TEST_F(ProcessTest, RunsInTheWorkingDirectoryAtTheGivenClass) {
  fs::create_directories(dir_ / "work dir");
  platform::ChildProcess child;
  ASSERT_TRUE(platform::StartProcess(FakeEngine("at-start: exit 0\n"), PathOf("work dir"),
                                     platform::IdlePriorityClass, child));
  // The script makes the child exit at once, so the output reaches its end without anything being
  // sent to it.
  EXPECT_TRUE(ReadOutput(child.outputRead, 5000).ended);
  EXPECT_TRUE(platform::WaitForProcessExit(child, 5000));
  std::string record = ReadFileBytes(PathOf("record.txt"));
  // 19 is the nice value of the idle class. The path has a space in it and is matched up to the
  // end of the line.
  EXPECT_NE(record.find(" nice=19 cwd=" + PathOf("work dir") + "\n"), std::string::npos) << record;
  platform::CloseHandle(child.inputWrite);
  platform::CloseHandle(child.outputRead);
}

// The nice value is the child's before its own code runs: the threads it makes inherit it.
TEST_F(ProcessTest, StartsAtItsClassAndThreadPriority) {
  struct Case {
    std::uint32_t priorityClass;
    std::int32_t threadPriority;
    int nice;
  };
  // The class and thread values add up: 10 + 2 = 12 and 0 + 4 = 4. Neither sum is the nice value
  // of a class by itself, so a start that ignored the thread priority would fail here.
  const Case cases[] = {
      {platform::IdlePriorityClass, platform::ThreadPriorityNormal, 19},
      {platform::BelowNormalPriorityClass, platform::ThreadPriorityBelowNormal, 12},
      {platform::NormalPriorityClass, platform::ThreadPriorityLowest, 4}};
  for (const Case& c : cases) {
    // The search below looks through the whole record, so an entry left by the previous pass must
    // not be there to satisfy it.
    fs::remove(PathOf("record.txt"));
    platform::ChildProcess child;
    ASSERT_TRUE(platform::StartProcess(FakeEngine("at-start: exit 0\n"), "", c.priorityClass,
                                       c.threadPriority, child));
    EXPECT_TRUE(ReadOutput(child.outputRead, 5000).ended);
    EXPECT_TRUE(platform::WaitForProcessExit(child, 5000));
    std::string record = ReadFileBytes(PathOf("record.txt"));
    // The space after the number keeps 4 from matching a longer number that begins with 4.
    EXPECT_NE(record.find(" nice=" + std::to_string(c.nice) + " "), std::string::npos) << record;
    platform::CloseHandle(child.inputWrite);
    platform::CloseHandle(child.outputRead);
  }
}

// The script's name contains a space, so the fake engine can find it, and print its line, only if
// the quoted word arrives as one argument without its quotes.
TEST_F(ProcessTest, QuotedWordsReachTheProgramWhole) {
  std::string script = Script("my script.txt", "at-start: print started\n");
  platform::ChildProcess child;
  ASSERT_TRUE(platform::StartProcess(std::string(KOLVEX_FAKE_ENGINE) + " '" + script + "'", "",
                                     platform::NormalPriorityClass, child));
  // Reading stops at the first newline, not at the end of the output, so the child may still be
  // running and Finish has to kill it.
  EXPECT_EQ(ReadOutput(child.outputRead, 5000, "\n").text, "started\n");
  Finish(child);
}

TEST_F(ProcessTest, ProgramsThatCannotRunAreFailedStarts) {
  fs::create_directories(dir_ / "adir");
  std::string plain = WriteFileBytes("plain", "not a program\n");
  fs::permissions(plain, fs::perms::owner_all, fs::perm_options::replace);  // exec format error
  std::string noExec = WriteFileBytes("noexec", "#!/bin/sh\n");
  // Without an execute bit the start is refused even though the file begins with an interpreter
  // line.
  fs::permissions(noExec, fs::perms::owner_read | fs::perms::owner_write,
                  fs::perm_options::replace);
  struct Case {
    std::string line, workDir;
    bool notFound;
    std::string reason;
  };
  const std::string fake = KOLVEX_FAKE_ENGINE;
  // notFound tells a program that isn't there from one that can't be run. It holds for an empty or
  // blank line, for a missing path and for a path that leads through a plain file. A missing
  // working directory doesn't count, although its reason also says "No such file or directory",
  // because the program itself exists.
  const Case cases[] = {
      {"", "", true, "the command line names no program"},
      {"   ", "", true, "the command line names no program"},
      {PathOf("missing") + " arg", "", true, "No such file or directory"},
      {PathOf("plain/below") + " arg", "", true, "Not a directory"},
      {PathOf("adir"), "", false, "Is a directory"},
      {plain, "", false, "Exec format error"},
      {noExec, "", false, "Permission denied"},
      {"no-such-program-on-the-path-kolvex", "", true, "not found on the PATH"},
      {fake + " 'unterminated", "", false, "the command line ends inside a quote"},
      {fake, PathOf("nowhere"), false,
       "working directory " + PathOf("nowhere") + ": No such file or directory"}};
  for (const Case& c : cases) {
    platform::ChildProcess child;
    platform::StartFailure failure;
    EXPECT_FALSE(
        platform::StartProcess(c.line, c.workDir, platform::NormalPriorityClass, child, &failure))
        << c.line << " in " << c.workDir;
    EXPECT_EQ(failure.notFound, c.notFound) << c.line;
    EXPECT_EQ(failure.reason, c.reason) << c.line;
    // A failed start leaves the child without an id or handles, so the caller has nothing to reap
    // or close.
    EXPECT_EQ(child.id, platform::NoProcess);
    EXPECT_EQ(child.inputWrite, platform::NoHandle);
    EXPECT_EQ(child.outputRead, platform::NoHandle);
  }
}

}  // namespace
