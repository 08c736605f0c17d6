#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace e2e {
namespace {

using Strings = std::vector<std::string>;

class EngineQuitTest : public EngineTest {
 protected:
  std::unique_ptr<Kolvex> StartReady(const std::string& script, Strings options = {}) {
    options.push_back("InitTime = 0");
    auto kolvex = Start(script, options);
    kolvex->Send("isready");
    EXPECT_TRUE(kolvex->WaitFor([](const std::string& l) { return l == "readyok"; }, 5000ms));
    return kolvex;
  }
  // Kolvex ended with the exit code (1: the engine failed it) within the time, the engine is
  // gone, nothing is left.
  void ExpectCleanEnd(Kolvex& kolvex, std::chrono::milliseconds within, int code = 0) {
    EXPECT_EQ(kolvex.WaitExit(within), code);
    EXPECT_TRUE(EngineGone(Record().pid));
    EXPECT_TRUE(Leftovers().empty());
  }
};

TEST_F(EngineQuitTest, QuitWhileIdle) {
  auto kolvex = StartReady("");
  kolvex->Send("quit");
  ExpectCleanEnd(*kolvex, 2000ms);
  EXPECT_EQ(Record().lines.back().text, "quit");
}

// "quit" goes as soon as the search is answered: the move the engine gives for "?" ends the wait.
TEST_F(EngineQuitTest, QuitWhileThinkingAsksForTheMoveThenQuitsOnceAnswered) {
  auto kolvex = StartReady("on ?: print move e2e4\n", {"Logfile = true"});
  kolvex->Send("position startpos");
  kolvex->Send("go wtime 60000 btime 60000");
  ASSERT_NE(WaitForReceived("go", 5000ms).Find("go"), nullptr);
  kolvex->Send("quit");
  EXPECT_TRUE(kolvex->WaitForPrefix("bestmove e2e4", 2000ms));
  ExpectCleanEnd(*kolvex, 6000ms);
  fake::Record record = Record();
  ASSERT_NE(record.Find("?"), nullptr);
  ASSERT_NE(record.Find("quit"), nullptr);
  // Timed by the adapter's own log, which a slow engine process cannot shorten; both stamps
  // count whole milliseconds, and a loaded machine may make the adapter late, never early.
  const std::vector<LogEntry> log = LogEntries();
  const LogEntry* moveNow = FindLogEntry(log, "S<", "?");
  const LogEntry* quit = FindLogEntry(log, "S<", "quit");
  ASSERT_NE(moveNow, nullptr) << LogText();
  ASSERT_NE(quit, nullptr) << LogText();
  const LogEntry* best = FindLogEntry(log, "C<", "bestmove e2e4");
  ASSERT_NE(best, nullptr) << LogText();
  EXPECT_GE(quit->ms, best->ms);
  // Well inside the 3 seconds the engine's move may take at most.
  EXPECT_LE(quit->ms - moveNow->ms, 1500);
}

TEST_F(EngineQuitTest, QuitWhileAnalysingSendsExitThenQuit) {
  auto kolvex = StartReady("", {"Logfile = true"});
  kolvex->Send("position startpos");
  kolvex->Send("go infinite");
  ASSERT_NE(WaitForReceived("analyze", 5000ms).Find("analyze"), nullptr);
  kolvex->Send("quit");
  ExpectCleanEnd(*kolvex, 2000ms);
  fake::Record record = Record();
  Strings texts = record.Texts();
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ((Strings{texts[texts.size() - 2], texts.back()}), (Strings{"exit", "quit"}));
  const std::vector<LogEntry> log = LogEntries();
  const LogEntry* exit = FindLogEntry(log, "S<", "exit");
  const LogEntry* quit = FindLogEntry(log, "S<", "quit");
  ASSERT_NE(exit, nullptr) << LogText();
  ASSERT_NE(quit, nullptr) << LogText();
  EXPECT_LE(quit->ms - exit->ms, 200);
}

TEST_F(EngineQuitTest, ClosedInputQuitsTheEngine) {
  auto kolvex = StartReady("");
  kolvex->CloseInput();
  ExpectCleanEnd(*kolvex, 3000ms);
  EXPECT_EQ(Record().lines.back().text, "quit");
}

// An engine that ends by itself has failed the adapter, which says so and exits with 1.
TEST_F(EngineQuitTest, AnEngineThatExitsEndsTheAdapter) {
  auto kolvex = StartReady("at-start:\n  sleep 1500\n  exit 0\n");
  ExpectCleanEnd(*kolvex, 3000ms, 1);
}

TEST_F(EngineQuitTest, AnEngineThatCrashesDuringTheHandshakeEndsTheAdapterPromptly) {
  auto kolvex = Start("on protover:\n  print feature done=0\n  crash\n", {"InitTime = 2"});
  kolvex->Send("isready");
  ExpectCleanEnd(*kolvex, 3000ms, 1);
}

// After "quit" the adapter ends in a bounded time whatever the engine does; TerminateHard only
// says whether a hung engine is ended at once or after its grace of 5 seconds.
struct EndCase {
  const char* name;
  const char* script;
  Strings options;
  long long minMs, maxMs;  // from "quit" to the adapter's exit
};

class EngineEndTest : public EngineQuitTest, public testing::WithParamInterface<EndCase> {};

TEST_P(EngineEndTest, TheAdapterEndsInTimeAndLeavesNoEngine) {
  const EndCase& c = GetParam();
  auto kolvex = StartReady(c.script, c.options);
  long long sent = fake::MonotonicMs();
  kolvex->Send("quit");
  ExpectCleanEnd(*kolvex, 12000ms);
  long long took = fake::MonotonicMs() - sent;
  EXPECT_GE(took, c.minMs);
  EXPECT_LE(took, c.maxMs);
}

void PrintTo(const EndCase& c, std::ostream* os) {
  *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EngineEndTest,
    testing::Values(
        EndCase{"HungEngineIsEndedAfterItsGrace", "ignore quit\nignore eof\n", {}, 5000, 7500},
        EndCase{"DeafEngineIsEndedAfterItsGrace", "deaf after new\n", {}, 5000, 7500},
        EndCase{"TerminateHardEndsAHungEngineAtOnce",
                "ignore quit\nignore eof\n",
                {"TerminateHard = true"},
                0,
                2500},
        EndCase{"AnEngineThatQuitsIsNotWaitedFor", "", {}, 0, 2500},
        EndCase{"AnEngineThatEndsAtTheEndOfInputIsNotWaitedFor", "ignore quit\n", {}, 0, 2500}),
    [](const testing::TestParamInfo<EndCase>& param) { return std::string(param.param.name); });

// A GUI or runner that kills the adapter must not leave the engine behind, even one that would
// search for ever.
TEST_F(EngineQuitTest, KillingTheAdapterEndsTheEngine) {
  if (UnderWine()) GTEST_SKIP() << "the Windows build's engine ends with the adapter's job object";
  auto kolvex = StartReady("ignore quit\nignore eof\n");
  const int engine = Record().pid;
  ASSERT_TRUE(ProcessAlive(engine));
  kill(kolvex->Pid(), SIGKILL);
  EXPECT_TRUE(kolvex->WaitExit(2000ms).has_value());
  EXPECT_TRUE(Leftovers(2000ms).empty());
  EXPECT_TRUE(EngineGone(engine));
}

// Nothing after "quit" is acted on: no second engine, no answer.
TEST_F(EngineQuitTest, NothingAfterQuitIsActedOn) {
  for (bool engineFirst : {true, false}) {
    SCOPED_TRACE(engineFirst ? "with an engine" : "before any engine");
    std::filesystem::remove(RecordPath());
    auto kolvex = engineFirst ? StartReady("") : Start("", {"InitTime = 0"});
    kolvex->SendRaw("quit\nisready\nuci\n");
    EXPECT_EQ(kolvex->WaitExit(5000ms), 0);
    while (kolvex->ReadLine(1000ms)) {
    }
    const Strings& lines = kolvex->Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "readyok"), engineFirst ? 1 : 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "uciok"), 0);
    std::string record = ReadTextFile(RecordPath());
    std::size_t starts = 0;
    for (const std::string& line : SplitLines(record)) starts += line.rfind("start ", 0) == 0;
    EXPECT_EQ(starts, engineFirst ? 1u : 0u) << record;
    EXPECT_TRUE(Leftovers().empty());
  }
}

}  // namespace
}  // namespace e2e
