// What the GUI, a runner's log and the exit code learn when something goes wrong: an engine that
// ends while still in use (the scripted engine, and the real Fairy-Max given an ini file that is
// not there), an illegal engine move, a search the engine has said nothing about yet, and the end
// of the GUI's input during a search. Every line kolvex writes is held to UCI (uci_lines.h).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// The engine ends on "die", a command of an [EXTRAS] button the GUI presses.
constexpr const char* DieExtra = "Die = die|button";

class FailureReportsTest : public EngineTest {
 protected:
  std::unique_ptr<Kolvex> StartReady(const std::string& script, Strings options = {},
                                     const Strings& extras = {}) {
    options.push_back("InitTime = 0");
    engineCommand = FakeEngineCommand(script);
    options.insert(options.begin(), "Program = " + engineCommand);
    auto kolvex = StartWith(Definition(options, extras));
    kolvex->Send("uci");
    kolvex->Send("isready");
    EXPECT_TRUE(kolvex->WaitFor([](const std::string& l) { return l == "readyok"; }, 10s));
    return kolvex;
  }
  std::string engineCommand;
  static long Count(const Strings& lines, const std::string& prefix) {
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  }
  // Standard error's lines from kolvex, without the carriage returns of Windows' text mode.
  static Strings SaidOnStandardError(const Kolvex& kolvex) {
    Strings said;
    for (std::string line : SplitLines(kolvex.StandardError())) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind("Kolvex: ", 0) == 0) said.push_back(line);
    }
    return said;
  }
};

struct LostCase {
  const char* name;
  Strings search;  // what the GUI sends before the engine ends
  bool answered;   // a "bestmove" is due: UCI expects one without "stop" or "ponderhit"
};

class EngineLostTest : public FailureReportsTest, public testing::WithParamInterface<LostCase> {};

// The reason with the engine's last words, the answer where UCI expects one, the same words on
// standard error, and exit code 1.
TEST_P(EngineLostTest, IsToldWithItsLastWordsAndEndsTheAdapterWithOne) {
  const LostCase& c = GetParam();
  auto kolvex = StartReady(
      "on die:\n  print telluser something\n  print tellusererror cannot open book.bin\n  crash\n"
      "on go: print 1 5 0 10 e2e4\n",
      {}, {DieExtra});
  // Read in order: the search has begun when "die" goes to the engine.
  for (const std::string& line : c.search) kolvex->Send(line);
  kolvex->Send("setoption name Die");
  const auto told =
      kolvex->WaitForPrefix("info string Kolvex: the engine ended while still in use: ", 10s);
  ASSERT_TRUE(told.has_value());
  // A GUI that learns its engine is gone leaves: no answer is owed to a search only it can end.
  if (!c.answered) kolvex->CloseInput();
  EXPECT_EQ(kolvex->WaitExit(5000ms), 1);
  while (kolvex->ReadLine(100ms)) {
  }
  const Strings& lines = kolvex->Lines();
  EXPECT_EQ(*told, "info string Kolvex: the engine ended while still in use: " + engineCommand +
                       "; its last words: tellusererror cannot open book.bin");
  EXPECT_EQ(Count(lines, "bestmove "), c.answered ? 1 : 0);
  if (c.answered) {
    EXPECT_EQ(Count(lines,
                    "info string Kolvex answers for the engine: it has ended (1 this "
                    "session)"),
              1);
    // The reason before the answer.
    EXPECT_LT(std::find(lines.begin(), lines.end(), *told) - lines.begin(),
              std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
                return l.rfind("bestmove ", 0) == 0;
              }) - lines.begin());
  }
  EXPECT_EQ(NonUciLines(lines), Strings{});
  EXPECT_EQ(SaidOnStandardError(*kolvex),
            Strings{told->substr(std::string("info string ").size())});
}

void PrintTo(const LostCase& c, std::ostream* os) {
  *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EngineLostTest,
    testing::Values(LostCase{"Idle", {}, false},
                    LostCase{"Thinking", {"position startpos", "go wtime 60000 btime 60000"}, true},
                    LostCase{"MoveTime", {"position startpos", "go movetime 30000"}, true},
                    LostCase{
                        "Pondering",
                        {"position startpos moves e2e4 e7e5", "go ponder wtime 60000 btime 60000"},
                        false},
                    LostCase{"Analysing", {"position startpos", "go infinite"}, false}),
    [](const testing::TestParamInfo<LostCase>& param) { return std::string(param.param.name); });

// An engine that ends by itself after "quit" is an ordinary end.
TEST_F(FailureReportsTest, AnEngineThatEndsOnQuitIsAnOrdinaryEnd) {
  auto kolvex = StartReady("on quit: print telluser bye\n");
  kolvex->Send("position startpos");
  kolvex->Send("quit");
  EXPECT_EQ(kolvex->WaitExit(5000ms), 0);
  EXPECT_EQ(SaidOnStandardError(*kolvex), Strings{});
  EXPECT_EQ(Count(kolvex->Lines(), "info string"), 0);
}

// The real Fairy-Max ends when told an ini file that is not there, after saying so.
TEST_F(FailureReportsTest, FairyMaxWithAMissingIniFileIsReported) {
  if (std::string why = FairyMaxMissing(); !why.empty()) GTEST_SKIP() << why;
  const std::string program = CopyFairyMax(dir.File("engine"));
  ASSERT_FALSE(program.empty());
  auto kolvex = StartWith(Definition({"Program = " + program, "InitTime = 5"},
                                     {"Ini File = option Ini File=%s|string|fmax.ini"}));
  kolvex->Send("uci");
  kolvex->Send("isready");
  ASSERT_TRUE(kolvex->WaitFor([](const std::string& l) { return l == "readyok"; }, 15s));
  kolvex->Send("setoption name Ini File value ./missing.ini");
  kolvex->Send("position startpos");
  kolvex->Send("go wtime 10000 btime 10000");
  const auto told =
      kolvex->WaitForPrefix("info string Kolvex: the engine ended while still in use: ", 10s);
  ASSERT_TRUE(told.has_value());
  EXPECT_NE(told->find("; its last words: telluser piece-description file './missing.ini'"),
            std::string::npos)
      << *told;
  EXPECT_EQ(kolvex->WaitExit(5000ms), 1);
  while (kolvex->ReadLine(100ms)) {
  }
  const Strings& lines = kolvex->Lines();
  EXPECT_EQ(Count(lines, "bestmove "), 1);
  EXPECT_EQ(NonUciLines(lines), Strings{});
  EXPECT_EQ(SaidOnStandardError(*kolvex),
            Strings{told->substr(std::string("info string ").size())});
}

// An illegal move: one info string with the engine's line and the position, never the line
// itself; Kolvex's own legal answer; and the next search sets the position up afresh.
TEST_F(FailureReportsTest, AnIllegalEngineMoveIsNamedAndThePositionSentAgain) {
  auto kolvex = StartReady("on go #1: print move e2e5\non go #2: print move d2d4\n");
  kolvex->Send("position startpos");
  kolvex->Send("go wtime 60000 btime 60000");
  const auto first = kolvex->WaitForPrefix("bestmove ", 10s);
  ASSERT_TRUE(first.has_value());
  const std::string answer = first->substr(9);
  kolvex->Send("position startpos moves " + answer + " e7e5");
  kolvex->Send("go wtime 60000 btime 60000");
  ASSERT_TRUE(kolvex->WaitForPrefix("bestmove ", 10s).has_value());
  kolvex->Send("quit");
  EXPECT_EQ(kolvex->WaitExit(5000ms), 0);
  const Strings& lines = kolvex->Lines();
  EXPECT_EQ(Count(lines,
                  "info string Kolvex answers for the engine: its move \"move e2e5\" is "
                  "illegal in rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 (1 "
                  "this session)"),
            1);
  EXPECT_EQ(Count(lines, "info string"), 1) << testing::PrintToString(lines);
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "move e2e5"), lines.end());
  EXPECT_EQ(NonUciLines(lines), Strings{});
  // The second search starts a new game in the engine: "new" after the first "go".
  const Strings texts = Record().Texts();
  const auto go = std::find(texts.begin(), texts.end(), "go");
  ASSERT_NE(go, texts.end());
  EXPECT_NE(std::find(go, texts.end(), "new"), texts.end());
  EXPECT_NE(std::find(go, texts.end(), answer), texts.end());
}

// Before the engine says anything, the GUI hears nothing of the search: no info line of the
// adapter's own.
TEST_F(FailureReportsTest, NoInfoLineBeforeTheEngineSpeaks) {
  auto kolvex = StartReady(
      "on go:\n  wait-for never 400\n  print 3 25 10 500 e2e4 e7e5\n"
      "  print move e2e4\n");
  const std::size_t before = kolvex->Lines().size();
  kolvex->Send("position startpos");
  kolvex->Send("go wtime 60000 btime 60000");
  kolvex->Send("isready");  // answered once the "go" is read
  ASSERT_TRUE(kolvex->WaitForPrefix("bestmove ", 10s).has_value());
  const Strings lines(kolvex->Lines().begin() + static_cast<long>(before), kolvex->Lines().end());
  ASSERT_EQ(lines.size(), 3u) << testing::PrintToString(lines);
  EXPECT_EQ(lines[0], "readyok");
  EXPECT_EQ(lines[1].rfind("info depth 3 score cp 25 time 100 nodes 500 ", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2], "bestmove e2e4 ponder e7e5");
}

// The end of the GUI's input during a search: the answer, then "quit" at once, not after the
// 3 seconds the engine's move may take. This engine does not answer "?", so the answer is
// Kolvex's own, one info string that says so.
TEST_F(FailureReportsTest, EndOfInputDuringASearchAnswersThenQuitsAtOnce) {
  auto kolvex = StartReady("", {"Logfile = true"});
  kolvex->Send("position startpos");
  kolvex->Send("go wtime 60000 btime 60000");
  ASSERT_NE(WaitForReceived("go", 5000ms).Find("go"), nullptr);
  kolvex->CloseInput();
  EXPECT_EQ(kolvex->WaitExit(6000ms), 0);
  while (kolvex->ReadLine(100ms)) {
  }
  const Strings& lines = kolvex->Lines();
  EXPECT_EQ(Count(lines, "bestmove "), 1);
  EXPECT_EQ(Count(lines, "info string Kolvex answers for the engine: "), 1);
  EXPECT_EQ(NonUciLines(lines), Strings{});
  const std::vector<LogEntry> log = LogEntries();
  const LogEntry* moveNow = FindLogEntry(log, "S<", "?");
  const LogEntry* best = FindLogEntry(log, "C<", "bestmove ");
  const LogEntry* quit = FindLogEntry(log, "S<", "quit");
  ASSERT_NE(moveNow, nullptr) << LogText();
  ASSERT_NE(best, nullptr) << LogText();
  ASSERT_NE(quit, nullptr) << LogText();
  EXPECT_GE(quit->ms, best->ms);
  // The adapter's answer comes 150 ms after "?"; the old wait was 3000 ms.
  EXPECT_LE(quit->ms - moveNow->ms, 1500) << LogText();
}

// cutechess-cli, as engine testers run it: its output shows why the engine could not start and
// why it ended (with -debug, the engine's lines; stderr=FILE keeps its standard error).
class RunnerLogTest : public FailureReportsTest {
 protected:
  static std::string Cutechess() { return SharedTool("cutechess-cli"); }
  void SetUp() override {
    FailureReportsTest::SetUp();
    if (UnderWine()) GTEST_SKIP() << "the runner and stockfish are Linux programs";
    if (!fs::exists(Cutechess())) GTEST_SKIP() << Cutechess() << " is absent (a bare clone)";
    if (!fs::exists("/usr/games/stockfish")) GTEST_SKIP() << "stockfish is not installed";
  }
  // One game of kolvex (with the definition file and engine options) against stockfish; what
  // cutechess-cli printed.
  std::string RunGame(const std::string& definition, const std::string& options) {
    const std::string command = "'" + Cutechess() + "' -debug -engine cmd='" + KolvexBinary() +
                                "' arg='" + definition + "' name=k proto=uci " + options +
                                " stderr='" + dir.File("k.err") +
                                "' -engine cmd=/usr/games/stockfish name=sf proto=uci -each "
                                "st=0.2 -games 1 </dev/null 2>&1";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
    return out;
  }
};

TEST_F(RunnerLogTest, ShowsWhyTheEngineCouldNotStart) {
  const std::string out = RunGame(Definition({"Program = " + dir.File("no-such-engine")}), "");
  const std::string why = "Kolvex: cannot start the engine: program " + dir.File("no-such-engine") +
                          ": No such file or directory";
  EXPECT_NE(out.find("<k(0): info string " + why + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find("<k(0): Error starting engine."), std::string::npos) << out;
  EXPECT_EQ(ReadTextFile(dir.File("k.err")), why + "\n");
}

TEST_F(RunnerLogTest, ShowsWhyTheEngineEnded) {
  if (std::string why = FairyMaxMissing(); !why.empty()) GTEST_SKIP() << why;
  const std::string program = CopyFairyMax(dir.File("engine"));
  ASSERT_FALSE(program.empty());
  const std::string definition = Definition({"Program = " + program, "InitTime = 5"},
                                            {"Ini File = option Ini File=%s|string|fmax.ini"});
  const std::string out = RunGame(definition, "'option.Ini File=./missing.ini'");
  const std::string why = "Kolvex: the engine ended while still in use: " + program +
                          "; its last words: telluser piece-description file './missing.ini'";
  EXPECT_NE(out.find("<k(0): info string " + why), std::string::npos) << out;
  EXPECT_EQ(ReadTextFile(dir.File("k.err")).rfind(why, 0), 0u) << ReadTextFile(dir.File("k.err"));
}

}  // namespace
}  // namespace e2e
