#include <algorithm>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace e2e {
namespace {

using Strings = std::vector<std::string>;

class EngineStartupTest : public EngineTest {
 protected:
  // isready, readyok, quit, exit 0; what the engine received.
  fake::Record StartAndQuit(Kolvex& kolvex, std::chrono::milliseconds readyWithin = 5000ms) {
    kolvex.Send("isready");
    EXPECT_TRUE(kolvex.WaitFor([](const std::string& l) { return l == "readyok"; }, readyWithin));
    kolvex.Send("quit");
    EXPECT_EQ(kolvex.WaitExit(5000ms), 0);
    return Record();
  }
};

TEST_F(EngineStartupTest, SendsTheHandshakeAndTheSetUpCommandsInOrder) {
  auto kolvex =
      Start("on protover: print feature setboard=1 usermove=1 done=1\n", {"InitTime = 0"});
  fake::Record record = StartAndQuit(*kolvex);
  EXPECT_EQ(record.Texts(),
            (Strings{"xboard", "protover 2", "accepted setboard", "accepted usermove",
                     "accepted done", "new", "level 0 5 0", "post", "hard", "quit"}));
}

// "memory" and "cores" only go to an engine that announced memory=1 and smp=1: HoiChess quits
// on a command it does not know.
TEST_F(EngineStartupTest, SendsTheInitStringHashPonderModeAndQueuedCommands) {
  const struct {
    const char* features;
    Strings received;
  } cases[] = {
      {"memory=1 smp=1 done=1",
       {"xboard", "protover 2", "accepted memory", "accepted smp", "accepted done", "new",
        "level 0 5 0", "post", "easy", "st 10", "memory 32", "hard", "easy", "cores 4", "quit"}},
      {"done=1",
       {"xboard", "protover 2", "accepted done", "new", "level 0 5 0", "post", "easy", "st 10",
        "hard", "easy", "quit"}},
  };
  for (const auto& c : cases) {
    std::string definition = "[EXTRAS]\nThreads = cores %i|spin|1|1|8\n[OPTIONS]\nProgram = " +
                             FakeEngineCommand(std::string("on protover: print feature ") +
                                               c.features + "\n") +
                             "\nInitTime = 0\nInitString = easy\\nst 10\nHashCommand = memory %i\n"
                             "Hash = 32\nPonder = false\nThreads = 4\n";
    WriteTextFile(dir.File("queued.eng"), definition);
    std::filesystem::remove(RecordPath());
    auto kolvex = StartWith(dir.File("queued.eng"));
    fake::Record record = StartAndQuit(*kolvex);
    EXPECT_EQ(record.Texts(), c.received) << c.features;
  }
}

TEST_F(EngineStartupTest, HashOnTheCommandLineGoesToTheProgram) {
  auto kolvex = Start("", {"InitTime = 0", "HashCommand = -hash %i", "Hash = 64",
                           "HashOnCommandline = true", "Logfile = true"});
  fake::Record record = StartAndQuit(*kolvex);
  // The fake engine ignores a third argument; the log shows the command line it was given.
  EXPECT_NE(LogText().find("S- Starting server: " + FakeEngine() + " " + dir.File("script.txt") +
                           " " + RecordPath() + " -hash 64"),
            std::string::npos);
  EXPECT_EQ(record.Find("-hash 64"), nullptr);
  EXPECT_NE(record.Find("hard"), nullptr);
}

// A program of its own linked against the core library, as small as kolvex's main, runs the
// same session: the engine's features are used, and a command for a running engine goes out at
// once rather than waiting in the queue.
TEST_F(EngineStartupTest, AProgramLinkedAgainstTheCoreLibraryBehavesAsKolvex) {
  if (UnderWine()) GTEST_SKIP() << "the second program is built natively only";
  const std::string definition = Definition(
      {"Program = " + FakeEngineCommand("on protover: print feature usermove=1 done=1\n"
                                        "on usermove: print move e7e5\n"),
       "InitTime = 0"},
      {"Refresh = refresh|button"});
  Kolvex program({definition}, dir.path(), {}, {}, KOLVEX_SESSION_PROGRAM);
  program.Send("isready");
  ASSERT_TRUE(program.WaitFor([](const std::string& l) { return l == "readyok"; }, 5000ms));
  program.Send("setoption name Refresh");
  program.Send("position startpos moves e2e4");
  program.Send("go wtime 60000 btime 60000");
  EXPECT_TRUE(program.WaitForPrefix("bestmove e7e5", 5000ms));
  program.Send("quit");
  EXPECT_EQ(program.WaitExit(5000ms), 0);
  const Strings texts = Record().Texts();
  const auto at = [&](const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) - texts.begin();
  };
  ASSERT_NE(at("refresh"), static_cast<std::ptrdiff_t>(texts.size()));
  EXPECT_LT(at("refresh"), at("usermove e2e4"));
}

struct TimingCase {
  const char* name;
  const char* script;
  Strings options;
  const char* from;  // received line the wait starts from ("" for the engine's start)
  long long expectedMs;
};

class HandshakeTimingTest : public EngineStartupTest,
                            public testing::WithParamInterface<TimingCase> {};

TEST_P(HandshakeTimingTest, NewFollowsAfterTheRightWait) {
  const TimingCase& c = GetParam();
  auto kolvex = Start(c.script, c.options);
  fake::Record record = StartAndQuit(*kolvex, 70000ms);
  const fake::Received* newLine = record.Find("new");
  ASSERT_NE(newLine, nullptr);
  long long from = record.startAbs;
  if (*c.from != '\0') {
    const fake::Received* fromLine = record.Find(c.from);
    ASSERT_NE(fromLine, nullptr) << c.from;
    from = fromLine->abs;
  }
  long long waited = newLine->abs - from;
  EXPECT_GE(waited, c.expectedMs - 50);
  EXPECT_LE(waited, c.expectedMs + 500);
  bool protocol1 = c.options.front() == "Protocol = 1";
  EXPECT_EQ(record.Find("protover 2") == nullptr, protocol1);
}

void PrintTo(const TimingCase& c, std::ostream* os) {
  *os << c.name;
}

// The adapter looks at the engine's features once a second from "protover 2" on; what the
// scripts print falls half-way between two looks, so that each case has one expected wait.
INSTANTIATE_TEST_SUITE_P(
    Cases, HandshakeTimingTest,
    testing::Values(
        TimingCase{"NoFeaturesWaitsInitTime", "", {"InitTime = 2"}, "protover 2", 2000},
        TimingCase{"InitTimeZeroWaitsOneSecond", "", {"InitTime = 0"}, "protover 2", 1000},
        TimingCase{"NegativeInitTimeWaitsOneSecond", "", {"InitTime = -7"}, "protover 2", 1000},
        TimingCase{"DoneOneDoesNotShortenTheWait",
                   "on protover: print feature done=1\n",
                   {"InitTime = 2"},
                   "protover 2",
                   2000},
        TimingCase{"DoneZeroWaitsForDoneOne",
                   "on protover:\n  print feature done=0\n  sleep 5500\n  print feature done=1\n",
                   {"InitTime = 2"},
                   "protover 2",
                   6000},
        TimingCase{"LateDoneZeroIsSeenAfterInitTime",
                   "on protover:\n  sleep 1500\n  print feature done=0\n  sleep 2000\n"
                   "  print feature done=1\n",
                   {"InitTime = 2"},
                   "protover 2",
                   4000},
        TimingCase{"DoneZeroWithInitTimeZero",
                   "on protover:\n  print feature done=0\n  sleep 2500\n  print feature done=1\n",
                   {"InitTime = 0"},
                   "protover 2",
                   3000},
        TimingCase{"Protocol1WaitsBeforeXboard",
                   "at-start: print feature done=0\n",
                   {"Protocol = 1", "InitTime = 1"},
                   "",
                   1000},
        TimingCase{"Protocol1SendsNewRightAfterXboard",
                   "at-start: print feature done=0\n",
                   {"Protocol = 1", "InitTime = 1"},
                   "xboard",
                   0},
        TimingCase{"Protocol1NegativeInitTime", "", {"Protocol = 1", "InitTime = -1"}, "", 0}),
    [](const testing::TestParamInfo<TimingCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace e2e
