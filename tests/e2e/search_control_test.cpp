// Whole-process tests of the search control: the exact commands the engine receives for the
// GUI's "position", "go", "ponderhit" and "stop", and the best moves the GUI gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Lines = std::vector<std::string>;

// kolvex in front of the fake engine, started with "isready".
class Session {
 public:
  explicit Session(const std::string& script, const std::string& options = "") {
    e2e::WriteTextFile(dir_.File("engine.script"), script);
    e2e::WriteTextFile(dir_.File("Kolvex.eng"), "[OPTIONS]\nProgram = " + e2e::FakeEngine() + " " +
                                                    dir_.File("engine.script") + " " +
                                                    dir_.File("engine.record") +
                                                    "\nInitTime = 0\n" + options);
    kolvex_ = std::make_unique<e2e::Kolvex>(std::vector<std::string>{}, dir_.path());
    kolvex_->Send("isready");
    started_ =
        kolvex_->WaitFor([](const std::string& l) { return l == "readyok"; }, 15s).has_value();
    Settle();
    seen_ = Received().size();
  }
  ~Session() {
    kolvex_->Send("quit");
    kolvex_->WaitExit(10s);
  }

  bool Started() const { return started_; }
  // What kolvex said when it did not start: its output, standard error and log.
  std::string StartReport() const {
    std::string report = "output:";
    for (const std::string& line : kolvex_->Lines()) report += "\n  " + line;
    report += "\nstandard error: " + kolvex_->StandardError();
    report += "\nengine record:\n" + e2e::ReadTextFile(dir_.File("engine.record"));
    return report;
  }
  void Gui(const std::string& line) { kolvex_->Send(line); }
  e2e::Kolvex& Kolvex() { return *kolvex_; }

  // Everything the engine received since the last call, once the GUI's commands so far have
  // been handled ("isready" is answered after them) and the engine has recorded them.
  Lines Traffic() {
    kolvex_->Send("isready");
    kolvex_->WaitFor([](const std::string& l) { return l == "readyok"; }, 10s);
    Settle();
    return Since();
  }
  // Waits for the GUI's next line that starts with prefix.
  std::string WaitGui(const std::string& prefix, std::chrono::milliseconds timeout = 10s) {
    return kolvex_->WaitForPrefix(prefix, timeout).value_or("<none>");
  }
  // The engine's lines since the last call, without waiting for the GUI.
  Lines Since() {
    Lines all = Received();
    Lines fresh(all.begin() + static_cast<std::ptrdiff_t>(std::min(seen_, all.size())), all.end());
    seen_ = all.size();
    return fresh;
  }
  // Waits until the record has not grown for 250 ms.
  void Settle() {
    std::size_t count = Received().size();
    for (int i = 0; i < 40; ++i) {
      std::this_thread::sleep_for(250ms);
      const std::size_t now = Received().size();
      if (now == count) return;
      count = now;
    }
  }

 private:
  Lines Received() const {
    Lines texts;
    for (const std::string& line : e2e::SplitLines(e2e::ReadTextFile(dir_.File("engine.record")))) {
      if (line.rfind("recv ", 0) != 0) continue;
      // "recv REL ABS TEXT"
      std::size_t at = line.find(' ', 5);
      at = at == std::string::npos ? at : line.find(' ', at + 1);
      texts.push_back(at == std::string::npos ? std::string() : line.substr(at + 1));
    }
    return texts;
  }

  e2e::TempDir dir_;
  std::unique_ptr<e2e::Kolvex> kolvex_;
  bool started_ = false;
  std::size_t seen_ = 0;
};

Lines Cat(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

const Lines NewGame{"new", "post", "hard"};

TEST(SearchTraffic, FirstGoOfAGameThenTheNextMove) {
  Session s("on go: print move e2e4\non e7e5: print move g1f3\n");
  ASSERT_TRUE(s.Started()) << s.StartReport();
  s.Gui("position startpos");
  s.Gui("go wtime 300000 btime 300000");
  s.Gui("isready");  // answered once the "go" is read
  EXPECT_EQ(s.WaitGui("readyok"), "readyok");
  EXPECT_EQ(s.WaitGui("bestmove"), "bestmove e2e4");
  EXPECT_EQ(s.Traffic(),
            Cat({NewGame, {"level 0 5 0", "black", "time 30000", "otim 30000", "white", "go"}}));
  s.Gui("position startpos moves e2e4 e7e5");
  s.Gui("go wtime 295000 btime 300000");
  EXPECT_EQ(s.WaitGui("bestmove"), "bestmove g1f3");
  EXPECT_EQ(s.Traffic(), (Lines{"time 29500", "otim 30000", "e7e5"}));
}

TEST(SearchTraffic, FenStartInEachEditMode) {
  Session s("on go: print move e8d8\n");
  ASSERT_TRUE(s.Started()) << s.StartReport();
  const Lines setups[] = {{"setboard 4k3/8/8/8/4P3/8/8/4K3 b - - 0 1"},
                          {"new", "force", "a2a3", "edit", "#", "Ke1", "Pe4", "c", "Ke8", "c", "."},
                          {"new", "force", "a2a3", "edit", "#", "Ke1", "Pe4", "c", "Ke8", "c",
                           "-w00", "-w000", "-b00", "-b000", "."}};
  for (int mode = 0; mode < 3; ++mode) {
    s.Gui("setoption name Edit value " + std::to_string(mode));
    s.Gui("position fen 4k3/8/8/8/4P3/8/8/4K3 b - - 0 1");
    s.Gui("go wtime 10000 btime 20000");
    EXPECT_EQ(s.WaitGui("bestmove"), "bestmove e8d8");
    EXPECT_EQ(s.Traffic(),
              Cat({NewGame,
                   {"force"},
                   setups[mode],
                   {"level 0 0:20 0", "white", "time 2000", "otim 1000", "black", "go"}}))
        << "Edit " << mode;
  }
}

TEST(SearchTraffic, WhiteToMoveFenWithMovesInEditMode) {
  Session s("on go #1: print move e2e3\non go #2: print move e8d8\n", "Edit = 1\n");
  ASSERT_TRUE(s.Started()) << s.StartReport();
  const Lines setup{"force", "new", "edit", "#", "Ke1", "Pe4", "c", "Ke8", "c", "c", ".", "force"};
  s.Gui("position fen 4k3/8/8/8/4P3/8/8/4K3 w - - moves e1e2 e8e7");
  s.Gui("go wtime 60000 btime 60000");
  EXPECT_EQ(s.WaitGui("bestmove"), "bestmove e2e3");
  EXPECT_EQ(s.Traffic(), Cat({NewGame,
                              setup,
                              {"level 0 1 0", "force", "e1e2", "e8e7", "black", "time 6000",
                               "otim 6000", "white", "go"}}));
  // One move after the set-up: the engine must still be in force mode when it arrives.
  s.Gui("position fen 4k3/8/8/8/4P3/8/8/4K3 w - - moves e1e2");
  s.Gui("go wtime 60000 btime 60000");
  EXPECT_EQ(s.WaitGui("bestmove"), "bestmove e8d8");
  EXPECT_EQ(
      s.Traffic(),
      Cat({NewGame, setup, {"level 0 1 0", "e1e2", "time 6000", "otim 6000", "black", "go"}}));
}

TEST(SearchTraffic, DepthIsLiftedOnceAndMoveTimeIsSent) {
  Session s("on e2e4: print move e7e5\non g1f3: print move b8c6\non f1c4: print move g8f6\n");
  ASSERT_TRUE(s.Started()) << s.StartReport();
  s.Gui("position startpos moves e2e4");
  s.Gui("go depth 6");
  EXPECT_EQ(s.WaitGui("bestmove"), "bestmove e7e5");
  EXPECT_EQ(s.Traffic(), Cat({NewGame, {"level 0 1440 0", "sd 6", "e2e4"}}));
  s.Gui("position startpos moves e2e4 e7e5 g1f3");
  s.Gui("go movetime 5000");
  EXPECT_EQ(s.WaitGui("bestmove"), "bestmove b8c6");
  EXPECT_EQ(s.Traffic(), (Lines{"sd 99", "st 5", "g1f3"}));
  s.Gui("position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4");
  s.Gui("go");
  EXPECT_EQ(s.WaitGui("bestmove"), "bestmove g8f6");
  // A level ends the "st" in force.
  EXPECT_EQ(s.Traffic(), (Lines{"level 0 1440 0", "f1c4"}));
}

TEST(SearchTraffic, InfiniteWithAnalyzeThenATimedGoWithOneNewMove) {
  Session s("on analyze: print 1 25 0 100 d7d5 d2d4\non go: print move g1f3\n");
  ASSERT_TRUE(s.Started()) << s.StartReport();
  s.Gui("position startpos moves e2e4");
  s.Gui("go infinite");
  EXPECT_EQ(s.Traffic(), Cat({NewGame, {"force", "e2e4", "analyze"}}));
  s.Gui("stop");
  EXPECT_EQ(s.WaitGui("bestmove", 1s), "bestmove d7d5");
  EXPECT_EQ(s.Traffic(), (Lines{"exit", "xboard", "force"}));
  // The engine is in force mode after "exit" and "force": the move alone would not make it
  // move. The analysis left no time on the search clock, so a level is sent.
  s.Gui("position startpos moves e2e4 e7e5");
  s.Gui("go wtime 60000 btime 60000");
  EXPECT_EQ(s.WaitGui("bestmove"), "bestmove g1f3");
  EXPECT_EQ(s.Traffic(),
            (Lines{"level 0 1 0", "e7e5", "black", "time 6000", "otim 6000", "white", "go"}));
}

TEST(SearchTraffic, InfiniteWithoutAnalyze) {
  Session s("", "Analyze = false\n");
  ASSERT_TRUE(s.Started()) << s.StartReport();
  s.Gui("position startpos");
  s.Gui("go infinite");
  // A search of a day, which "stop" ends.
  EXPECT_EQ(
      s.Traffic(),
      Cat({NewGame, {"black", "time 864000", "otim 864000", "st 86400", "white", "go"}}));
  s.Gui("stop");
  EXPECT_EQ(s.Traffic(), (Lines{"?"}));
}

TEST(SearchTraffic, InfiniteAfterTheGuiTookBackTwoMoves) {
  Session s("");
  ASSERT_TRUE(s.Started()) << s.StartReport();
  s.Gui("position startpos moves e2e4 e7e5 g1f3 b8c6");
  s.Gui("go infinite");
  s.Gui("stop");
  EXPECT_EQ(s.WaitGui("bestmove", 2s), "bestmove b1a3");
  s.Traffic();
  s.Gui("position startpos moves e2e4 e7e5");
  s.Gui("go infinite");
  EXPECT_EQ(s.Traffic(), (Lines{"force", "undo", "undo", "analyze"}));
}

TEST(SearchTraffic, PonderThenPonderHitPassesThePonderClock) {
  Session s("on go: print move g1f3\n");
  ASSERT_TRUE(s.Started()) << s.StartReport();
  s.Gui("position startpos moves e2e4 e7e5");
  s.Gui("go ponder wtime 60000 btime 50000");
  s.Gui("isready");  // answered once the "go" is read
  EXPECT_EQ(s.WaitGui("readyok"), "readyok");
  EXPECT_EQ(s.Traffic(), Lines{});
  std::this_thread::sleep_for(1000ms);  // the opponent's clock runs meanwhile
  s.Gui("ponderhit");
  EXPECT_EQ(s.WaitGui("bestmove"), "bestmove g1f3");
  const Lines traffic = s.Traffic();
  ASSERT_EQ(traffic.size(), 12u) << testing::PrintToString(traffic);
  EXPECT_EQ(Lines(traffic.begin(), traffic.begin() + 9),
            Cat({NewGame, {"level 0 1 0", "force", "e2e4", "e7e5", "black", "time 6000"}}));
  ASSERT_EQ(traffic[9].rfind("otim ", 0), 0u) << traffic[9];
  const int otim = std::stoi(traffic[9].substr(5));
  EXPECT_GE(otim, 3800);  // 50 s less the ponder time, in centiseconds
  EXPECT_LE(otim, 4910);
  EXPECT_EQ(Lines(traffic.begin() + 10, traffic.end()), (Lines{"white", "go"}));
}

// An engine without the exclude feature is told nothing of searchmoves: its move, not one of
// them, gives way to a listed one (here the first: its variations scored none).
TEST(SearchTraffic, SearchmovesWithoutExclude) {
  Session s("on e2e4: print move c7c5\n");
  ASSERT_TRUE(s.Started()) << s.StartReport();
  s.Gui("position startpos moves e2e4");
  s.Gui("go searchmoves e7e5 d7d5 wtime 60000 btime 60000");
  EXPECT_EQ(s.WaitGui("info string"),
            "info string the engine takes no searchmoves: Kolvex answers with a listed move");
  EXPECT_EQ(s.WaitGui("bestmove"), "bestmove e7e5");
  EXPECT_EQ(s.Traffic(), Cat({NewGame, {"level 0 1 0", "time 6000", "otim 6000", "e2e4"}}));
}

TEST(SearchTraffic, SanAndUsermoveEngines) {
  struct Case {
    const char* features;
    Lines moves;
  };
  const Case cases[] = {{"san=1", {"e4", "Nf6"}},
                        {"usermove=1", {"usermove e2e4", "usermove g8f6"}},
                        {"san=1 usermove=1", {"usermove e4", "usermove Nf6"}}};
  for (const Case& c : cases) {
    Session s(std::string("on protover: print feature ") + c.features + " done=1\n" +
              "on go: print move Nc3\n");
    ASSERT_TRUE(s.Started()) << s.StartReport();
    s.Gui("position startpos moves e2e4 g8f6");
    s.Gui("go");
    EXPECT_EQ(s.WaitGui("bestmove"), "bestmove b1c3");
    EXPECT_EQ(s.Traffic(),
              Cat({NewGame, {"level 0 1440 0", "force"}, c.moves, {"black", "white", "go"}}))
        << c.features;
  }
}

TEST(SearchTraffic, AnEngineOptionMakesTheNextSearchReplayTheGame) {
  // The replayed e2e4 must not be answered again.
  Session s("on e2e4 #1: print move e7e5\non go: print move b8c6\n",
            "[EXTRAS]\nClear Board = new|button\n");
  ASSERT_TRUE(s.Started()) << s.StartReport();
  s.Gui("position startpos moves e2e4");
  s.Gui("go wtime 60000 btime 60000");
  EXPECT_EQ(s.WaitGui("bestmove"), "bestmove e7e5");
  s.Traffic();
  s.Gui("setoption name Clear Board");
  s.Gui("position startpos moves e2e4 e7e5 g1f3");
  s.Gui("go wtime 60000 btime 60000");
  EXPECT_EQ(s.WaitGui("bestmove"), "bestmove b8c6");
  EXPECT_EQ(s.Traffic(), Cat({{"new"},
                              NewGame,
                              {"level 0 1 0", "force", "e2e4", "e7e5", "g1f3", "time 6000",
                               "otim 6000", "black", "go"}}));
}

std::chrono::milliseconds Since(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t);
}

// The engine does not move on "?": the adapter answers 150 ms after "stop" (the GUI sees it
// within 200 ms; the bound here leaves room for a loaded machine), then pings it.
TEST(SearchStop, WhileThinkingTheTimerAnswersForASilentEngine) {
  Session s("on protover: print feature ping=1 done=1\non ping: print pong $1\n");
  ASSERT_TRUE(s.Started()) << s.StartReport();
  s.Gui("position startpos");
  s.Gui("go wtime 300000 btime 300000");
  s.Traffic();
  const Clock::time_point stop = Clock::now();
  s.Gui("stop");
  EXPECT_EQ(s.WaitGui("bestmove", 6s), "bestmove b1a3");
  const auto waited = Since(stop);
  EXPECT_GE(waited, 140ms);
  EXPECT_LE(waited, 1000ms);
  EXPECT_EQ(s.Traffic(), (Lines{"?", "ping 1"}));
  // The engine left the game: the next search starts a new one.
  s.Gui("position startpos moves b1a3 e7e5");
  s.Gui("go wtime 290000 btime 300000");
  EXPECT_EQ(s.Traffic(), Cat({NewGame,
                              {"level 0 5 0", "force", "b1a3", "e7e5", "black", "time 29000",
                               "otim 30000", "white", "go"}}));
}

TEST(SearchStop, WhileThinkingTheEnginesMoveComesFirst) {
  Session s("on ?: print move d2d4\n");
  ASSERT_TRUE(s.Started()) << s.StartReport();
  s.Gui("position startpos");
  s.Gui("go wtime 300000 btime 300000");
  s.Traffic();
  s.Gui("stop");
  EXPECT_EQ(s.WaitGui("bestmove", 2s), "bestmove d2d4");
  std::this_thread::sleep_for(4500ms);
  EXPECT_EQ(s.Traffic(), (Lines{"?"}));  // no "new": the countdown was cleared
  for (const std::string& line : s.Kolvex().Lines())
    EXPECT_TRUE(line.rfind("bestmove", 0) != 0 || line == "bestmove d2d4") << line;
}

TEST(SearchStop, WhileAnalysingAnswersAtOnce) {
  Session s("on analyze: print 3 40 0 900 g1f3 d7d5 d2d4\n");
  ASSERT_TRUE(s.Started()) << s.StartReport();
  s.Gui("position startpos");
  s.Gui("go infinite");
  s.Traffic();
  const Clock::time_point stop = Clock::now();
  s.Gui("stop");
  EXPECT_EQ(s.WaitGui("bestmove", 2s), "bestmove g1f3");
  EXPECT_LE(Since(stop), 1000ms);
  // GNU Chess leaves xboard and force mode on "exit"; every engine is put back in both.
  EXPECT_EQ(s.Traffic(), (Lines{"exit", "xboard", "force"}));
}

// "stop" is answered only while the GUI waits for a best move: not before any "go", not after
// the engine's answer (a "stop" that crossed it), but after "go ponder".
TEST(SearchStop, AnsweredOnlyWhileTheGuiWaits) {
  Session s("on go: print move e2e4\n");
  ASSERT_TRUE(s.Started()) << s.StartReport();
  s.Gui("position startpos");
  s.Gui("stop");
  s.Gui("go wtime 60000 btime 60000");
  EXPECT_EQ(s.WaitGui("bestmove"), "bestmove e2e4");
  s.Gui("stop");
  s.Gui("position startpos moves e2e4 e7e5");
  s.Gui("go ponder wtime 60000 btime 60000");
  s.Gui("isready");  // answered once the "go" is read
  EXPECT_EQ(s.WaitGui("readyok"), "readyok");
  s.Traffic();
  s.Gui("stop");
  EXPECT_EQ(s.WaitGui("bestmove", 2s), "bestmove b1a3");
  s.Gui("stop");
  EXPECT_EQ(s.Traffic(), Lines{});
  int bestMoves = 0;
  for (const std::string& line : s.Kolvex().Lines()) bestMoves += line.rfind("bestmove", 0) == 0;
  EXPECT_EQ(bestMoves, 2);
}

TEST(SearchStop, ShowThinkingMovePollsOnceASecondWhileSearching) {
  Session s("on go: print 1 10 0 100 e2e4\non ?: print move e2e4\n", "ShowThinkingMove = true\n");
  ASSERT_TRUE(s.Started()) << s.StartReport();
  s.Gui("position startpos");
  s.Gui("go wtime 300000 btime 300000");
  std::this_thread::sleep_for(3500ms);
  Lines during = s.Since();
  const auto dots = std::count(during.begin(), during.end(), ".");
  EXPECT_GE(dots, 2);
  EXPECT_LE(dots, 4);
  s.Gui("stop");
  EXPECT_EQ(s.WaitGui("bestmove", 2s), "bestmove e2e4");
  s.Since();
  std::this_thread::sleep_for(2500ms);
  EXPECT_EQ(s.Traffic(), Lines{});
}

}  // namespace
