/*
 * Tests starting child processes on Windows, with the fake engine as the child. One test reads the
 * priority class, thread priority and working directory the child recorded about itself, one
 * passes quoted words, and a table goes through starts that must fail. Reasons that come from the
 * system are in its own language, so for those the table leaves the text open and checks only its
 * form.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/os_io.h"
#include "platform/priority.h"
#include "platform/process.h"
#include "process_test_support.h"

namespace {

namespace fs = std::filesystem;

using process_test::ProcessTest;
using process_test::ReadOutput;

TEST_F(ProcessTest, RunsInTheWorkingDirectoryAtTheGivenClass) {
  fs::create_directories(dir_ / "work dir");
  platform::ChildProcess child;
  ASSERT_TRUE(platform::StartProcess(FakeEngine("at-start: exit 0\n"), PathOf("work dir"),
                                     platform::BelowNormalPriorityClass, child));
  EXPECT_TRUE(ReadOutput(child.outputRead, 5000).ended);
  EXPECT_TRUE(platform::WaitForProcessExit(child, 5000));
  std::string record = ReadFileBytes(PathOf("record.txt"));
  // 16384 is 0x4000, the value Windows gives the below-normal class asked for above, and thread 0
  // is normal priority. The newline makes the path match as a whole, with the space in it.
  EXPECT_NE(record.find(" class=16384 thread=0 cwd=" + PathOf("work dir") + "\n"),
            std::string::npos)
      << record;
  platform::CloseHandle(child.inputWrite);
  platform::CloseHandle(child.outputRead);
}

// The command line goes to the system as it stands; the program splits it by its own rules.
TEST_F(ProcessTest, QuotedWordsReachTheProgramWhole) {
  std::string script = Script("my script.txt", "at-start: print started\n");
  platform::ChildProcess child;
  // Both the program and its script are in double quotes. The script's name has a space, so its
  // line is printed only if the name arrives as one argument.
  ASSERT_TRUE(
      platform::StartProcess("\"" + std::string(KOLVEX_FAKE_ENGINE) + "\" \"" + script + "\"", "",
                             platform::NormalPriorityClass, child));
  // Returns at the first full line without waiting for the child to exit; Finish then ends the
  // child and closes both pipes.
  EXPECT_EQ(ReadOutput(child.outputRead, 5000, "\n").text, "started\n");
  Finish(child);
}

TEST_F(ProcessTest, ProgramsThatCannotRunAreFailedStarts) {
  fs::create_directories(dir_ / "adir");
  std::string plain = WriteFileBytes("plain.exe", "not a program\n");
  std::string notes = WriteFileBytes("notes.txt", "not a program either\n");
  struct Case {
    std::string line, workDir;
    bool notFound;
    std::string reason;  // empty: the system's words, in its language
  };
  // notFound is true for an empty or blank line and for a program that can't be found by path or
  // by name. A folder, or a file that exists but holds no program, is "is not a program" instead,
  // whether or not its name ends in ".exe". In the last row the program exists and its working
  // directory doesn't, so notFound stays false.
  const Case cases[] = {{"", "", true, "the command line names no program"},
                        {"   ", "", true, "the command line names no program"},
                        {PathOf("missing.exe") + " arg", "", true, "not found"},
                        {PathOf("adir"), "", false, "is not a program"},  // a folder
                        {plain, "", false, "is not a program"},
                        {notes, "", false, "is not a program"},
                        {"no-such-program-on-the-path-kolvex", "", true,
                         "not found here, beside the definition file or on the PATH"},
                        {std::string(KOLVEX_FAKE_ENGINE), PathOf("nowhere"), false, ""}};
  for (const Case& c : cases) {
    platform::ChildProcess child;
    // Declared inside the loop, so a reason or flag from one case can't carry over into the next.
    platform::StartFailure failure;
    EXPECT_FALSE(
        platform::StartProcess(c.line, c.workDir, platform::NormalPriorityClass, child, &failure))
        << c.line << " in " << c.workDir;
    EXPECT_EQ(failure.notFound, c.notFound) << c.line;
    // The exact words depend on the system's language, so it is enough that there are some.
    if (c.reason.empty()) {
      EXPECT_FALSE(failure.reason.empty()) << c.line;
      // An insert of the system's message is filled or the message dropped.
      EXPECT_EQ(failure.reason.find('%'), std::string::npos) << failure.reason;
    } else {
      EXPECT_EQ(failure.reason, c.reason) << c.line;
    }
    // As no child came to be, it must have no id and no pipe handles that someone would have to
    // close.
    EXPECT_EQ(child.id, platform::NoProcess);
    EXPECT_EQ(child.inputWrite, platform::NoHandle);
    EXPECT_EQ(child.outputRead, platform::NoHandle);
  }
}

}  // namespace
