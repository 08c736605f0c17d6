#include "core/channels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/os_io.h"

namespace {

TEST(EngineChannelPacing, DelayCountsFromTheLaterOfRequestAndPreviousWrite) {
  constexpr std::int64_t Huge = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t Now = 5000000000;
  struct Case {
    std::int64_t delay;
    std::int64_t sinceRequest;
    bool hasWritten;
    std::int64_t sinceLastWrite;
    std::int64_t wait;  // from Now
  };
  const Case cases[] = {
      {0, 0, true, 0, 0},
      {-5, 0, false, 0, 0},
      {1000, 0, false, 0, 1000},
      {1000, 400, false, 0, 600},  // nothing written yet: only the request counts
      {1000, 1500, false, 0, -500},
      {1000, 1500, true, 200, 800},  // sent long ago, queued behind a line that just left
      {1000, 200, true, 1500, 800},  // sent just now after a quiet spell
      {1000, 1000, true, 1000, 0},
      {Huge, 10, false, 0, Huge - Now},  // saturated: the line never leaves
  };
  for (const Case& c : cases)
    EXPECT_EQ(core::PaceDueMs(c.delay, Now - c.sinceRequest, c.hasWritten, Now - c.sinceLastWrite),
              c.wait == 0 && c.delay <= 0 ? Now - c.sinceRequest : Now + c.wait)
        << c.delay << " " << c.sinceRequest << " " << c.hasWritten << " " << c.sinceLastWrite;
}

// A pipe standing in for the engine's input, read by the test through a loop of its own.
class EngineChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::IgnoreBrokenPipes();
    ASSERT_TRUE(platform::MakePipe(read, write));
    channel.Attach(loop, loop.AddWriter(write));
    reading.AddReader(read);
  }
  void TearDown() override {
    channel.Detach();
    platform::CloseHandle(read);
  }
  // The lines that arrive within timeoutMs, at most count of them; the channel's loop runs
  // meanwhile, as the session's would.
  std::vector<std::string> Receive(std::size_t count, std::int64_t timeoutMs) {
    std::vector<std::string> lines;
    const std::int64_t end = platform::NowMs() + timeoutMs;
    while (lines.size() < count && platform::NowMs() < end) {
      channel.Pump(platform::NowMs());
      loop.Wait(0);
      platform::LoopEvent event;
      while (reading.Take(event))
        if (event.kind == platform::LoopEvent::Line) lines.push_back(event.text);
      reading.Wait(5);
    }
    return lines;
  }

  core::TrafficLog log;
  platform::EventLoop loop;
  core::EngineChannel channel{log};
  platform::EventLoop reading;
  platform::Handle read = platform::NoHandle;
  platform::Handle write = platform::NoHandle;
};

TEST_F(EngineChannelTest, AFullPipeBlocksNoSenderAndLosesNoLine) {
  constexpr int Count = 200;  // about 200 KB, more than a pipe holds
  const std::string filler(1000, 'x');
  const std::int64_t start = platform::NowMs();
  for (int i = 0; i < Count; ++i) channel.Send(std::to_string(i) + " " + filler);
  EXPECT_LT(platform::NowMs() - start, 2000);
  EXPECT_TRUE(channel.WritesPending());
  EXPECT_EQ(channel.Sent(), static_cast<std::uint64_t>(Count));
  const std::vector<std::string> lines = Receive(Count, 20000);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(Count));
  for (int i = 0; i < Count; ++i) ASSERT_EQ(lines[i], std::to_string(i) + " " + filler) << i;
  for (int i = 0; i < 100 && channel.WritesPending(); ++i) loop.Wait(10);
  EXPECT_FALSE(channel.WritesPending());
  EXPECT_EQ(channel.Written(), static_cast<std::uint64_t>(Count));
}

// A Delay holds each line back until its time; none waits in the sender.
TEST_F(EngineChannelTest, DelayHoldsEachLineBack) {
  channel.SetDelay(150);
  const std::int64_t start = platform::NowMs();
  channel.Send("one");
  channel.Send("two");
  EXPECT_LT(platform::NowMs() - start, 100);
  EXPECT_EQ(channel.Written(), 0u);
  EXPECT_GE(channel.NextDueMs(), start + 150);
  const std::vector<std::string> lines = Receive(2, 10000);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"}));
  // The second left Delay after the first: lines sent together still leave Delay apart.
  EXPECT_GE(platform::NowMs() - start, 300);
  EXPECT_EQ(channel.NextDueMs(), -1);
}

// Detaching drops what the pipe has not taken; the reader sees the end, and nothing more is
// written.
TEST_F(EngineChannelTest, DetachingAStuckInputEndsIt) {
  for (int i = 0; i < 200; ++i) channel.Send(std::string(1000, 'x'));
  channel.Detach();
  EXPECT_FALSE(channel.WritesPending());
  EXPECT_EQ(channel.Written(), channel.Sent());
  channel.Send("after");
  bool ended = false;
  std::size_t lines = 0;
  const std::int64_t end = platform::NowMs() + 10000;
  while (!ended && platform::NowMs() < end) {
    platform::LoopEvent event;
    while (reading.Take(event)) {
      if (event.kind == platform::LoopEvent::End) ended = true;
      if (event.kind == platform::LoopEvent::Line) ++lines;
    }
    reading.Wait(10);
  }
  EXPECT_TRUE(ended);
  EXPECT_LT(lines, 200u);
}

// Within a batch the lines for the engine wait for its end and are handed over together; each
// counts as a line written once the pipe has taken them.
TEST_F(EngineChannelTest, ABatchHandsItsLinesOverAtItsEnd) {
  {
    core::EngineChannel::Batch batch(channel);
    channel.Send("time 6000");
    channel.Send("otim 6000\n");
    channel.Send("usermove e2e4");
    EXPECT_EQ(channel.Sent(), 3u);
    EXPECT_EQ(channel.Written(), 0u);
    EXPECT_TRUE(channel.WritesPending());
    EXPECT_TRUE(Receive(1, 100).empty());
  }
  EXPECT_EQ(Receive(3, 10000), (std::vector<std::string>{"time 6000", "otim 6000", "usermove e2e4"}));
  EXPECT_EQ(channel.Written(), 3u);
  EXPECT_FALSE(channel.WritesPending());
  // Detached with a batch open, its lines are dropped, counted as settled.
  {
    core::EngineChannel::Batch batch(channel);
    channel.Send("lost");
    channel.Detach();
  }
  EXPECT_EQ(channel.Written(), channel.Sent());
}

// Within a batch the lines for the GUI wait and go out together, in order; outside one at once.
TEST(GuiChannelTest, ABatchWritesItsLinesTogetherAtItsEnd) {
  platform::Handle read = platform::NoHandle, write = platform::NoHandle;
  ASSERT_TRUE(platform::MakePipe(read, write));
  core::TrafficLog log;
  core::GuiChannel gui(log);
  gui.SetOutput(write);
  platform::EventLoop loop;
  loop.AddReader(read);
  auto available = [&] {
    loop.Wait(50);
    std::string text;
    platform::LoopEvent event;
    while (loop.Take(event))
      if (event.kind == platform::LoopEvent::Line) text += event.text + "\n";
    return text;
  };
  {
    core::GuiChannel::Batch batch(gui);
    gui.Send("info depth 1");
    gui.Send("bestmove e2e4\n");
    EXPECT_EQ(available(), "");
  }
  EXPECT_EQ(available(), "info depth 1\nbestmove e2e4\n");
  gui.Send("readyok");
  EXPECT_EQ(available(), "readyok\n");
  // A batch of thousands of lines goes out in pieces of whole lines, before the batch ends.
  {
    core::GuiChannel::Batch batch(gui);
    const std::string line = "info depth 9 score cp 10 pv " + std::string(100, 'x');
    for (int i = 0; i < 200; ++i) gui.Send(line);
    std::string early;
    for (std::string more = available(); !more.empty(); more = available()) early += more;
    EXPECT_GE(early.size(), core::GuiChannel::BatchBytes);
    EXPECT_LT(early.size(), 200 * (line.size() + 1));
    EXPECT_EQ(early.size() % (line.size() + 1), 0u);
  }
  EXPECT_FALSE(available().empty());
  gui.SetOutput(platform::NoHandle);
  platform::CloseHandle(write);
  platform::CloseHandle(read);
}

}  // namespace
