#include "platform/process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "../platform/temp_dir.h"
#include "platform/clock.h"
#include "platform/os_io.h"
#include "platform/priority.h"

namespace {

namespace fs = std::filesystem;

struct Output {
  std::string text;
  bool ended = false;  // the pipe reached its end
};

// Reads the child's output until its end, the text until, or the time-out.
Output ReadOutput(platform::Handle handle, int timeoutMs, const std::string& until = "") {
  platform::ReadCancel cancel;
  auto reading = std::async(std::launch::async, [&] {
    Output out;
    char block[512];
    for (;;) {
      long long got = platform::ReadBytes(handle, block, sizeof block, &cancel);
      if (got <= 0) {
        out.ended = got == platform::ReadEnd;
        return out;
      }
      out.text.append(block, static_cast<std::size_t>(got));
      if (!until.empty() && out.text.find(until) != std::string::npos) return out;
    }
  });
  if (reading.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready)
    cancel.Signal();
  return reading.get();
}

class ProcessTest : public test::TempDir {
 protected:
  std::string Script(const std::string& name, const std::string& text) {
    return WriteFileBytes(name, text);
  }
  // The fake engine with a script; the record file next to it.
  std::string FakeEngine(const std::string& script) {
    return std::string(KOLVEX_FAKE_ENGINE) + " " + Script("script.txt", script) + " " +
           PathOf("record.txt");
  }
  void Finish(platform::ChildProcess& child) {
    platform::TerminateProcess(child.id);
    platform::ReapProcess(child.id);
    platform::CloseHandle(child.inputWrite);
    platform::CloseHandle(child.outputRead);
  }
};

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
  EXPECT_TRUE(platform::WaitForProcessExit(child.id, 5000));
  platform::CloseHandle(child.inputWrite);
  platform::CloseHandle(child.outputRead);
}

TEST_F(ProcessTest, RunsInTheWorkingDirectoryAtTheGivenClass) {
  fs::create_directories(dir_ / "work dir");
  platform::ChildProcess child;
  ASSERT_TRUE(platform::StartProcess(FakeEngine("at-start: exit 0\n"), PathOf("work dir"),
                                     platform::IdlePriorityClass, child));
  EXPECT_TRUE(ReadOutput(child.outputRead, 5000).ended);
  EXPECT_TRUE(platform::WaitForProcessExit(child.id, 5000));
  std::string record = ReadFileBytes(PathOf("record.txt"));
  EXPECT_NE(record.find(" nice=19 cwd=" + PathOf("work dir") + "\n"), std::string::npos) << record;
  platform::CloseHandle(child.inputWrite);
  platform::CloseHandle(child.outputRead);
}

TEST_F(ProcessTest, QuotedWordsReachTheProgramWhole) {
  std::string script = Script("my script.txt", "at-start: print started\n");
  platform::ChildProcess child;
  ASSERT_TRUE(platform::StartProcess(std::string(KOLVEX_FAKE_ENGINE) + " '" + script + "'", "",
                                     platform::NormalPriorityClass, child));
  EXPECT_EQ(ReadOutput(child.outputRead, 5000, "\n").text, "started\n");
  Finish(child);
}

TEST_F(ProcessTest, ProgramsThatCannotRunAreFailedStarts) {
  fs::create_directories(dir_ / "adir");
  std::string plain = WriteFileBytes("plain", "not a program\n");
  fs::permissions(plain, fs::perms::owner_all, fs::perm_options::replace);  // exec format error
  std::string noExec = WriteFileBytes("noexec", "#!/bin/sh\n");
  fs::permissions(noExec, fs::perms::owner_read | fs::perms::owner_write,
                  fs::perm_options::replace);
  struct Case {
    std::string line, workDir;
  };
  const Case cases[] = {{"", ""},
                        {"   ", ""},
                        {PathOf("missing") + " arg", ""},
                        {PathOf("adir"), ""},
                        {plain, ""},
                        {noExec, ""},
                        {"no-such-program-on-the-path-kolvex", ""},
                        {std::string(KOLVEX_FAKE_ENGINE) + " 'unterminated", ""},
                        {std::string(KOLVEX_FAKE_ENGINE), PathOf("nowhere")}};
  for (const Case& c : cases) {
    platform::ChildProcess child;
    EXPECT_FALSE(platform::StartProcess(c.line, c.workDir, platform::NormalPriorityClass, child))
        << c.line << " in " << c.workDir;
    EXPECT_EQ(child.id, platform::NoProcess);
    EXPECT_EQ(child.inputWrite, platform::NoHandle);
    EXPECT_EQ(child.outputRead, platform::NoHandle);
  }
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
  EXPECT_TRUE(platform::WaitForProcessExit(first.id, 5000));
  EXPECT_FALSE(platform::TryReapProcess(second.id));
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
  EXPECT_FALSE(platform::WaitForProcessExit(child.id, 200));
  EXPECT_GE(platform::TickCount() - start, 200u);
  platform::TerminateProcess(child.id);
  EXPECT_TRUE(platform::WaitForProcessExit(child.id, 5000));
  EXPECT_TRUE(ReadOutput(child.outputRead, 5000).ended);
  platform::CloseHandle(child.outputRead);
}

using ResolveProgramTest = test::TempDir;

TEST_F(ResolveProgramTest, FindsExecutablesOnThePathOrBesideUs) {
  fs::create_directories(dir_ / "bin");
  fs::create_directories(dir_ / "other" / "tool");  // a directory is not a program
  std::string tool = WriteFileBytes("bin/tool", "#!/bin/sh\n");
  fs::permissions(tool, fs::perms::owner_all, fs::perm_options::replace);
  std::string readOnly = WriteFileBytes("bin/ro", "#!/bin/sh\n");
  fs::permissions(readOnly, fs::perms::owner_read, fs::perm_options::replace);
  const std::string root = dir_.string();
  const std::string path = root + "/other:" + root + "/bin";
  struct Case {
    std::string program, searchPath, currentDirectory, expected;
  };
  const Case cases[] = {
      {"tool", path, "/", root + "/bin/tool"},
      {"tool", "other:bin", root, root + "/bin/tool"},    // relative entries
      {"tool", ":x", root + "/bin", root + "/bin/tool"},  // an empty entry is "here"
      {"tool", root + "/other", "/", ""},
      {"ro", path, "/", ""},
      {"bin/tool", "", root, root + "/bin/tool"},
      {"./bin/tool", path, root, root + "/./bin/tool"},
      {root + "/bin/tool", "", "/", root + "/bin/tool"},
      {"bin/ro", path, root, ""},
      {"", path, root, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::ResolveProgram(c.program, c.searchPath, c.currentDirectory), c.expected)
        << c.program << " on " << c.searchPath << " in " << c.currentDirectory;
}

}  // namespace
