#include "platform/event_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/os_io.h"

namespace {

using Lines = std::vector<std::string>;

// A pipe whose read end the loop reads.
class EventLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::IgnoreBrokenPipes();
    ASSERT_TRUE(platform::MakePipe(readEnd, writeEnd));
  }
  void TearDown() override {
    platform::CloseHandle(writeEnd);
    platform::CloseHandle(readEnd);
  }
  void Send(const std::string& bytes) {
    ASSERT_TRUE(platform::WriteAll(writeEnd, bytes.data(), bytes.size()));
  }
  void CloseWriter() {
    platform::CloseHandle(writeEnd);
    writeEnd = platform::NoHandle;
  }
  // Every event until the source ends ("<end>") or a time-out ("<timeout>"); lines as they are.
  Lines Events(platform::EventLoop& loop, std::int64_t timeoutMs = 10000,
               std::size_t enough = 1000000) {
    Lines out;
    const std::int64_t end = platform::NowMs() + timeoutMs;
    for (;;) {
      platform::LoopEvent event;
      while (loop.Take(event)) {
        if (event.kind == platform::LoopEvent::End) {
          out.push_back("<end>");
          return out;
        }
        out.push_back(event.kind == platform::LoopEvent::Cut ? "<cut>" : event.text);
        if (out.size() >= enough) return out;
      }
      const std::int64_t left = end - platform::NowMs();
      if (left <= 0) {
        out.push_back("<timeout>");
        return out;
      }
      loop.Wait(left);
    }
  }

  platform::Handle readEnd = platform::NoHandle;
  platform::Handle writeEnd = platform::NoHandle;
};

TEST_F(EventLoopTest, DeliversLinesThenTheEnd) {
  platform::EventLoop loop;
  loop.AddReader(readEnd);
  Send("uci\r\na\rb\n\n");
  Send("split\r");
  EXPECT_EQ(Events(loop, 10000, 3), (Lines{"uci", "ab", ""}));
  Send("\ntail without line feed");
  CloseWriter();
  EXPECT_EQ(Events(loop), (Lines{"split", "<end>"}));
}

TEST_F(EventLoopTest, WaitTimesOutWithoutInput) {
  platform::EventLoop loop;
  loop.AddReader(readEnd);
  const std::int64_t start = platform::NowMs();
  loop.Wait(100);
  EXPECT_GE(platform::NowMs() - start, 95);
  platform::LoopEvent event;
  EXPECT_FALSE(loop.Take(event));
}

TEST_F(EventLoopTest, APausedSourceKeepsItsLinesForLater) {
  platform::EventLoop loop;
  const int source = loop.AddReader(readEnd);
  Send("first\n");
  EXPECT_EQ(Events(loop, 10000, 1), Lines{"first"});
  loop.Pause(source, true);
  Send("held\nback\n");
  EXPECT_EQ(Events(loop, 200), Lines{"<timeout>"});
  loop.Pause(source, false);
  CloseWriter();
  EXPECT_EQ(Events(loop), (Lines{"held", "back", "<end>"}));
}

// Lines of two sources come in the order they were read, and each source's in its own order.
TEST_F(EventLoopTest, TwoSourcesKeepTheirOrder) {
  platform::Handle otherRead = platform::NoHandle, otherWrite = platform::NoHandle;
  ASSERT_TRUE(platform::MakePipe(otherRead, otherWrite));
  platform::EventLoop loop;
  const int first = loop.AddReader(readEnd);
  const int second = loop.AddReader(otherRead);
  Send("a1\n");
  EXPECT_EQ(Events(loop, 10000, 1), Lines{"a1"});
  ASSERT_TRUE(platform::WriteAll(otherWrite, "b1\nb2\n", 6));
  std::vector<int> sources;
  Lines lines;
  const std::int64_t end = platform::NowMs() + 10000;
  while (lines.size() < 2 && platform::NowMs() < end) {
    platform::LoopEvent event;
    while (loop.Take(event)) {
      sources.push_back(event.source);
      lines.push_back(event.text);
    }
    if (lines.size() < 2) loop.Wait(100);
  }
  EXPECT_EQ(lines, (Lines{"b1", "b2"}));
  EXPECT_EQ(sources, (std::vector<int>{second, second}));
  EXPECT_NE(first, second);
  loop.RemoveReader(second, false);
  platform::CloseHandle(otherWrite);
  platform::CloseHandle(otherRead);
}

TEST_F(EventLoopTest, ANoHandleSourceEndsAtOnce) {
  platform::EventLoop loop;
  loop.AddReader(platform::NoHandle);
  EXPECT_EQ(Events(loop, 2000), Lines{"<end>"});
}

// Standing in for an engine that stops reading: a pipe nobody reads until the test does. No
// write blocks the loop, and no line is lost.
TEST_F(EventLoopTest, AFullPipeBlocksNoWriterAndLosesNoLine) {
  platform::EventLoop loop;
  const int writer = loop.AddWriter(writeEnd);
  writeEnd = platform::NoHandle;  // the loop owns it now
  constexpr int Count = 200;      // about 200 KB, more than a pipe holds
  const std::string filler(1000, 'x');
  const std::int64_t start = platform::NowMs();
  // Each write holds one line, the last two writes two and three: WritesDone counts lines.
  for (int i = 0; i < Count - 5; ++i) loop.Write(writer, std::to_string(i) + " " + filler + "\n");
  const auto numbered = [&](int i) { return std::to_string(i) + " " + filler + "\n"; };
  loop.Write(writer, numbered(Count - 5) + numbered(Count - 4), 2);
  loop.Write(writer, numbered(Count - 3) + numbered(Count - 2) + numbered(Count - 1), 3);
  EXPECT_LT(platform::NowMs() - start, 2000);
  EXPECT_TRUE(loop.WritesPending(writer));
  EXPECT_LT(loop.WritesDone(writer), static_cast<std::uint64_t>(Count));

  platform::EventLoop reading;
  reading.AddReader(readEnd);
  Lines lines;
  const std::int64_t end = platform::NowMs() + 20000;
  while (lines.size() < Count && platform::NowMs() < end) {
    loop.Wait(0);  // the writer goes on as the pipe has room
    platform::LoopEvent event;
    while (reading.Take(event))
      if (event.kind == platform::LoopEvent::Line) lines.push_back(event.text);
    reading.Wait(10);
  }
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(Count));
  for (int i = 0; i < Count; ++i) ASSERT_EQ(lines[i], std::to_string(i) + " " + filler) << i;
  for (int i = 0; i < 100 && loop.WritesPending(writer); ++i) loop.Wait(10);
  EXPECT_FALSE(loop.WritesPending(writer));
  EXPECT_EQ(loop.WritesDone(writer), static_cast<std::uint64_t>(Count));
  loop.CloseWriter(writer);
}

// Closing a writer the pipe does not take from drops what is left and closes it: the reader
// then sees the end.
TEST_F(EventLoopTest, ClosingAStuckWriterDropsTheRestAndEndsThePipe) {
  platform::EventLoop loop;
  const int writer = loop.AddWriter(writeEnd);
  writeEnd = platform::NoHandle;
  for (int i = 0; i < 200; ++i) loop.Write(writer, std::string(1000, 'x') + "\n");
  loop.CloseWriter(writer);
  platform::EventLoop reading;
  reading.AddReader(readEnd);
  const Lines events = Events(reading, 10000);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "<end>");
  EXPECT_LT(events.size(), 200u);
}

}  // namespace
