// Every UCI search limit through the real kolvex and the scripted engine: node limits (counted
// from the engine's lines, kept by an engine's own "nps", or kept as a time), mate searches,
// searchmoves, the engine's refusals and the ways round them, UCI's order of answers while the
// GUI ponders or analyses, the lines of a search that is over, a Delay, an engine started again,
// and limits that make no sense. The session's ledger checks one legal "bestmove" per "go".
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "../fakes/fake_engine_record.h"
#include "output_session.h"

namespace {

using e2e::FakeEngineSession;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Lines = std::vector<std::string>;

int Received(const FakeEngineSession& session, const std::string& prefix) {
  return e2e::Count(session.EngineReceived(), prefix);
}

// What the engine received after the last line with this text (or everything when none).
Lines ReceivedAfter(const FakeEngineSession& session, const std::string& text) {
  const Lines all = session.EngineReceived();
  auto last = std::find(all.rbegin(), all.rend(), text);
  return Lines(last == all.rend() ? all.begin() : last.base(), all.end());
}

bool Shown(const Lines& lines, const std::string& prefix) {
  return e2e::Count(lines, prefix) > 0;
}

long long Since(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// The first line that reaches the node limit ends the search: "?", and the engine's move. An
// engine whose way with "?" is not known yet also gets "st 1" as a bound of its own.
TEST(NodeLimit, EndsAtTheLineThatReachesIt) {
  FakeEngineSession session(
      "on go:\n  print 1 10 0 1000 d2d4\n  print 2 12 0 6000 e2e4\n  wait-for ? 3000\n"
      "  print move e2e4\n");
  ASSERT_TRUE(session.Start());
  session.Send("position startpos");
  session.Send("go nodes 5000");
  Lines lines;
  EXPECT_EQ(session.Until("bestmove ", 5s, &lines), "bestmove e2e4");
  EXPECT_FALSE(Shown(lines, "info string"));
  EXPECT_EQ(Received(session, "st 1"), 1);
  EXPECT_EQ(Received(session, "?"), 1);
  session.Quit();
}

// nps=1: the engine counts its own time in nodes ("nps 5000", "st 1") and ends the search by
// itself; only "new" ends an "nps", so the next search without one starts a new game.
TEST(NodeLimit, AnEngineWithNpsKeepsItItself) {
  FakeEngineSession session("on go #1: print move e2e4\non e7e5: print move g1f3\n",
                            "nps=1 setboard=1 done=1");
  ASSERT_TRUE(session.Start());
  session.Send("position startpos");
  session.Send("go nodes 5000");
  EXPECT_EQ(session.Until("bestmove ", 5s), "bestmove e2e4");
  EXPECT_EQ(ReceivedAfter(session, "new"),
            (Lines{"post", "hard", "level 0 1440 0", "black", "nps 5000", "st 1", "white", "go"}));
  EXPECT_EQ(Received(session, "?"), 0);
  session.Send("position startpos moves e2e4 e7e5");
  session.Send("go wtime 60000 btime 60000");
  EXPECT_EQ(session.Until("bestmove ", 5s), "bestmove g1f3");
  EXPECT_EQ(Received(session, "new"), 3);  // start-up and two games
  session.Quit();
}

// No node counts at all: the limit is kept as a time (100 ms at least), and the GUI is told so.
TEST(NodeLimit, WithoutNodeCountsItIsATime) {
  FakeEngineSession session("on go:\n  wait-for ? 3000\n  print move e2e4\n");
  ASSERT_TRUE(session.Start());
  session.Send("position startpos");
  session.Send("go nodes 50000");
  Lines lines;
  EXPECT_EQ(session.Until("bestmove ", 5s, &lines), "bestmove e2e4");
  EXPECT_TRUE(Shown(lines, "info string the engine shows no node counts"));
  const fake::Record record = fake::ReadRecord(session.dir.File("engine.record"));
  const fake::Received* go = record.Find("go");
  const fake::Received* now = record.Find("?");
  ASSERT_TRUE(go != nullptr && now != nullptr);
  EXPECT_GE(now->rel - go->rel, 90);
  session.Quit();
}

// An engine that has refused "?" cannot be stopped at the count: its own clock is the time cap,
// and the GUI is told the limit is approximate.
TEST(NodeLimit, AnEngineThatRefusesTheQuestionMarkGetsATimeCap) {
  FakeEngineSession session(
      "on ?: print Error (unknown command): ?\n"
      "on go #1:\n  sleep 400\n  print move e2e4\n"
      "on go #2: print move d2d4\n");
  ASSERT_TRUE(session.Start());
  session.Send("position startpos");
  session.Send("go movetime 300");
  EXPECT_TRUE(session.Until("bestmove ", 5s).has_value());
  // The refused "?" and the late move of the first search.
  ASSERT_TRUE(session.Until("nothing", 600ms) == std::nullopt);
  session.Send("position startpos");
  session.Send("go nodes 20000");
  Lines lines;
  EXPECT_EQ(session.Until("bestmove ", 5s, &lines), "bestmove d2d4");
  EXPECT_TRUE(Shown(lines, "info string the engine does not stop on \"?\": the node limit is kept "
                           "as a time limit of 100 ms"));
  const Lines second = ReceivedAfter(session, "new");
  ASSERT_GE(second.size(), 5u);
  EXPECT_EQ(Lines(second.end() - 5, second.end()),
            (Lines{"black", "time 10", "otim 10", "white", "go"}));
  EXPECT_EQ(e2e::Count(second, "level 0 0:01 0"), 1);
  EXPECT_EQ(Received(session, "?"), 1);
  session.Quit();
}

// "go mate 2" with the MateScore rule: "sd 5", and the line that shows the mate ends the
// search. Without the rule it runs until "stop", as an analysis.
TEST(MateLimit, EndsAtTheMateOrWaitsForStop) {
  FakeEngineSession session(
      "on go:\n  print 1 900 0 10 a2a7\n  print 3 100002 0 100 a2a7 h8g8 b1b8\n"
      "  wait-for ? 3000\n  print move a2a7\n"
      "on analyze: print 3 100002 0 100 a2a7 h8g8 b1b8\n",
      "setboard=1 done=1", "MateScore = 100000+moves\n");
  ASSERT_TRUE(session.Start());
  session.Send("position fen 7k/8/8/8/8/8/R7/1R4K1 w - - 0 1");
  session.Send("go mate 2");
  Lines lines;
  EXPECT_EQ(session.Until("bestmove ", 5s, &lines), "bestmove a2a7 ponder h8g8");
  EXPECT_TRUE(Shown(lines, "info depth 3 score mate 2"));
  EXPECT_EQ(Received(session, "sd 5"), 1);
  EXPECT_EQ(Received(session, "?"), 1);
  session.Quit();

  FakeEngineSession unread("on analyze: print 3 100002 0 100 a2a7 h8g8 b1b8\n");
  ASSERT_TRUE(unread.Start());
  unread.Send("position fen 7k/8/8/8/8/8/R7/1R4K1 w - - 0 1");
  unread.Send("go mate 2");
  const Lines meanwhile = unread.LinesWithin(600ms);
  EXPECT_EQ(e2e::Count(meanwhile, "bestmove"), 0);
  EXPECT_TRUE(Shown(meanwhile, "info depth 3 score cp 100002"));
  EXPECT_EQ(Received(unread, "analyze"), 1);
  unread.Send("stop");
  EXPECT_EQ(unread.Until("bestmove ", 2s), "bestmove a2a7");
  unread.Quit();
}

// exclude=1: the root moves go to the engine in force mode before the search, and "include all"
// after its answer.
TEST(Searchmoves, AnEngineWithExcludeIsTold) {
  FakeEngineSession session("on go: print move c7c5\n", "exclude=1 setboard=1 done=1");
  ASSERT_TRUE(session.Start());
  session.Send("position startpos moves e2e4");
  session.Send("go searchmoves d7d5 c7c5 h7h4 wtime 60000 btime 60000");
  Lines lines;
  EXPECT_EQ(session.Until("bestmove ", 5s, &lines), "bestmove c7c5");
  EXPECT_FALSE(Shown(lines, "info string"));
  session.LinesWithin(300ms);
  EXPECT_EQ(ReceivedAfter(session, "new"),
            (Lines{"post", "hard", "level 0 1 0", "force", "e2e4", "exclude all", "include d7d5",
                   "include c7c5", "time 6000", "otim 6000", "black", "go", "include all"}));
  session.Quit();
}

// searchmoves naming no legal move: an ordinary search, told nothing.
TEST(Searchmoves, NoneLegalIsAnOrdinarySearch) {
  FakeEngineSession session("on e2e4: print move c7c5\n", "exclude=1 setboard=1 done=1");
  ASSERT_TRUE(session.Start());
  session.Send("position startpos moves e2e4");
  session.Send("go searchmoves e2e4 a1a1 zz wtime 60000 btime 60000");
  Lines lines;
  EXPECT_EQ(session.Until("bestmove ", 5s, &lines), "bestmove c7c5");
  EXPECT_EQ(Received(session, "exclude"), 0);
  EXPECT_FALSE(Shown(lines, "info string"));
  session.Quit();
}

// "Error (unknown command): analyze": the analysis goes on as a search of a day that "stop"
// ends with "?", showing the engine's thinking; the next one is a search from the start.
TEST(Refusals, AnAnalysisRefusedRunsAsASearch) {
  FakeEngineSession session(
      "on analyze: print Error (unknown command): analyze\n"
      "on go:\n  print 4 20 10 500 d2d4 d7d5\n  wait-for ? 5000\n  print move d2d4\n");
  ASSERT_TRUE(session.Start());
  session.Send("position startpos");
  session.Send("go infinite");
  Lines lines = session.LinesWithin(600ms);
  EXPECT_EQ(e2e::Count(lines, "bestmove"), 0);
  EXPECT_TRUE(Shown(lines, "info depth 4 score cp 20 time 100 nodes 500"));
  EXPECT_EQ(ReceivedAfter(session, "analyze"),
            (Lines{"time 864000", "otim 864000", "st 86400", "white", "go"}));
  session.Send("stop");
  EXPECT_EQ(session.Until("bestmove ", 2s), "bestmove d2d4 ponder d7d5");
  session.Send("position startpos");
  session.Send("go infinite");
  session.LinesWithin(300ms);
  EXPECT_EQ(Received(session, "analyze"), 1);
  session.Send("stop");
  EXPECT_EQ(session.Until("bestmove ", 2s), "bestmove d2d4 ponder d7d5");
  session.Quit();
}

// "Error (unknown command): st 2": never sent again; the move time reaches the engine as its
// clock. Phalanx's "Illegal move: sd 3": the depth is kept from the engine's lines.
TEST(Refusals, StAndSdAreNotSentAgain) {
  FakeEngineSession session(
      "on st: print Error (unknown command): st $1\n"
      "on sd: print Illegal move: sd $1\n"
      "on go: print move e2e4\n"
      "on e7e5: print move g1f3\n"
      "on b8c6:\n  print 2 10 0 50 f1c4\n  print 5 20 0 500 f1b5\n  wait-for ? 3000\n"
      "  print move f1b5\n"
      "on g8f6:\n  print 5 20 0 500 e1g1\n  wait-for ? 3000\n  print move e1g1\n");
  ASSERT_TRUE(session.Start());
  session.Send("position startpos");
  session.Send("go movetime 2000");
  EXPECT_EQ(session.Until("bestmove ", 5s), "bestmove e2e4");
  session.LinesWithin(200ms);
  session.Send("position startpos moves e2e4 e7e5");
  session.Send("go movetime 2000");
  EXPECT_EQ(session.Until("bestmove ", 5s), "bestmove g1f3");
  EXPECT_EQ(Received(session, "st"), 1);
  const Lines second = ReceivedAfter(session, "st 2");
  ASSERT_GE(second.size(), 3u);
  EXPECT_EQ(Lines(second.end() - 3, second.end()), (Lines{"time 200", "otim 200", "e7e5"}));
  session.Send("position startpos moves e2e4 e7e5 g1f3 b8c6");
  session.Send("go depth 3");
  EXPECT_EQ(session.Until("bestmove ", 5s), "bestmove f1b5");
  session.LinesWithin(200ms);
  session.Send("position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 g8f6");
  session.Send("go depth 3");
  EXPECT_EQ(session.Until("bestmove ", 5s), "bestmove e1g1");
  EXPECT_EQ(Received(session, "sd"), 1);
  EXPECT_EQ(Received(session, "?"), 2);
  session.Quit();
}

// UCI's order: a result the engine prints during "go ponder" waits for the GUI's "stop".
TEST(UciOrder, AResultDuringPonderWaitsForStop) {
  FakeEngineSession session("on go:\n  print move e2e4\n  sleep 300\n  print 0-1 {White resigns}\n");
  ASSERT_TRUE(session.Start());
  session.Send("position startpos");
  session.Send("go wtime 60000 btime 60000");
  EXPECT_EQ(session.Until("bestmove ", 5s), "bestmove e2e4");
  session.Send("position startpos moves e2e4 e7e5");
  session.Send("go ponder wtime 60000 btime 60000");
  const Lines meanwhile = session.LinesWithin(700ms);
  EXPECT_TRUE(Shown(meanwhile, "info string 0-1 {White resigns}"));
  EXPECT_EQ(e2e::Count(meanwhile, "bestmove"), 0);
  session.Send("stop");
  EXPECT_TRUE(session.Until("bestmove ", 2s).has_value());
  session.Quit();
}

// An engine that moves during "go infinite" without an analysis: its move is held until "stop",
// then given at once.
TEST(UciOrder, AMoveDuringAnInfiniteSearchIsHeldForStop) {
  FakeEngineSession session("on go:\n  print 1 10 0 5 e2e4 e7e5\n  print move e2e4\n",
                            "setboard=1 done=1", "Analyze = false\n");
  ASSERT_TRUE(session.Start());
  session.Send("position startpos");
  session.Send("go infinite");
  EXPECT_EQ(e2e::Count(session.LinesWithin(600ms), "bestmove"), 0);
  const Clock::time_point stop = Clock::now();
  session.Send("stop");
  EXPECT_EQ(session.Until("bestmove ", 2s), "bestmove e2e4 ponder e7e5");
  EXPECT_LT(Since(stop), 120);
  EXPECT_EQ(Received(session, "?"), 0);
  session.Quit();
}

// A rejected move during an analysis: nothing before "stop".
TEST(UciOrder, ARejectionDuringAnAnalysisWaitsForStop) {
  FakeEngineSession session("on analyze: print Illegal move: e2e4\n");
  ASSERT_TRUE(session.Start());
  session.Send("position startpos moves e2e4");
  session.Send("go infinite");
  EXPECT_EQ(e2e::Count(session.LinesWithin(500ms), "bestmove"), 0);
  session.Send("stop");
  EXPECT_TRUE(session.Until("bestmove ", 2s).has_value());
  session.Quit();
}

// The thinking and the late move of a search the adapter answered (the engine, without ping,
// read nothing meanwhile) never reach the GUI as the next search's.
TEST(LeftSearch, ItsLinesAreNotTheNextSearchs) {
  FakeEngineSession session(
      "on go #1:\n  print 1 10 0 5 a2a3\n  busy 400\n  print 2 20 0 50 a2a3 e7e5\n"
      "  print move a2a3\n"
      "on go #2:\n  print 3 30 0 70 d2d4\n  print move d2d4\n");
  ASSERT_TRUE(session.Start());
  session.Send("position startpos");
  session.Send("go wtime 60000 btime 60000");
  EXPECT_TRUE(session.Until("info depth 1 score cp 10", 3s).has_value());
  session.Send("stop");
  EXPECT_EQ(session.Until("bestmove ", 2s), "bestmove a2a3");
  session.Send("position startpos");
  session.Send("go wtime 60000 btime 60000");
  Lines lines;
  EXPECT_EQ(session.Until("bestmove ", 5s, &lines), "bestmove d2d4");
  EXPECT_FALSE(Shown(lines, "info depth 2 score cp 20"));
  EXPECT_TRUE(Shown(lines, "info depth 3 score cp 30"));
  EXPECT_NE(session.Log().find("S- late move, not reported"), std::string::npos);
  session.Quit();
}

// An engine pondering on its own may print a move for the game it ponders on when the next
// search's commands arrive (Phalanx): with ping, "force" and "ping N" come first, and what it
// prints before "pong N" is dropped.
TEST(LeftSearch, APonderingEnginesMoveBeforeThePongIsDropped) {
  FakeEngineSession session(
      "on go #1: print move e2e4\non force: print move d7d5\non ping: print pong $1\n"
      "on go #2: print move g1f3\n",
      "ping=1 setboard=1 done=1");
  ASSERT_TRUE(session.Start());
  session.Send("position startpos");
  session.Send("go wtime 60000 btime 60000");
  EXPECT_EQ(session.Until("bestmove ", 5s), "bestmove e2e4");
  session.Send("position startpos moves e2e4 e7e5");
  session.Send("go wtime 59000 btime 60000");
  EXPECT_EQ(session.Until("bestmove ", 5s), "bestmove g1f3");
  const Lines all = session.EngineReceived();
  const auto first = std::find(all.begin(), all.end(), "go");
  ASSERT_NE(first, all.end());
  EXPECT_EQ(Lines(first + 1, all.end()),
            (Lines{"force", "ping 1", "e7e5", "time 5900", "otim 6000", "white", "go"}));
  EXPECT_EQ(e2e::Count(session.LinesWithin(300ms), "bestmove"), 0);
  session.Quit();
}

// With a Delay the search's commands take a while: a "stop" before they have all gone drops
// the rest, so the engine never begins a search nobody waits for, and is answered at once.
TEST(LeftSearch, AStopBeforeADelayedSearchReachesTheEngineDropsIt) {
  FakeEngineSession session("on go: print move e2e4\n", "setboard=1 done=1", "Delay = 100\n");
  ASSERT_TRUE(session.Start());
  session.LinesWithin(500ms);
  session.Send("position startpos");
  session.Send("go wtime 60000 btime 60000");
  std::this_thread::sleep_for(150ms);
  const Clock::time_point stop = Clock::now();
  session.Send("stop");
  Lines lines;
  EXPECT_EQ(session.Until("bestmove ", 2s, &lines), "bestmove b1a3");
  EXPECT_LT(Since(stop), 150);
  EXPECT_TRUE(Shown(lines, "info string Kolvex answers for the engine: stopped before the search "
                           "reached it (1 this session)"));
  session.LinesWithin(1500ms);
  EXPECT_EQ(Received(session, "go"), 0);
  EXPECT_NE(session.Log().find("S- not sent: "), std::string::npos);
  session.Send("position startpos");
  session.Send("go wtime 60000 btime 60000");
  EXPECT_EQ(session.Until("bestmove ", 5s), "bestmove e2e4");
  session.Quit();
}

// The same when the move time runs out before the search's commands have all gone.
TEST(LeftSearch, AMoveTimeThatEndsBeforeADelayedSearchReachesTheEngineDropsIt) {
  FakeEngineSession session("on go: print move e2e4\n", "setboard=1 done=1", "Delay = 100\n");
  ASSERT_TRUE(session.Start());
  session.LinesWithin(500ms);
  session.Send("position startpos");
  const Clock::time_point go = Clock::now();
  session.Send("go movetime 300");
  Lines lines;
  EXPECT_EQ(session.Until("bestmove ", 2s, &lines), "bestmove b1a3");
  EXPECT_LT(Since(go), 300);
  EXPECT_TRUE(Shown(lines, "info string Kolvex answers for the engine: its move time ran out"));
  session.LinesWithin(1500ms);
  EXPECT_EQ(Received(session, "go"), 0);
  session.Send("position startpos");
  session.Send("go wtime 60000 btime 60000");
  EXPECT_EQ(session.Until("bestmove ", 5s), "bestmove e2e4");
  session.Quit();
}

// An engine deaf to "?" while it thinks, still deep in a search the adapter answered for it when
// the next one must go: it is started again (and the GUI told), and the new one answers.
TEST(Restart, AnEngineThatWillNotStopIsStartedAgain) {
  FakeEngineSession session("on st:\n  busy 4000\n  print move a2a3\non go: print move e2e4\n",
                            "setboard=1 done=1", "Analyze = false\n");
  ASSERT_TRUE(session.Start());
  session.Send("position startpos");
  session.Send("go infinite");
  session.LinesWithin(200ms);
  session.Send("stop");
  EXPECT_EQ(session.Until("bestmove ", 2s), "bestmove b1a3");
  session.LinesWithin(700ms);  // "?" has had its time
  session.Send("position startpos moves b1a3 e7e5");
  session.Send("go wtime 60000 btime 60000");
  Lines lines;
  EXPECT_EQ(session.Until("bestmove ", 8s, &lines), "bestmove e2e4");
  EXPECT_TRUE(Shown(lines, "info string Kolvex restarts the engine: it has not answered"));
  const std::string record = e2e::ReadTextFile(session.dir.File("engine.record"));
  EXPECT_EQ(e2e::Count(e2e::SplitLines(record), "start "), 2);
  EXPECT_NE(session.Log().find("S- restarting the engine"), std::string::npos);
  session.Quit();
}

// The same when the next search went to the engine before it was seen not to stop: once "?"
// has had its time, the engine is started again with that search.
TEST(Restart, ASearchWaitingBehindAnEngineThatWillNotStop) {
  FakeEngineSession session("on st:\n  busy 4000\n  print move a2a3\non go: print move e2e4\n",
                            "setboard=1 done=1", "Analyze = false\n");
  ASSERT_TRUE(session.Start());
  session.Send("position startpos");
  session.Send("go infinite");
  session.LinesWithin(200ms);
  session.Send("stop");
  EXPECT_EQ(session.Until("bestmove ", 2s), "bestmove b1a3");
  session.Send("position startpos moves b1a3 e7e5");
  const Clock::time_point go = Clock::now();
  session.Send("go wtime 60000 btime 60000");
  Lines lines;
  EXPECT_EQ(session.Until("bestmove ", 8s, &lines), "bestmove e2e4");
  EXPECT_TRUE(Shown(lines, "info string Kolvex restarts the engine"));
  EXPECT_LT(Since(go), 3500);  // well before the deaf engine would have read the search
  session.Quit();
}

// A position the GUI gave with a move that is not legal is answered at once whatever its limits,
// even when the engine is due to be started again: such a search waits for no engine. The next
// search of a legal position starts it again.
TEST(Restart, ARefusedPositionWaitsForNoRestart) {
  FakeEngineSession session("on st:\n  busy 4000\n  print move a2a3\non go: print move e2e4\n",
                            "setboard=1 done=1", "Analyze = false\n");
  ASSERT_TRUE(session.Start());
  session.Send("position startpos");
  session.Send("go infinite");
  session.LinesWithin(200ms);
  session.Send("stop");
  EXPECT_EQ(session.Until("bestmove ", 2s), "bestmove b1a3");
  session.LinesWithin(700ms);  // "?" has had its time
  session.Send("position startpos moves b1a3 b1a3");
  const Clock::time_point go = Clock::now();
  session.Send("go movetime 2500 nodes 5000 searchmoves e7e5");
  Lines lines;
  EXPECT_EQ(session.Until("bestmove ", 4s, &lines), "bestmove 0000");
  EXPECT_LT(Since(go), 1200);  // the limit is 2500 ms, a restart takes longer still
  EXPECT_FALSE(Shown(lines, "info string Kolvex restarts"));
  session.Send("position startpos moves b1a3 e7e5");
  session.Send("go wtime 60000 btime 60000");
  EXPECT_EQ(session.Until("bestmove ", 8s, &lines), "bestmove e2e4");
  EXPECT_TRUE(Shown(lines, "info string Kolvex restarts the engine"));
  session.Quit();
}

// Limits of no time, below none, past 64 bits, and several at once: answered soon, by the engine
// when it moves on "?", never hanging.
TEST(BadLimits, AnsweredAtOnce) {
  FakeEngineSession session(
      "on go:\n  print 1 10 0 20000 g1f3\n  wait-for ? 3000\n  print move g1f3\n");
  ASSERT_TRUE(session.Start());
  for (const char* go :
       {"go movetime 0", "go nodes 0", "go mate 0", "go movetime -100", "go nodes -5",
        "go mate -1", "go movetime 99999999999999999999", "go nodes 99999999999999999999",
        "go mate 99999999999999999999", "go movetime 300 nodes 10000 depth 6"}) {
    session.Send("position startpos");
    const Clock::time_point go_at = Clock::now();
    session.Send(go);
    EXPECT_EQ(session.Until("bestmove ", 3s), "bestmove g1f3") << go;
    EXPECT_LT(Since(go_at), 600) << go;
  }
  session.Quit();
}

}  // namespace
