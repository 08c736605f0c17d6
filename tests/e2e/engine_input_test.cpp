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
  auto kolvex =
      StartReady("", {"Delay = 1000", "Logfile = true"}, {"Refresh = refresh|button"});
  kolvex->Send("setoption name Refresh");
  kolvex->Send("isready");
  EXPECT_TRUE(kolvex->WaitFor([](const std::string& l) { return l == "readyok"; }, 5000ms));
  ASSERT_NE(WaitForReceived("refresh", 10000ms).Find("refresh"), nullptr);
  kolvex->Send("quit");
  EXPECT_EQ(kolvex->WaitExit(10000ms), 0);
  // Timed by the adapter's own log: the second "readyok" follows its "isready" at once, and
  // "refresh" leaves a Delay after it was asked for (both stamps count whole milliseconds).
  const std::vector<LogEntry> log = LogEntries();
  const LogEntry* asked = FindLogEntry(log, "C>", "setoption name Refresh");
  const LogEntry* refresh = FindLogEntry(log, "S<", "refresh");
  ASSERT_NE(asked, nullptr) << LogText();
  ASSERT_NE(refresh, nullptr) << LogText();
  EXPECT_GE(refresh->ms - asked->ms, 1000 - 3);
  std::vector<LogEntry> ready;
  for (const LogEntry& entry : log)
    if ((entry.tag == "C>" && entry.text == "isready") || (entry.tag == "C<" && entry.text == "readyok"))
      ready.push_back(entry);
  ASSERT_EQ(ready.size(), 4u) << LogText();
  EXPECT_LE(ready[3].ms - ready[2].ms, 500);
}

}  // namespace
}  // namespace e2e
