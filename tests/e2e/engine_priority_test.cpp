#include <string>

#include "engine_fixture.h"

namespace e2e {
namespace {

class EnginePriorityTest : public EngineTest {
 protected:
  std::unique_ptr<Kolvex> StartReady(std::vector<std::string> options,
                                     const std::vector<std::string>& prefix = {}) {
    options.push_back("InitTime = 0");
    options.push_back("Logfile = true");
    auto kolvex = Start("", options, prefix);
    kolvex->Send("isready");
    EXPECT_TRUE(kolvex->WaitFor([](const std::string& l) { return l == "readyok"; }, 5000ms));
    return kolvex;
  }
  bool LogHas(const std::string& text) const { return LogText().find(text) != std::string::npos; }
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

TEST_F(EnginePriorityTest, RunIdlePutsTheEngineAtTheLowestPriority) {
  auto kolvex = StartReady({"RunIdle = true"});
  fake::Record record = Record();
  EXPECT_EQ(record.nice, 0);  // launched at normal, then lowered
  EXPECT_EQ(NiceOf(record.pid), 19);
  kolvex->Send("quit");
  EXPECT_EQ(kolvex->WaitExit(3000ms), 0);
  EXPECT_FALSE(LogHas("priority set to"));
}

TEST_F(EnginePriorityTest, ALoweredAdapterPassesItsClassOnAndRunsAtNormal) {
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
  auto kolvex = StartReady({});
  EXPECT_EQ(NiceOf(Record().pid), 0);
  kolvex->Send("quit");
  EXPECT_EQ(kolvex->WaitExit(3000ms), 0);
  EXPECT_FALSE(LogHas("priority set to"));
}

TEST_F(EnginePriorityTest, TheWatchAppliesThePrioritySettingWithinFiveSeconds) {
  auto kolvex = StartReady({});
  kolvex->Send("setoption name Priority value Low");
  EXPECT_TRUE(LogGets("S- Thread priority set to idle", 6500ms));
  EXPECT_EQ(NiceOf(Record().pid), 19);
  kolvex->Send("setoption name Priority value Normal");
  EXPECT_TRUE(LogGets("S- Thread priority set to normal", 6500ms));
  kolvex->Send("quit");
  EXPECT_EQ(kolvex->WaitExit(3000ms), 0);
}

}  // namespace
}  // namespace e2e
