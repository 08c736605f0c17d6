// What the adapter writes to the engine never holds up the rest of it: not an engine that stops
// reading, not a Delay.
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace e2e {
namespace {

class EngineInputTest : public EngineTest {
 protected:
  std::unique_ptr<Kolvex> StartReady(const std::string& script, std::vector<std::string> options,
                                     const std::vector<std::string>& extras) {
    options.push_back("InitTime = 0");
    options.insert(options.begin(), "Program = " + FakeEngineCommand(script));
    auto kolvex = StartWith(Definition(options, extras));
    kolvex->Send("isready");
    EXPECT_TRUE(kolvex->WaitFor([](const std::string& l) { return l == "readyok"; }, 10000ms));
    return kolvex;
  }
};

// The engine stops reading in the middle of a search and its input pipe fills up: "stop" still
// gets the adapter's own best move, and "quit" still ends the adapter and the engine.
TEST_F(EngineInputTest, AnEngineThatStopsReadingHoldsUpNeitherTheBestMoveNorQuit) {
  auto kolvex = StartReady("deaf after go\n", {}, {"Note = note %s|string|x"});
  kolvex->Send("position startpos");
  kolvex->Send("go wtime 60000 btime 60000");
  ASSERT_NE(WaitForReceived("go", 5000ms).Find("go"), nullptr);
  // About 100 KB for the engine, more than a pipe holds.
  const std::string value(240, 'v');
  std::string lines;
  for (int i = 0; i < 400; ++i) lines += "setoption name Note value " + value + "\n";
  kolvex->SendRaw(lines);
  kolvex->Send("stop");
  EXPECT_TRUE(kolvex->WaitForPrefix("bestmove ", 10000ms));
  kolvex->Send("quit");
  EXPECT_EQ(kolvex->WaitExit(10000ms), 0);
  EXPECT_TRUE(EngineGone(Record().pid));
  EXPECT_TRUE(Leftovers().empty());
}

// A Delay holds each line for the engine back, but no GUI line waits for it.
TEST_F(EngineInputTest, ADelayHoldsBackTheEnginesLinesButNotTheGuisAnswers) {
  auto kolvex = StartReady("", {"Delay = 1000"}, {"Refresh = refresh|button"});
  long long sent = fake::MonotonicMs();
  kolvex->Send("setoption name Refresh");
  kolvex->Send("isready");
  EXPECT_TRUE(kolvex->WaitFor([](const std::string& l) { return l == "readyok"; }, 5000ms));
  EXPECT_LT(fake::MonotonicMs() - sent, 500);
  fake::Record record = WaitForReceived("refresh", 10000ms);
  const fake::Received* refresh = record.Find("refresh");
  ASSERT_NE(refresh, nullptr);
  EXPECT_GE(refresh->abs - sent, 1000 - 5);  // both clocks count whole milliseconds
  kolvex->Send("quit");
  EXPECT_EQ(kolvex->WaitExit(10000ms), 0);
}

}  // namespace
}  // namespace e2e
