// Every "go" answered once, in time, with a legal move, whatever the scripted engine does: move
// times below a second, stray "Illegal move" lines, late moves, engine commands during a search,
// positions without a move, the engine's results and long games. The session's ledger checks
// one legal "bestmove" per "go" on top of what each test asserts.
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

bool Received(const FakeEngineSession& session, const std::string& line) {
  return e2e::Contains(session.EngineReceived(), line);
}

int CountReceived(const FakeEngineSession& session, const std::string& prefix) {
  return e2e::Count(session.EngineReceived(), prefix);
}

// A move time below a second: "?" inside the move time, early enough for the engine's move to
// make it (here it moves only on "?", or after 5 s): 600 ms give "?" at 460 ms after "go" as
// the engine sees it. Until it has moved on "?" the engine gets "st 1", a bound it keeps itself;
// after that, no "st" at all.
TEST(MoveTime, BelowASecondTheEngineIsToldToMove) {
  FakeEngineSession session("on go:\n  wait-for ? 5000\n  print move e2e4\n"
                            "on e7e5:\n  wait-for ? 5000\n  print move g1f3\n");
  ASSERT_TRUE(session.Start());
  session.Send("position startpos");
  session.Send("go movetime 600");
  EXPECT_EQ(session.Until("bestmove ", 6s), "bestmove e2e4");
  EXPECT_EQ(CountReceived(session, "st 1"), 1);
  EXPECT_EQ(CountReceived(session, "?"), 1);
  const fake::Record record = fake::ReadRecord(session.dir.File("engine.record"));
  const fake::Received* go = record.Find("go");
  const fake::Received* now = record.Find("?");
  ASSERT_TRUE(go != nullptr && now != nullptr);
  EXPECT_GE(now->rel - go->rel, 380);
  EXPECT_LT(now->rel - go->rel, 600);

  session.Send("position startpos moves e2e4 e7e5");
  session.Send("go movetime 600");
  EXPECT_EQ(session.Until("bestmove ", 6s), "bestmove g1f3");
  EXPECT_EQ(CountReceived(session, "st"), 1);
  EXPECT_EQ(CountReceived(session, "?"), 2);
  session.Quit();
}

// A new game's level comes from its own clock, not less the last game's 30 s increment.
TEST(MoveTime, NewGameLevelFromItsOwnClock) {
  FakeEngineSession session("on go: print move e2e4\n");
  ASSERT_TRUE(session.Start());
  session.Send("position startpos");
  session.Send("go wtime 60000 btime 60000 winc 30000 binc 30000");
  EXPECT_EQ(session.Until("bestmove ", 5s), "bestmove e2e4");
  session.Send("position startpos");
  session.Send("go wtime 20000 btime 20000");
  EXPECT_EQ(session.Until("bestmove ", 5s), "bestmove e2e4");
  EXPECT_TRUE(Received(session, "level 0 1 30"));
  EXPECT_TRUE(Received(session, "level 0 0:20 0"));
  session.Quit();
}

// Phalanx answers "sd N" with "Illegal move: sd N": the search goes on and the engine's move
// answers it. A rejection of the move itself is answered at once.
TEST(IllegalMoveLines, OnlyARejectedMoveEndsTheSearch) {
  FakeEngineSession session(
      "on sd: print Illegal move: sd $1\n"
      "on e2e4:\n  sleep 300\n  print move c7c5\n"
      "on d2d4: print Illegal move: d2d4\n");
  ASSERT_TRUE(session.Start());
  session.Send("position startpos moves e2e4");
  session.Send("go depth 5");
  EXPECT_EQ(session.Until("bestmove ", 5s), "bestmove c7c5");
  EXPECT_TRUE(Received(session, "sd 5"));
  session.Send("position startpos moves d2d4");
  session.Send("go depth 5");
  std::optional<std::string> answer = session.Until("bestmove ", 5s);
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(e2e::Count(session.LinesWithin(500ms), "bestmove"), 0);
  session.Quit();
}

// An engine without ping that reads nothing while it thinks: after "stop" and the adapter's own
// answer its late move arrives while the GUI waits for the next search, and must not answer it.
// (Deaf for longer than "?" may take, it would be started again: Restart tests.)
TEST(LateMove, AnAbandonedSearchsMoveDoesNotAnswerTheNext) {
  FakeEngineSession session(
      "on go #1:\n  busy 400\n  print move e2e4\non go #2: print move d2d4\n");
  ASSERT_TRUE(session.Start());
  session.Send("position startpos");
  session.Send("go wtime 60000 btime 60000");
  session.Send("isready");  // answered once the "go" is read
  ASSERT_TRUE(session.Until("readyok", 5s));
  session.Send("stop");
  ASSERT_EQ(session.Until("bestmove ", 8s), "bestmove b1a3");
  session.Send("position startpos moves b1a3 e7e5");
  session.Send("go wtime 59000 btime 60000");
  EXPECT_EQ(session.Until("bestmove ", 10s), "bestmove d2d4");
  EXPECT_NE(session.Log().find("S> move e2e4"), std::string::npos);
  session.Quit();
}

// An engine option set while the engine thinks: its variation and move are still read on the
// position it searches, and the next search sends the whole game again.
TEST(EngineCommandDuringASearch, TheSearchKeepsItsPosition) {
  FakeEngineSession session(
      "on e2e4 #1:\n  print 5 10 50 1000 d7d6 d2d4\n  sleep 1500\n  print move d7d6\n"
      "on go: print move c7c5\n",
      "setboard=1 done=1", "[EXTRAS]\nClear Hash = clear|button\n");
  ASSERT_TRUE(session.Start());
  session.Send("position startpos moves e2e4");
  session.Send("go wtime 60000 btime 60000");
  ASSERT_TRUE(session.Until("info depth 5", 5s));
  session.Send("setoption name Clear Hash");
  std::vector<std::string> lines;
  EXPECT_EQ(session.Until("bestmove ", 5s, &lines), "bestmove d7d6 ponder d2d4");
  EXPECT_FALSE(e2e::Contains(lines, "move d7d6"));
  session.Send("position startpos moves e2e4 d7d6 d2d4 g8f6 b1c3");
  session.Send("go wtime 60000 btime 60000");
  EXPECT_EQ(session.Until("bestmove ", 5s), "bestmove c7c5");
  EXPECT_EQ(CountReceived(session, "new"), 3);  // start-up and two games
  session.Quit();
}

// Mate or stalemate on the board: "bestmove 0000" at once, and the engine, which would say
// nothing, is not asked.
TEST(NoLegalMove, AnsweredWithoutTheEngine) {
  FakeEngineSession session("on go: print move e2e4\n");
  ASSERT_TRUE(session.Start());
  for (const char* position :
       {"position fen k7/8/1Q6/8/8/8/8/7K b - -", "position startpos moves f2f3 e7e5 g2g4 d8h4"}) {
    session.Send(position);
    session.Send("go wtime 60000 btime 60000");
    EXPECT_EQ(session.Until("bestmove ", 5s), "bestmove 0000") << position;
  }
  session.Send("go infinite");
  EXPECT_EQ(e2e::Count(session.LinesWithin(500ms), "bestmove"), 0);
  session.Send("stop");
  EXPECT_EQ(session.Until("bestmove ", 5s), "bestmove 0000");
  session.Quit();
  // Nothing after the start-up's "new": no game, no position, no search.
  for (const char* command : {"new", "setboard", "force", "go", "analyze"})
    EXPECT_EQ(CountReceived(session, command), std::string(command) == "new" ? 1 : 0) << command;
}

// A move the engine prints while the GUI analyses a position with no legal move (here the
// engine's own move after its answer) is from a game the GUI has left: "stop" still gets
// "bestmove 0000", and nothing before it.
TEST(NoLegalMove, AnEngineMoveNobodyAskedForIsNoAnswer) {
  FakeEngineSession session("on go:\n  print move e2e4\n  sleep 600\n  print move e7e5\n");
  ASSERT_TRUE(session.Start());
  session.Send("position startpos");
  session.Send("go wtime 60000 btime 60000");
  EXPECT_EQ(session.Until("bestmove ", 5s), "bestmove e2e4");
  session.Send("position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
  session.Send("go infinite");
  EXPECT_EQ(e2e::Count(session.LinesWithin(1500ms), "bestmove"), 0);
  EXPECT_NE(session.Log().find("move nobody asked for, not reported"), std::string::npos);
  session.Send("stop");
  EXPECT_EQ(session.Until("bestmove ", 5s), "bestmove 0000");
  session.Quit();
}

// "go" and "ponderhit" before any "position" search the standard start position.
TEST(BeforeAnyPosition, TheGameIsTheStartPosition) {
  FakeEngineSession session("on go: print move e2e4\n");
  ASSERT_TRUE(session.Start());
  session.Send("go wtime 60000 btime 60000");
  EXPECT_EQ(session.Until("bestmove ", 5s), "bestmove e2e4");
  EXPECT_EQ(CountReceived(session, "setboard"), 0);
  session.Quit();

  FakeEngineSession pondering("on go: print move g1f3\n");
  ASSERT_TRUE(pondering.Start());
  pondering.Send("go ponder wtime 60000 btime 60000");
  pondering.Send("ponderhit");
  EXPECT_EQ(pondering.Until("bestmove ", 5s), "bestmove g1f3");
  EXPECT_EQ(CountReceived(pondering, "setboard"), 0);
  pondering.Quit();
}

// After the engine's mate the GUI analyses the game a ply back: a new engine game and a real
// analysis, answered on "stop"; the engine's own result is not sent back to it.
TEST(AfterTheEnginesResult, AnalysingAFinishedGame) {
  FakeEngineSession session(
      "on go:\n  print move d8h4\n  print 0-1 {Black mates}\n"
      "on analyze: print 3 500 10 900 d8h4\n");
  ASSERT_TRUE(session.Start());
  session.Send("position startpos moves f2f3 e7e5 g2g4");
  session.Send("go wtime 60000 btime 60000");
  EXPECT_EQ(session.Until("bestmove ", 5s), "bestmove d8h4");
  EXPECT_TRUE(session.Until("info string 0-1", 5s).has_value());  // the result, then the GUI
  session.Send("position startpos moves f2f3 e7e5 g2g4");
  session.Send("go infinite");
  EXPECT_TRUE(session.Until("info depth 3 score cp 500", 5s).has_value());
  session.Send("stop");
  EXPECT_EQ(session.Until("bestmove ", 5s), "bestmove d8h4");
  EXPECT_EQ(CountReceived(session, "new"), 3);  // start-up, the game, the analysis
  EXPECT_EQ(CountReceived(session, "result"), 0);
  session.Quit();
}

// A draw claim the GUI does not adjudicate: each next search starts a new engine game; a claim
// instead of a move is answered by the adapter with a legal move of its own.
TEST(AfterTheEnginesResult, PlayingOnAfterDrawClaims) {
  FakeEngineSession session(
      "on go #1:\n  print move e2e4\n  print 1/2-1/2 {Draw by repetition}\n"
      "on go #2: print 1/2-1/2 {Draw by repetition}\n"
      "on go #3: print move f1c4\n");
  ASSERT_TRUE(session.Start());
  session.Send("position startpos");
  session.Send("go wtime 60000 btime 60000");
  EXPECT_EQ(session.Until("bestmove ", 5s), "bestmove e2e4");
  // The claim comes right after the move; a GUI quick enough to start its next search first has
  // that search answered by the claim, and the script's searches would shift by one.
  EXPECT_TRUE(session.Until("info string 1/2-1/2", 5s).has_value());
  session.Send("position startpos moves e2e4 e7e5");
  session.Send("go wtime 59000 btime 59000");
  EXPECT_EQ(session.Until("bestmove ", 5s), "bestmove b1a3");
  session.Send("position startpos moves e2e4 e7e5 b1a3 b8c6");
  session.Send("go wtime 58000 btime 58000");
  EXPECT_EQ(session.Until("bestmove ", 5s), "bestmove f1c4");
  EXPECT_EQ(CountReceived(session, "new"), 4);  // start-up and three games
  session.Quit();
}

// Past ply 1024 the engine is told the whole game, and its move is read on the real position.
TEST(LongGame, EveryPlyReachesTheEngine) {
  FakeEngineSession session("on go: print move f3e5\n");
  ASSERT_TRUE(session.Start());
  std::string position = "position startpos moves";
  for (int i = 0; i < 256; ++i) position += " g1f3 g8f6 f3g1 f6g8";
  position += " g1f3 g8f6";
  session.Send(position);
  session.Send("go wtime 60000 btime 60000");
  EXPECT_EQ(session.Until("bestmove ", 10s), "bestmove f3e5");
  EXPECT_EQ(CountReceived(session, "g1f3") + CountReceived(session, "f3g1") +
                CountReceived(session, "g8f6") + CountReceived(session, "f6g8"),
            1026);
  session.Quit();
}

}  // namespace
