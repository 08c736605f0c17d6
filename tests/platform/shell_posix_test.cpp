#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/clock.h"
#include "platform/shell.h"
#include "temp_dir.h"

namespace {

class ShellTest : public test::TempDir {};

// A stand-in opener found first on PATH: it waits for a go file (so that only an opener that
// runs detached can see it), then records its arguments and where its output goes.
TEST_F(ShellTest, OpenDocumentRunsTheOpenerDetached) {
  std::string go = PathOf("go");
  std::string result = PathOf("result");
  std::string script = WriteFileBytes(
      "xdg-open",
      "#!/bin/sh\n"
      "i=0\n"
      "while [ ! -e '" +
          go +
          "' ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done\n"
          "[ -e '" +
          go +
          "' ] && state=released || state=waited\n"
          "fds=\"$(readlink /proc/$$/fd/0) $(readlink /proc/$$/fd/1) $(readlink /proc/$$/fd/2)\"\n"
          "printf '%s\\n' \"$state\" \"$#\" \"$1\" \"$fds\" > '" +
          result +
          ".tmp'\n"
          "mv '" +
          result + ".tmp' '" + result + "'\n");
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);

  const char* oldPath = std::getenv("PATH");
  std::string savedPath = oldPath != nullptr ? oldPath : "/usr/bin:/bin";
  setenv("PATH", (dir_.string() + ":" + savedPath).c_str(), 1);
  platform::OpenDocument("my help.html");
  setenv("PATH", savedPath.c_str(), 1);
  WriteFileBytes("go", "");

  std::uint32_t start = platform::TickCount();
  while (!std::filesystem::exists(result) && platform::TickCount() - start < 20000)
    platform::SleepMs(20);
  EXPECT_EQ(ReadFileBytes(result), "released\n1\nmy help.html\n/dev/null /dev/null /dev/null\n");
  // The intermediate child was reaped and the opener is not ours: no child is left to wait for.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(ShellTest, MissingOpenerIsIgnored) {
  const char* oldPath = std::getenv("PATH");
  std::string savedPath = oldPath != nullptr ? oldPath : "/usr/bin:/bin";
  setenv("PATH", dir_.string().c_str(), 1);
  platform::OpenDocument("Kolvex.html");
  setenv("PATH", savedPath.c_str(), 1);
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
}

}  // namespace
