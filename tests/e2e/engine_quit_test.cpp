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
  // Kolvex ended with exit code 0 within the time, the engine is gone, nothing is left.
  void ExpectCleanEnd(Kolvex& kolvex, std::chrono::milliseconds within) {
    EXPECT_EQ(kolvex.WaitExit(within), 0);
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

TEST_F(EngineQuitTest, QuitWhileThinkingAsksForTheMoveThenWaitsThreeSeconds) {
  auto kolvex = StartReady("on ?: print move e2e4\n");
  kolvex->Send("position startpos");
  kolvex->Send("go wtime 60000 btime 60000");
  ASSERT_NE(WaitForReceived("go", 5000ms).Find("go"), nullptr);
  kolvex->Send("quit");
  EXPECT_TRUE(kolvex->WaitForPrefix("bestmove e2e4", 2000ms));
  ExpectCleanEnd(*kolvex, 6000ms);
  fake::Record record = Record();
  const fake::Received* moveNow = record.Find("?");
  const fake::Received* quit = record.Find("quit");
  ASSERT_NE(moveNow, nullptr);
  ASSERT_NE(quit, nullptr);
  EXPECT_GE(quit->abs - moveNow->abs, 2950);
  EXPECT_LE(quit->abs - moveNow->abs, 3500);
}

TEST_F(EngineQuitTest, QuitWhileAnalysingSendsExitThenQuit) {
  auto kolvex = StartReady("");
  kolvex->Send("position startpos");
  kolvex->Send("go infinite");
  ASSERT_NE(WaitForReceived("analyze", 5000ms).Find("analyze"), nullptr);
  kolvex->Send("quit");
  ExpectCleanEnd(*kolvex, 2000ms);
  fake::Record record = Record();
  Strings texts = record.Texts();
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ((Strings{texts[texts.size() - 2], texts.back()}), (Strings{"exit", "quit"}));
  EXPECT_LE(record.lines.back().abs - record.lines[record.lines.size() - 2].abs, 200);
}

TEST_F(EngineQuitTest, ClosedInputQuitsTheEngine) {
  auto kolvex = StartReady("");
  kolvex->CloseInput();
  ExpectCleanEnd(*kolvex, 3000ms);
  EXPECT_EQ(Record().lines.back().text, "quit");
}

TEST_F(EngineQuitTest, AnEngineThatExitsEndsTheAdapter) {
  auto kolvex = StartReady("at-start:\n  sleep 1500\n  exit 0\n");
  ExpectCleanEnd(*kolvex, 3000ms);
}

TEST_F(EngineQuitTest, AnEngineThatCrashesDuringTheHandshakeEndsTheAdapterPromptly) {
  auto kolvex = Start("on protover:\n  print feature done=0\n  crash\n", {"InitTime = 2"});
  kolvex->Send("isready");
  ExpectCleanEnd(*kolvex, 3000ms);
}

TEST_F(EngineQuitTest, TerminateHardKillsAnEngineThatIgnoresQuit) {
  auto kolvex = StartReady("ignore quit\nignore eof\n", {"TerminateHard = true"});
  long long sent = fake::MonotonicMs();
  kolvex->Send("quit");
  ExpectCleanEnd(*kolvex, 10000ms);
  long long took = fake::MonotonicMs() - sent;
  EXPECT_GE(took, 5000);
  EXPECT_LE(took, 7500);
}

}  // namespace
}  // namespace e2e
