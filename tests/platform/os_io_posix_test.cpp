// Writes to the engine's input that must never wait: the pipe's write end is non-blocking.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <string>

#include "platform/os_io.h"

namespace {

using platform::Handle;
using platform::WriteWithoutWaiting;

struct Pipe {
  explicit Pipe(bool nonBlocking) {
    EXPECT_TRUE(platform::MakePipe(read, write));
    if (nonBlocking) fcntl(static_cast<int>(write), F_SETFL, O_NONBLOCK);
  }
  ~Pipe() {
    platform::CloseHandle(read);
    platform::CloseHandle(write);
  }
  std::string Drain() {
    fcntl(static_cast<int>(read), F_SETFL, O_NONBLOCK);
    std::string all;
    char buffer[4096];
    for (ssize_t got; (got = ::read(static_cast<int>(read), buffer, sizeof buffer)) > 0;)
      all.append(buffer, static_cast<std::size_t>(got));
    return all;
  }
  Handle read = platform::NoHandle;
  Handle write = platform::NoHandle;
};

TEST(WriteWithoutWaiting, WritesOnlyWhatCannotWait) {
  {
    Pipe pipe(true);
    EXPECT_TRUE(WriteWithoutWaiting(pipe.write, "go\n", 3));
    EXPECT_EQ(pipe.Drain(), "go\n");
  }
  {
    Pipe pipe(false);  // a blocking pipe could wait: the caller must hand the line over
    EXPECT_FALSE(WriteWithoutWaiting(pipe.write, "go\n", 3));
    EXPECT_EQ(pipe.Drain(), "");
  }
  {
    Pipe pipe(true);  // more than a pipe takes at once could be written in part
    const std::string big(PIPE_BUF + 1, 'x');
    EXPECT_FALSE(WriteWithoutWaiting(pipe.write, big.data(), big.size()));
    EXPECT_EQ(pipe.Drain(), "");
  }
  {
    Pipe pipe(true);  // a full pipe: nothing of the line is written
    const std::string block(PIPE_BUF, 'y');
    while (WriteWithoutWaiting(pipe.write, block.data(), block.size())) {
    }
    const std::size_t held = pipe.Drain().size();
    EXPECT_GT(held, 0u);
    EXPECT_EQ(held % PIPE_BUF, 0u);
  }
  EXPECT_FALSE(WriteWithoutWaiting(platform::NoHandle, "go\n", 3));
}

}  // namespace
