#include <filesystem>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace e2e {
namespace {

class EnginePriorityTest : public EngineTest {
 protected:
  std::unique_ptr<Kolvex> StartReady(std::vector<std::string> options,
                                     const std::vector<std::string>& prefix = {},
                                     const std::vector<std::string>& launcher = {},
                                     const std::string& script = "") {
    options.push_back("InitTime = 0");
    options.push_back("Logfile = true");
    auto kolvex = Start(script, options, prefix, launcher);
    kolvex->Send("isready");
    EXPECT_TRUE(kolvex->WaitFor([](const std::string& l) { return l == "readyok"; }, 5000ms));
    return kolvex;
  }
  bool LogHas(const std::string& text) const { return LogText().find(text) != std::string::npos; }
  // Every thread of the engine runs at nice: at least its main thread, its input reader and
  // the three of ThreadedEngine (a sanitizer adds threads of its own). A busy machine may start
  // the engine's threads late: they are waited for.
  static void ExpectEveryThreadAt(int pid, int nice, std::size_t atLeast = 5) {
    std::vector<int> nices = ThreadNicesOf(pid);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (nices.size() < atLeast && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(20ms);
      nices = ThreadNicesOf(pid);
    }
    EXPECT_GE(nices.size(), atLeast);
    EXPECT_EQ(nices, std::vector<int>(nices.size(), nice));
  }
  // Polls the log for text until the time-out.
  bool LogGets(const std::string& text, std::chrono::milliseconds timeout) const {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!LogHas(text)) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(50ms);
    }
    return true;
  }
};

// An engine that starts its search threads at once, as GNU Chess does.
constexpr const char* ThreadedEngine = "at-start: threads 3\n";

TEST_F(EnginePriorityTest, RunIdlePutsEveryThreadOfTheEngineAtTheLowestPriority) {
  if (UnderWine()) GTEST_SKIP() << NiceOnly;
  auto kolvex = StartReady({"RunIdle = true"}, {}, {}, ThreadedEngine);
  fake::Record record = Record();
  EXPECT_EQ(record.nice, 19);  // before it ran any code of its own
  ExpectEveryThreadAt(record.pid, 19);
  kolvex->Send("quit");
  EXPECT_EQ(kolvex->WaitExit(3000ms), 0);
  EXPECT_FALSE(LogHas("priority set to"));
}

TEST_F(EnginePriorityTest, RunIdleReachesEveryThreadOfGnuChess) {
  if (UnderWine()) GTEST_SKIP() << NiceOnly;
  const std::string program = "/usr/games/gnuchess";
  if (!std::filesystem::exists(program)) GTEST_SKIP() << program << " is not installed";
  WriteTextFile(dir.File("gnuchess.eng"),
                ReadTextFile(std::string(KOLVEX_SOURCE_DIR) + "/examples/gnuchess.eng") +
                    "\n[OPTIONS]\nRunIdle = true\n");
  auto kolvex = StartWith(dir.File("gnuchess.eng"));
  kolvex->Send("isready");
  ASSERT_TRUE(kolvex->WaitFor([](const std::string& l) { return l == "readyok"; }, 30000ms));
  std::vector<int> engines = ChildrenOf(kolvex->Pid());
  ASSERT_EQ(engines.size(), 1u);
  ExpectEveryThreadAt(engines[0], 19, 2);  // it has its threads from the start
  kolvex->Send("quit");
  EXPECT_EQ(kolvex->WaitExit(5000ms), 0);
}

// Raising a priority needs privileges: an adapter started above normal without them cannot
// give the engine its class, and says so instead of claiming it did.
TEST_F(EnginePriorityTest, ARefusedRaiseIsLoggedAsRefused) {
  if (UnderWine()) GTEST_SKIP() << NiceOnly;
  if (geteuid() != 0) GTEST_SKIP() << "starting the adapter above normal priority needs root";
  auto kolvex = StartReady(
      {}, {"nice", "-n", "-5", "setpriv", "--inh-caps=-sys_nice", "--bounding-set=-sys_nice"});
  EXPECT_TRUE(LogHas("S- Priority class refused by the system: 32768"));
  EXPECT_FALSE(LogHas("Priority class set to"));
  EXPECT_EQ(NiceOf(Record().pid), 0);
  kolvex->Send("quit");
  EXPECT_EQ(kolvex->WaitExit(3000ms), 0);
}

TEST_F(EnginePriorityTest, ALoweredAdapterPassesItsClassOnAndRunsAtNormal) {
  if (UnderWine()) GTEST_SKIP() << NiceOnly;
  auto kolvex = StartReady({}, {"nice", "-n", "10"});
  EXPECT_EQ(NiceOf(Record().pid), 10);
  EXPECT_TRUE(LogHas("S- Priority class set to 16384"));
  if (geteuid() == 0) {
    EXPECT_EQ(NiceOf(kolvex->Pid()), 0);  // raising it back needs privileges
  }
  kolvex->Send("quit");
  EXPECT_EQ(kolvex->WaitExit(3000ms), 0);
}

TEST_F(EnginePriorityTest, AtNormalPriorityNothingIsLogged) {
  if (UnderWine()) GTEST_SKIP() << NiceOnly;
  auto kolvex = StartReady({});
  EXPECT_EQ(NiceOf(Record().pid), 0);
  kolvex->Send("quit");
  EXPECT_EQ(kolvex->WaitExit(3000ms), 0);
  EXPECT_FALSE(LogHas("priority set to"));
}

TEST_F(EnginePriorityTest, TheWatchAppliesThePrioritySettingToEveryThreadWithinFiveSeconds) {
  if (UnderWine()) GTEST_SKIP() << NiceOnly;
  auto kolvex = StartReady({}, {}, {}, ThreadedEngine);
  const int engine = Record().pid;
  kolvex->Send("setoption name Priority value Low");
  EXPECT_TRUE(LogGets("S- Thread priority set to idle", 6500ms));
  ExpectEveryThreadAt(engine, 19);
  // Raising it back needs privileges; without them the refusal is logged.
  const bool privileged = geteuid() == 0;
  kolvex->Send("setoption name Priority value Normal");
  EXPECT_TRUE(LogGets(privileged ? "S- Thread priority set to normal"
                                 : "S- Thread priority refused by the system: normal",
                      6500ms));
  ExpectEveryThreadAt(engine, privileged ? 0 : 19);
  kolvex->Send("quit");
  EXPECT_EQ(kolvex->WaitExit(3000ms), 0);
}

// The Windows build: classes and thread priorities are the system's own values. The engine
// reports them on "go", so that a change made after its start can be seen.
class EngineWindowsPriorityTest : public EnginePriorityTest {
 protected:
  void SetUp() override {
    EnginePriorityTest::SetUp();
    if (!UnderWine()) GTEST_SKIP() << "Windows priority classes: for the Windows build under Wine";
  }
  std::unique_ptr<Kolvex> StartReporting(std::vector<std::string> options,
                                         const std::vector<std::string>& launcher = {}) {
    return StartReady(std::move(options), {}, launcher, "on go:\n  facts\n  print move e2e4\n");
  }
  // The engine's priorities as it sees them now.
  fake::Facts FactsNow(Kolvex& kolvex) {
    const std::size_t before = Record().facts.size();
    kolvex.Send("position startpos");
    kolvex.Send("go wtime 60000 btime 60000");
    EXPECT_TRUE(kolvex.WaitForPrefix("bestmove", 5000ms));
    fake::Record record = fake::WaitForRecord(
        RecordPath(), [&](const fake::Record& r) { return r.facts.size() > before; }, 2000ms);
    return record.facts.size() > before ? record.facts.back() : fake::Facts{};
  }
};

TEST_F(EngineWindowsPriorityTest, RunIdlePutsTheEngineAtIdleClass) {
  auto kolvex = StartReporting({"RunIdle = true"});
  EXPECT_EQ(Record().priorityClass, 64);  // before it ran any code of its own
  EXPECT_EQ(FactsNow(*kolvex).priorityClass, 64);
  kolvex->Send("quit");
  EXPECT_EQ(kolvex->WaitExit(3000ms), 0);
  EXPECT_FALSE(LogHas("priority set to"));
}

TEST_F(EngineWindowsPriorityTest, ABelowNormalAdapterHandsItsClassOn) {
  if (StartAtClass().empty()) GTEST_SKIP() << "KOLVEX_E2E_START_AT_CLASS names no launcher";
  auto kolvex = StartReporting({}, {SeenByKolvex(StartAtClass()), "16384"});
  fake::Facts facts = FactsNow(*kolvex);
  EXPECT_EQ(facts.priorityClass, 16384);
  EXPECT_EQ(facts.threadPriority, 0);
  EXPECT_TRUE(LogHas("S- Priority class set to 16384"));
  kolvex->Send("quit");
  EXPECT_EQ(kolvex->WaitExit(3000ms), 0);
}

TEST_F(EngineWindowsPriorityTest, AtNormalPriorityNothingIsLogged) {
  auto kolvex = StartReporting({});
  fake::Facts facts = FactsNow(*kolvex);
  EXPECT_EQ(facts.priorityClass, 32);
  EXPECT_EQ(facts.threadPriority, 0);
  kolvex->Send("quit");
  EXPECT_EQ(kolvex->WaitExit(3000ms), 0);
  EXPECT_FALSE(LogHas("priority set to"));
}

TEST_F(EngineWindowsPriorityTest, TheWatchAppliesThePrioritySettingWithinFiveSeconds) {
  auto kolvex = StartReporting({});
  kolvex->Send("setoption name Priority value Low");
  EXPECT_TRUE(LogGets("S- Thread priority set to idle", 6500ms));
  EXPECT_EQ(FactsNow(*kolvex).threadPriority, -15);
  kolvex->Send("setoption name Priority value Normal");
  EXPECT_TRUE(LogGets("S- Thread priority set to normal", 6500ms));
  EXPECT_EQ(FactsNow(*kolvex).threadPriority, 0);
  kolvex->Send("quit");
  EXPECT_EQ(kolvex->WaitExit(3000ms), 0);
}

}  // namespace
}  // namespace e2e
