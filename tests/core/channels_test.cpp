#include "core/channels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <future>
#include <limits>
#include <string>

#include "platform/os_io.h"

namespace {

using namespace std::chrono_literals;

TEST(EngineChannelPacing, DelayCountsFromTheLaterOfRequestAndPreviousWrite) {
  constexpr std::int64_t Huge = std::numeric_limits<std::int64_t>::max();
  struct Case {
    std::int64_t delay;
    std::uint32_t sinceRequest;
    bool hasWritten;
    std::uint32_t sinceLastWrite;
    long long wait;
  };
  const Case cases[] = {
      {0, 0, true, 0, 0},
      {-5, 0, false, 0, 0},
      {1000, 0, false, 0, 1000},
      {1000, 400, false, 0, 600},  // nothing written yet: only the request counts
      {1000, 1500, false, 0, 0},
      {1000, 1500, true, 200, 800},  // sent long ago, queued behind a line that just left
      {1000, 200, true, 1500, 800},  // sent just now after a quiet spell
      {1000, 1000, true, 1000, 0},
      {1000, 4000000000u, true, 4000000000u, 0},
      {Huge, 10, false, 0, Huge - 10},
  };
  for (const Case& c : cases)
    EXPECT_EQ(core::PaceWaitMs(c.delay, c.sinceRequest, c.hasWritten, c.sinceLastWrite), c.wait)
        << c.delay << " " << c.sinceRequest << " " << c.hasWritten << " " << c.sinceLastWrite;
}

// Standing in for an engine that stops reading: a pipe nobody reads until the test does.
class EngineChannel : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::MakePipe(read, write));
    core::SetEngineInput(write);
  }
  void TearDown() override {
    core::TakeEngineInput();
    platform::CloseHandle(read);
    if (writeOwned) platform::CloseHandle(write);
  }
  // Sends lines "0 xxx..." to "N-1 xxx..." on a thread of its own: true when every send
  // returned while nobody read the pipe (they were given up waiting for after 10 s).
  bool SendWhileNobodyReads(int count) {
    sending = std::async(std::launch::async, [count] {
      const std::string filler(1000, 'x');
      for (int i = 0; i < count; ++i) core::SendToEngine(std::to_string(i) + " " + filler);
    });
    return sending.wait_for(10s) == std::future_status::ready;
  }
  // Everything the pipe brings until `lines` lines have come or it ends.
  std::string ReadLines(int lines) {
    std::string text;
    char block[65536];
    while (std::count(text.begin(), text.end(), '\n') < lines) {
      long long got = platform::ReadBytes(read, block, sizeof block);
      if (got <= 0) break;
      text.append(block, static_cast<std::size_t>(got));
    }
    return text;
  }
  platform::Handle read = platform::NoHandle;
  platform::Handle write = platform::NoHandle;
  bool writeOwned = true;
  std::future<void> sending;
};

TEST_F(EngineChannel, AFullPipeBlocksNoSenderAndLosesNoLine) {
  constexpr int Count = 200;  // about 200 KB, more than a pipe holds
  EXPECT_TRUE(SendWhileNobodyReads(Count));
  EXPECT_TRUE(core::EngineWritesPending());
  const std::string text = ReadLines(Count);
  sending.wait();
  std::size_t at = 0;
  for (int i = 0; i < Count; ++i) {
    const std::string expected = std::to_string(i) + " " + std::string(1000, 'x') + "\n";
    ASSERT_EQ(text.compare(at, expected.size(), expected), 0) << "line " << i;
    at += expected.size();
  }
  EXPECT_EQ(at, text.size());
  EXPECT_TRUE(core::AwaitEngineWrites(5000));
  EXPECT_FALSE(core::EngineWritesPending());
  EXPECT_EQ(core::TakeEngineInput(), write);
}

// Taking the input back does not wait for a write that does not return; the writer closes the
// input itself once that write is done, and what was still queued is dropped.
TEST_F(EngineChannel, TakingBackAStuckInputLeavesItToTheWriter) {
  ASSERT_TRUE(SendWhileNobodyReads(200));
  EXPECT_EQ(core::TakeEngineInput(), platform::NoHandle);
  writeOwned = false;
  // A writer that never closed its end would leave the read blocked: the guard ends it.
  platform::ReadCancel cancel;
  std::promise<void> readDone;
  auto guard = std::async(std::launch::async, [&cancel, done = readDone.get_future()] {
    if (done.wait_for(10s) == std::future_status::timeout) cancel.Signal();
  });
  std::string text;
  char block[65536];
  long long got;
  while ((got = platform::ReadBytes(read, block, sizeof block, &cancel)) > 0)
    text.append(block, static_cast<std::size_t>(got));
  readDone.set_value();
  guard.wait();
  EXPECT_EQ(got, platform::ReadEnd);  // the writer closed its end
  EXPECT_LT(text.size(), 200u * 1005u);
}

}  // namespace
