#include "platform/worker_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace {

using platform::TimerThread;
using platform::WorkerThread;

// Line handlers are plain functions; the context picks the recorder of the running test.
struct Recorder {
  std::mutex lock;
  std::vector<std::string> lines;
  std::string stopAt;  // the handler returns false on this line
  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> guard(lock);
    return lines;
  }
};

Recorder recorders[4];

bool Record(const std::string& line, std::uint32_t context) {
  Recorder& recorder = recorders[context];
  std::lock_guard<std::mutex> guard(recorder.lock);
  recorder.lines.push_back(line);
  return line != recorder.stopAt;
}

class WorkerThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::MakePipe(readEnd, writeEnd));
    for (auto& recorder : recorders) {
      recorder.lines.clear();
      recorder.stopAt = "\n";  // no line contains a line feed, so never
    }
    reader.source = readEnd;
    reader.context = 1;
    reader.lineHandler = Record;
  }
  void TearDown() override {
    reader.Stop();
    platform::CloseHandle(readEnd);
    CloseWriter();
  }
  void Send(const std::string& bytes) {
    ASSERT_TRUE(platform::WriteAll(writeEnd, bytes.data(), bytes.size()));
  }
  void CloseWriter() {
    platform::CloseHandle(writeEnd);
    writeEnd = platform::NoHandle;
  }
  // True when the reader's loop ended within the time-out, as the main loop would see it.
  bool WaitForEnd(int timeoutMs = 10000) {
    platform::AutoResetEvent never;
    return platform::WaitForAny(&never, &reader, timeoutMs) == 1;
  }

  platform::Handle readEnd = platform::NoHandle;
  platform::Handle writeEnd = platform::NoHandle;
  WorkerThread reader;
};

TEST_F(WorkerThreadTest, DeliversCompleteLinesOnly) {
  ASSERT_TRUE(reader.Start(0));
  EXPECT_TRUE(reader.HasThread());
  EXPECT_FALSE(reader.HasEnded());
  Send("uci\r\na\rb\n\n");
  // Line ends split across writes, and so across reads.
  Send("split\r");
  platform::SleepMs(20);
  Send("\nlong ");
  Send(std::string(10000, 'z') + "\n\r\rtail");
  Send(" without line feed");
  CloseWriter();
  ASSERT_TRUE(WaitForEnd());
  EXPECT_TRUE(reader.HasEnded());
  EXPECT_TRUE(reader.ConsumeSignal());
  EXPECT_TRUE(reader.ConsumeSignal());  // stays signalled
  EXPECT_EQ(recorders[1].Lines(), (std::vector<std::string>{"uci", "ab", "", "split",
                                                            "long " + std::string(10000, 'z')}));
  reader.Stop();
  EXPECT_FALSE(reader.HasThread());
}

TEST_F(WorkerThreadTest, HandlerReturningFalseEndsTheReader) {
  recorders[1].stopAt = "stop";
  ASSERT_TRUE(reader.Start(0));
  // The rest arrives in the same read, and the pipe stays open: the loop still ends.
  Send("one\nstop\nafter\nmore\n");
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(recorders[1].Lines(), (std::vector<std::string>{"one", "stop"}));
}

TEST_F(WorkerThreadTest, LinesWithoutHandlerAreDropped) {
  reader.lineHandler = nullptr;
  ASSERT_TRUE(reader.Start(0));
  Send("ignored\nalso\n");
  CloseWriter();
  ASSERT_TRUE(WaitForEnd());
}

TEST_F(WorkerThreadTest, StopCancelsABlockedRead) {
  ASSERT_TRUE(reader.Start(0));
  Send("seen\n");
  platform::SleepMs(20);
  std::uint32_t start = platform::TickCount();
  reader.Stop();
  EXPECT_LT(platform::TickCount() - start, 2500u);
  EXPECT_FALSE(reader.HasThread());
  EXPECT_TRUE(reader.HasEnded());
  EXPECT_EQ(recorders[1].Lines(), std::vector<std::string>{"seen"});

  // Started again on the same source, it reads what came meanwhile.
  Send("again\n");
  ASSERT_TRUE(reader.Start(0));
  EXPECT_FALSE(reader.HasEnded());
  CloseWriter();
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(recorders[1].Lines(), (std::vector<std::string>{"seen", "again"}));
}

// The note goes into the same record as the lines, so its place among them shows.
constexpr const char* longLineMark = "<long line>";
void NoteLongLine(std::uint32_t context) {
  Recorder& recorder = recorders[context];
  std::lock_guard<std::mutex> guard(recorder.lock);
  recorder.lines.push_back(longLineMark);
}

TEST_F(WorkerThreadTest, LongLinesAreCutAndNotedOnceEach) {
  reader.longLineNote = NoteLongLine;
  ASSERT_TRUE(reader.Start(0));
  const std::size_t limit = platform::MaxLineBytes;
  const std::string kept(limit, 'k');
  // Exactly the limit, carriage returns not counted: whole, no note.
  Send(std::string(limit / 2, 'k') + "\r\r" + std::string(limit - limit / 2, 'k') + "\r\n");
  // One byte over, then three megabytes over with carriage returns inside: each is cut to the
  // limit and noted once, and the lines after them are read as usual.
  Send(kept + "x\nnext\n" + kept);
  for (int i = 0; i < 48; ++i) Send("\r" + std::string(65536, 'y'));
  Send("tail\nlast\n");
  CloseWriter();
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(recorders[1].Lines(), (std::vector<std::string>{kept, longLineMark, kept, "next",
                                                            longLineMark, kept, "last"}));
}

TEST_F(WorkerThreadTest, StartTwiceKeepsOneThread) {
  ASSERT_TRUE(reader.Start(0));
  ASSERT_TRUE(reader.Start(0));
  Send("once\n");
  CloseWriter();
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(recorders[1].Lines(), std::vector<std::string>{"once"});
}

TEST_F(WorkerThreadTest, UnreadableSourceEndsAtOnce) {
  reader.source = platform::NoHandle;
  ASSERT_TRUE(reader.Start(0));
  ASSERT_TRUE(WaitForEnd());
  reader.Stop();
  EXPECT_FALSE(reader.HasThread());
}

TEST_F(WorkerThreadTest, StopWithoutThreadDoesNothing) {
  reader.Stop();
  EXPECT_FALSE(reader.HasThread());
  EXPECT_FALSE(reader.HasEnded());
}

std::atomic<int> ticks{0};
void CountTick() {
  ++ticks;
}

bool TicksReach(int count, int timeoutMs) {
  std::uint32_t start = platform::TickCount();
  while (ticks < count) {
    if (platform::TickCount() - start > static_cast<std::uint32_t>(timeoutMs)) return false;
    platform::SleepMs(5);
  }
  return true;
}

TEST(TimerThread, TicksUntilStopped) {
  ticks = 0;
  TimerThread timer;
  timer.tick = CountTick;
  EXPECT_FALSE(timer.IsRunning());
  ASSERT_TRUE(timer.Start(30, 0));
  EXPECT_TRUE(timer.IsRunning());
  EXPECT_TRUE(TicksReach(3, 10000));
  timer.Stop();
  EXPECT_FALSE(timer.IsRunning());
  int stoppedAt = ticks;
  platform::SleepMs(100);
  EXPECT_EQ(ticks, stoppedAt);
}

TEST(TimerThread, SecondStartOnlyStoresThePeriod) {
  ticks = 0;
  TimerThread timer;
  timer.tick = CountTick;
  ASSERT_TRUE(timer.Start(30, 0));
  // Had the running thread taken the new period, no tick would come for a minute.
  ASSERT_TRUE(timer.Start(60000, 0));
  EXPECT_TRUE(TicksReach(3, 10000));
  timer.Stop();
}

TEST(TimerThread, StopDoesNotWaitOutALongPeriod) {
  ticks = 0;
  TimerThread timer;
  timer.tick = CountTick;
  ASSERT_TRUE(timer.Start(600000, 0));
  platform::SleepMs(20);
  std::uint32_t start = platform::TickCount();
  timer.Stop();
  EXPECT_LT(platform::TickCount() - start, 2000u);
  EXPECT_EQ(ticks, 0);
}

TEST(TimerThread, RunsWithoutTick) {
  TimerThread timer;
  ASSERT_TRUE(timer.Start(5, 0));
  platform::SleepMs(30);
  timer.Stop();
  EXPECT_FALSE(timer.IsRunning());
}

}  // namespace
