#include "platform/os_io.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/clock.h"

namespace {

using platform::Handle;
using platform::ReadBytes;
using platform::ReadCancel;
using platform::WriteAll;

struct Pipe {
  Pipe() { EXPECT_TRUE(platform::MakePipe(read, write)); }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  void CloseRead() {
    platform::CloseHandle(read);
    read = platform::NoHandle;
  }
  void CloseWrite() {
    platform::CloseHandle(write);
    write = platform::NoHandle;
  }
  Handle read = platform::NoHandle;
  Handle write = platform::NoHandle;
};

TEST(OsIo, ReadsWhatWasWrittenThenTheEnd) {
  for (bool withCancel : {false, true}) {
    Pipe pipe;
    ReadCancel cancel;
    const ReadCancel* use = withCancel ? &cancel : nullptr;
    ASSERT_TRUE(WriteAll(pipe.write, "hello", 5));
    char buffer[16];
    ASSERT_EQ(ReadBytes(pipe.read, buffer, sizeof buffer, use), 5);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    pipe.CloseWrite();
    EXPECT_EQ(ReadBytes(pipe.read, buffer, sizeof buffer, use), platform::ReadEnd);
  }
}

TEST(OsIo, CancelWinsUntilCleared) {
  Pipe pipe;
  ReadCancel cancel;
  EXPECT_FALSE(cancel.IsSignalled());
  ASSERT_TRUE(WriteAll(pipe.write, "x", 1));
  cancel.Signal();
  cancel.Signal();
  EXPECT_TRUE(cancel.IsSignalled());
  char buffer[4];
  EXPECT_EQ(ReadBytes(pipe.read, buffer, sizeof buffer, &cancel), platform::ReadCancelled);
  EXPECT_EQ(ReadBytes(pipe.read, buffer, sizeof buffer, &cancel), platform::ReadCancelled);
  cancel.Clear();
  EXPECT_FALSE(cancel.IsSignalled());
  EXPECT_EQ(ReadBytes(pipe.read, buffer, sizeof buffer, &cancel), 1);
}

TEST(OsIo, SignalWakesABlockedRead) {
  Pipe pipe;
  ReadCancel cancel;
  long long result = 0;
  std::thread reader([&] {
    char buffer[4];
    result = ReadBytes(pipe.read, buffer, sizeof buffer, &cancel);
  });
  platform::SleepMs(30);
  cancel.Signal();
  reader.join();
  EXPECT_EQ(result, platform::ReadCancelled);
}

TEST(OsIo, WriteAllDeliversLargeWritesWhole) {
  Pipe pipe;
  std::string data(1 << 20, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + i / 4096);
  std::string received;
  std::thread reader([&] {
    char buffer[8192];
    long long got;
    while ((got = ReadBytes(pipe.read, buffer, sizeof buffer)) > 0)
      received.append(buffer, static_cast<std::size_t>(got));
  });
  EXPECT_TRUE(WriteAll(pipe.write, data.data(), data.size()));
  pipe.CloseWrite();
  reader.join();
  EXPECT_TRUE(received == data);
}

TEST(OsIo, WriteToADeadReaderFails) {
  platform::IgnoreBrokenPipes();
  Pipe pipe;
  pipe.CloseRead();
  EXPECT_FALSE(WriteAll(pipe.write, "lost\n", 5));
}

TEST(OsIo, NoHandleFails) {
  char buffer[4];
  ReadCancel cancel;
  EXPECT_EQ(ReadBytes(platform::NoHandle, buffer, sizeof buffer), platform::ReadError);
  EXPECT_EQ(ReadBytes(platform::NoHandle, buffer, sizeof buffer, &cancel), platform::ReadError);
  EXPECT_FALSE(WriteAll(platform::NoHandle, "x", 1));
}

}  // namespace
