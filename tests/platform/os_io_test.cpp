/*
 * Sends bytes through a real pipe and checks what reads and writes report: the data, the end once
 * the writer is closed, and failure for a closed reader or no handle.
 */
#include "platform/os_io.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>


namespace {

using platform::Handle;
using platform::ReadBytes;
using platform::WriteAll;

struct Pipe {
  Pipe() { EXPECT_TRUE(platform::MakePipe(read, write)); }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  void CloseRead() {
    platform::CloseHandle(read);
    // Forgetting the handle keeps the destructor from closing the same one a second time.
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
  Pipe pipe;
  ASSERT_TRUE(WriteAll(pipe.write, "hello", 5));
  char buffer[16];
  ASSERT_EQ(ReadBytes(pipe.read, buffer, sizeof buffer), 5);
  EXPECT_EQ(std::string(buffer, 5), "hello");
  pipe.CloseWrite();
  EXPECT_EQ(ReadBytes(pipe.read, buffer, sizeof buffer), platform::ReadEnd);
}

TEST(OsIo, WriteAllDeliversLargeWritesWhole) {
  Pipe pipe;
  std::string data(1 << 20, '\0');
  // Adds one more for every 4096 bytes, so a lost or swapped block shows: byte 0 is 0 and byte
  // 4096 is 1.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + i / 4096);
  std::string received;
  // Reads alongside the write, since a megabyte is more than a pipe usually holds and the writer
  // would wait forever.
  std::thread reader([&] {
    char buffer[8192];
    long long got;
    while ((got = ReadBytes(pipe.read, buffer, sizeof buffer)) > 0)
      received.append(buffer, static_cast<std::size_t>(got));
  });
  EXPECT_TRUE(WriteAll(pipe.write, data.data(), data.size()));
  // Must come before the join: the reader's loop stops only at the end of the data.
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
  EXPECT_EQ(ReadBytes(platform::NoHandle, buffer, sizeof buffer), platform::ReadError);
  EXPECT_FALSE(WriteAll(platform::NoHandle, "x", 1));
}

}  // namespace
