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

// The engine's myname replaces the definition file's Name for the next "uci", without the quotes
// the feature carries; an author nobody gave is left out.
TEST_F(EngineStartupTest, TheEnginesOwnNameReachesTheGuiWithoutQuotes) {
  auto kolvex = Start("on protover: print feature myname=\"Fairy-Max 5.0b\" done=1\n",
                      {"InitTime = 0"});
  kolvex->Send("uci");
  EXPECT_EQ(kolvex->ReadLine(5000ms), "id name Fake");
  kolvex->Send("isready");
  ASSERT_TRUE(kolvex->WaitFor([](const std::string& l) { return l == "readyok"; }, 5000ms));
  kolvex->Send("uci");
  EXPECT_EQ(kolvex->ReadLine(5000ms), "id name Fairy-Max 5.0b");
  EXPECT_EQ(kolvex->ReadLine(5000ms).value_or("").rfind("option name ", 0), 0u);
  kolvex->Send("quit");
  EXPECT_EQ(kolvex->WaitExit(5000ms), 0);
  EXPECT_EQ(NonUciLines(kolvex->Lines()), Strings{});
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

// A span between two entries of the traffic log, each the first with its tag and the start of
// its text: the adapter's own stamps, so that a slow engine process (under Wine, on a loaded
// machine) cannot make a wait look shorter or longer than the adapter made it.
struct Span {
  const char* fromTag;
  const char* from;
  const char* toTag;
  const char* to;
  long long minMs;
  long long maxMs;
};

struct TimingCase {
  const char* name;
  const char* script;
  Strings options;
  std::vector<Span> spans;
};

// Both stamps count whole milliseconds of clocks the adapter reads apart.
constexpr long long Truncation = 3;
// What a loaded machine may add to a wait the adapter ends on time, or to its answer to a line
// it has read: far less than the waits that tell the cases apart.
constexpr long long Late = 1000;

class HandshakeTimingTest : public EngineStartupTest,
                            public testing::WithParamInterface<TimingCase> {};

TEST_P(HandshakeTimingTest, NewFollowsAfterTheRightWait) {
  const TimingCase& c = GetParam();
  Strings options = c.options;
  options.push_back("Logfile = true");
  auto kolvex = Start(c.script, options);
  fake::Record record = StartAndQuit(*kolvex, 70000ms);
  const std::vector<LogEntry> log = LogEntries();
  for (const Span& span : c.spans) {
    const LogEntry* from = FindLogEntry(log, span.fromTag, span.from);
    const LogEntry* to = FindLogEntry(log, span.toTag, span.to);
    ASSERT_NE(from, nullptr) << span.fromTag << " " << span.from << "\n" << LogText();
    ASSERT_NE(to, nullptr) << span.toTag << " " << span.to << "\n" << LogText();
    EXPECT_GE(to->ms - from->ms, span.minMs) << span.from << " to " << span.to;
    EXPECT_LE(to->ms - from->ms, span.maxMs) << span.from << " to " << span.to;
  }
  const bool protocol1 = c.options.front() == "Protocol = 1";
  EXPECT_EQ(record.Find("protover 2") == nullptr, protocol1);
  EXPECT_NE(record.Find("new"), nullptr);
}

void PrintTo(const TimingCase& c, std::ostream* os) {
  *os << c.name;
}

// A wait the adapter ends by its deadline, from "protover 2" (logged with "xboard") to "new".
Span Waits(long long ms) {
  return {"S<", "xboard", "S<", "new", ms - Truncation, ms + Late};
}
// "new" right after the adapter has read done=1.
const Span NewAtDoneOne{"S>", "feature done=1", "S<", "new", -Truncation, Late};
// At least as long as the engine took before it could have printed done=1: it prints it only
// after reading "protover 2" and then sleeping ms.
Span NotBefore(long long ms) {
  return {"S<", "xboard", "S<", "new", ms - Truncation, 70000};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HandshakeTimingTest,
    testing::Values(
        TimingCase{"NoFeaturesWaitsInitTime", "", {"InitTime = 2"}, {Waits(2000)}},
        TimingCase{"InitTimeZeroWaitsOneSecond", "", {"InitTime = 0"}, {Waits(1000)}},
        TimingCase{"NegativeInitTimeWaitsOneSecond", "", {"InitTime = -7"}, {Waits(1000)}},
        TimingCase{"FeaturesWithoutDoneWaitInitTime",
                   "on protover: print feature usermove=1 setboard=1\n",
                   {"InitTime = 2"},
                   {Waits(2000)}},
        // InitTime is long, so that a "new" sent at done=1 cannot be one sent at InitTime.
        TimingCase{"DoneOneEndsTheWaitAtOnce",
                   "on protover: print feature done=1\n",
                   {"InitTime = 10"},
                   {NewAtDoneOne, {"S<", "xboard", "S<", "new", -Truncation, 10000 - Late}}},
        TimingCase{"LateDoneOneEndsTheWaitAtOnce",
                   "on protover:\n  sleep 1500\n  print feature done=1\n",
                   {"InitTime = 10"},
                   {NewAtDoneOne, NotBefore(1500),
                    {"S<", "xboard", "S<", "new", -Truncation, 10000 - Late}}},
        TimingCase{"DoneZeroWaitsForDoneOne",
                   "on protover:\n  print feature done=0\n  sleep 5500\n  print feature done=1\n",
                   {"InitTime = 2"},
                   {NewAtDoneOne, NotBefore(5500)}},
        // done=0 at 1.5 s comes well within InitTime, and done=1 well after it.
        TimingCase{"DoneZeroWithinInitTimeWaitsForDoneOne",
                   "on protover:\n  sleep 1500\n  print feature done=0\n  sleep 4000\n"
                   "  print feature done=1\n",
                   {"InitTime = 4"},
                   {NewAtDoneOne, NotBefore(5500)}},
        TimingCase{"DoneZeroWithInitTimeZero",
                   "on protover:\n  print feature done=0\n  sleep 2500\n  print feature done=1\n",
                   {"InitTime = 0"},
                   {NewAtDoneOne, NotBefore(2500)}},
        // Protocol 1: "xboard" at once, then InitTime whatever the engine says.
        TimingCase{"Protocol1WaitsInitTimeAfterXboard",
                   "at-start: print feature done=1\n",
                   {"Protocol = 1", "InitTime = 1"},
                   {{"S-", "Starting server", "S<", "xboard", -Truncation, Late},
                    {"S<", "xboard", "S<", "new", 1000 - Truncation, 1000 + Late}}},
        TimingCase{"Protocol1DoneOneChangesNothing",
                   "on xboard: print feature done=1\n",
                   {"Protocol = 1", "InitTime = 2"},
                   {{"S<", "xboard", "S<", "new", 2000 - Truncation, 2000 + Late}}},
        TimingCase{"Protocol1NegativeInitTime",
                   "",
                   {"Protocol = 1", "InitTime = -1"},
                   {{"S<", "xboard", "S<", "new", -Truncation, Late}}}),
    [](const testing::TestParamInfo<TimingCase>& param) { return std::string(param.param.name); });

// With done=1 the GUI has its "readyok" as soon as the set-up is sent, not at InitTime.
TEST_F(EngineStartupTest, ReadyokFollowsDoneOne) {
  auto kolvex = Start("on protover: print feature usermove=1 done=1\n",
                      {"InitTime = 10", "Logfile = true"});
  fake::Record record = StartAndQuit(*kolvex, 10000ms);
  EXPECT_EQ(record.Texts(), (Strings{"xboard", "protover 2", "accepted usermove", "accepted done",
                                     "new", "level 0 5 0", "post", "hard", "quit"}));
  const std::vector<LogEntry> log = LogEntries();
  const LogEntry* done = FindLogEntry(log, "S>", "feature usermove=1 done=1");
  const LogEntry* ready = FindLogEntry(log, "C<", "readyok");
  ASSERT_NE(done, nullptr);
  ASSERT_NE(ready, nullptr);
  EXPECT_LE(ready->ms - done->ms, Late);
}

}  // namespace
}  // namespace e2e
