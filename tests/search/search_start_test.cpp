#include "search/search_start.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "config/settings.h"
#include "search/best_move.h"
#include "search/position_command.h"
#include "search_test_util.h"

namespace search {
namespace {

using testing_util::Render;
using Lines = std::vector<std::string>;

class SearchStartTest : public testing::Test {
 protected:
  SearchStartTest() : s(testing_util::NewState()) {}

  void Position(const std::string& line) { ReadPositionCommand(line, s->guiGame); }
  Lines Go(const std::string& line) {
    Outputs out;
    PlanStartSearch(line, cfg, *s, out);
    return Render(out);
  }
  // What the engine reader does with the engine's move.
  void EngineMoves(const char* text) {
    chess::Board board = CurrentPosition(s->engineGame);
    const chess::Move move = board.ReadMove(text);
    ASSERT_FALSE(move.IsEmpty()) << text;
    s->engineGame.moves.push_back(move);
    s->searchClock.Stop();
    s->searchState = SearchState::Idle;
    s->searchFinished = true;
  }
  Lines Stop() {
    Outputs out;
    StopStep(*s, TimerSettings{}, 0, true, out);
    return Render(out);
  }

  std::unique_ptr<SearchStateRecord> s;
  SearchSettings cfg;
};

const Lines NewGame{"E:new", "E:post", "P:"};

Lines Cat(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST_F(SearchStartTest, FirstGoFromTheStartPosition) {
  Position("position startpos");
  EXPECT_EQ(Go("go wtime 300000 btime 300000"),
            Cat({NewGame,
                 {"E:level 0 5 0", "E:black", "E:time 30000", "E:otim 30000", "E:white", "E:go"}}));
  EXPECT_EQ(s->searchState, SearchState::Thinking);
  EXPECT_FALSE(s->searchFinished);
  EXPECT_FALSE(s->enginePlaysBlack);
  EXPECT_FALSE(s->engineInForce);
  EXPECT_EQ(s->searchClock.Limit(), 300000u);
}

// Before any "position" the GUI's game is the standard start position, not an empty board.
TEST_F(SearchStartTest, GoBeforeAnyPosition) {
  s = std::make_unique<SearchStateRecord>();
  EXPECT_EQ(Go("go wtime 300000 btime 300000"),
            Cat({NewGame,
                 {"E:level 0 5 0", "E:black", "E:time 30000", "E:otim 30000", "E:white", "E:go"}}));
  s = std::make_unique<SearchStateRecord>();
  EXPECT_EQ(Go("go ponder wtime 300000 btime 300000"), Lines{});
  EXPECT_EQ(Go(TakePonderHitLine(*s)).back(), "E:go");
}

// Mate or stalemate on the board: "bestmove 0000" without a word to the engine; an analysis
// gets it on "stop".
TEST_F(SearchStartTest, NoLegalMoveIsAnsweredWithoutTheEngine) {
  for (const char* position :
       {"position startpos moves f2f3 e7e5 g2g4 d8h4", "position fen k7/8/1Q6/8/8/8/8/7K b - -"}) {
    s = testing_util::NewState();
    Position(position);
    EXPECT_EQ(Go("go wtime 60000 btime 60000"), (Lines{"G:bestmove 0000"})) << position;
    EXPECT_TRUE(s->searchFinished);
    EXPECT_EQ(Go("go depth 5"), (Lines{"G:bestmove 0000"}));
    EXPECT_EQ(Go("go infinite"), Lines{});
    EXPECT_FALSE(s->searchFinished);
    EXPECT_EQ(Stop(), Lines{"G:bestmove 0000"});
    EXPECT_EQ(MoveCount(s->engineGame), 0);
  }
}

TEST_F(SearchStartTest, ComputerOnlyWithARunningEngine) {
  Position("position startpos");
  cfg.computer = true;
  EXPECT_EQ(Go("go")[3], "E:level 0 1440 0");
  ClearGame(s->engineGame);
  cfg.engineRuns = true;
  EXPECT_EQ(Go("go")[3], "E:computer");
}

TEST_F(SearchStartTest, NextMoveOfTheSameGame) {
  Position("position startpos");
  Go("go wtime 300000 btime 300000");
  EngineMoves("e2e4");
  Position("position startpos moves e2e4 e7e5");
  EXPECT_EQ(Go("go wtime 295000 btime 300000"), (Lines{"E:time 29500", "E:otim 30000", "E:e7e5"}));
  EXPECT_EQ(MoveCount(s->engineGame), 2);
}

TEST_F(SearchStartTest, EngineAsBlack) {
  Position("position startpos moves e2e4");
  EXPECT_EQ(Go("go wtime 60000 btime 60000"),
            Cat({NewGame, {"E:level 0 1 0", "E:time 6000", "E:otim 6000", "E:e2e4"}}));
  EXPECT_TRUE(s->enginePlaysBlack);
}

TEST_F(SearchStartTest, SanAndUsermove) {
  struct Case {
    bool san, usermove;
    const char* first;
    const char* second;
  };
  const Case cases[] = {{false, false, "E:e2e4", "E:g8f6"},
                        {true, false, "E:e4", "E:Nf6"},
                        {false, true, "E:usermove e2e4", "E:usermove g8f6"},
                        {true, true, "E:usermove e4", "E:usermove Nf6"}};
  for (const Case& c : cases) {
    s = testing_util::NewState();
    cfg.san = c.san;
    cfg.usermove = c.usermove;
    Position("position startpos moves e2e4 g8f6");
    EXPECT_EQ(
        Go("go"),
        Cat({NewGame,
             {"E:level 0 1440 0", "E:force", c.first, c.second, "E:black", "E:white", "E:go"}}));
  }
}

TEST_F(SearchStartTest, FenStartInEachEditMode) {
  const char* fen = "4k3/8/8/8/4P3/8/8/4K3 b - - 0 1";
  struct Case {
    config::EditMode edit;
    Lines setup;
  };
  const Case cases[] = {
      {config::EditMode::Setboard, {"E:setboard 4k3/8/8/8/4P3/8/8/4K3 b - - 0 1\n"}},
      {config::EditMode::Edit, {"E:new\nforce\na2a3\nedit\n#\nKe1\nPe4\nc\nKe8\nc\n.\n"}},
      {config::EditMode::CbEdit,
       {"E:new\nforce\na2a3\nedit\n#\nKe1\nPe4\nc\nKe8\nc\n-w00\n-w000\n-b00\n-b000\n.\n"}}};
  for (const Case& c : cases) {
    s = testing_util::NewState();
    cfg.edit = c.edit;
    Position(std::string("position fen ") + fen);
    EXPECT_EQ(
        Go("go wtime 10000 btime 20000"),
        Cat({NewGame,
             {"E:force"},
             c.setup,
             {"E:level 0 0:20 0", "E:white", "E:time 2000", "E:otim 1000", "E:black", "E:go"}}));
    EXPECT_TRUE(s->enginePlaysBlack);
  }
}

TEST_F(SearchStartTest, WhiteToMoveFenWithMovesInEditMode) {
  cfg.edit = config::EditMode::Edit;
  Position("position fen 4k3/8/8/8/4P3/8/8/4K3 w - - moves e1e2 e8e7");
  EXPECT_EQ(Go("go wtime 60000 btime 60000"),
            Cat({NewGame,
                 {"E:force", "E:new\nedit\n#\nKe1\nPe4\nc\nKe8\nc\nc\n.\n", "E:force",
                  "E:level 0 1 0", "E:force", "E:e1e2", "E:e8e7", "E:black", "E:time 6000",
                  "E:otim 6000", "E:white", "E:go"}}));
}

TEST_F(SearchStartTest, WhiteToMoveFenWithOneMoveInEditMode) {
  // Without a "force" after the set-up, whose "new" leaves force mode, the engine would start
  // thinking for Black on e1e2 at once.
  cfg.edit = config::EditMode::Edit;
  Position("position fen 4k3/8/8/8/4P3/8/8/4K3 w - - moves e1e2");
  EXPECT_EQ(Go("go"), Cat({NewGame,
                           {"E:force", "E:new\nedit\n#\nKe1\nPe4\nc\nKe8\nc\nc\n.\n", "E:force",
                            "E:level 0 1440 0", "E:e1e2", "E:black", "E:go"}}));
}

TEST_F(SearchStartTest, DepthAndMoveTimeBeforeTheMove) {
  Position("position startpos moves e2e4");
  EXPECT_EQ(Go("go depth 6 movetime 5000"),
            Cat({NewGame, {"E:level 0 1440 0", "E:sd 6", "E:st 5", "E:e2e4"}}));
  EngineMoves("e7e5");
  Position("position startpos moves e2e4 e7e5 g1f3");
  // The limit is lifted once, by the next search.
  EXPECT_EQ(Go("go movetime 1499"), (Lines{"E:sd 99", "E:st 1", "E:g1f3"}));
  EngineMoves("b8c6");
  Position("position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4");
  // A level ends the "st" in force.
  EXPECT_EQ(Go("go"), (Lines{"E:level 0 1440 0", "E:f1c4"}));
}

// "st" in whole seconds that end inside the move time: HoiChess exits on "st 0", Sjeng takes it
// for 72 minutes. Below a second an engine that moves on "?" needs none, one whose way with "?"
// is not known yet gets "st 1" as a bound it keeps itself, and one that ignores "?" a clock
// that fits the move time. The adapter keeps the move time itself ("?" and its answer at the
// deadlines of MoveDeadline, from goAt 0).
TEST_F(SearchStartTest, MoveTimeReachesTheEngineInWholeSecondsOrAsAClock) {
  using T = MoveNowTaken;
  struct Case {
    const char* go;
    T moveNow;
    Lines limits;  // between the new game and the move
    std::int64_t answerAt;
  };
  const Case cases[] = {
      {"go movetime 300", T::Yes, {"E:level 0 1440 0"}, 280},
      {"go movetime 999", T::Yes, {"E:level 0 1440 0"}, 979},
      {"go movetime 300", T::Unknown, {"E:level 0 1440 0", "E:st 1"}, 280},
      {"go movetime 1000", T::Yes, {"E:level 0 1440 0", "E:st 1"}, 980},
      {"go movetime 2999", T::Unknown, {"E:level 0 1440 0", "E:st 2"}, 2979},
      {"go movetime 300", T::No, {"E:level 0 0:01 0", "E:time 30", "E:otim 30"}, 280},
      // An engine that ignores "?" overruns its "st" a little: 1050 ms leave no whole second.
      {"go movetime 1050", T::No, {"E:level 0 0:01 0", "E:time 105", "E:otim 105"}, 1030},
      {"go movetime 1200", T::No, {"E:level 0 1440 0", "E:st 1"}, 1180},
      // The GUI's clock and the move time together: the first limit to run out.
      {"go wtime 500 btime 500 movetime 2000",
       T::Yes,
       {"E:level 0 0:01 0", "E:time 50", "E:otim 50", "E:st 2"},
       480},
  };
  for (const Case& c : cases) {
    s = testing_util::NewState();
    cfg.moveNow = c.moveNow;
    Position("position startpos moves e2e4");
    const int shown = static_cast<int>(c.moveNow);
    EXPECT_EQ(Go(c.go), Cat({NewGame, c.limits, {"E:e2e4"}})) << c.go << " " << shown;
    EXPECT_EQ(s->limits.answerAt, c.answerAt) << c.go << " " << shown;
    EXPECT_EQ(s->limits.moveNowAt >= 0, c.moveNow != T::No) << c.go;
  }
  // Analysis and pondering have no move time to keep.
  s = testing_util::NewState();
  cfg.moveNow = T::Unknown;
  Go("go infinite movetime 300");
  EXPECT_EQ(s->limits.answerAt, -1);
  Go("go ponder movetime 300");
  EXPECT_EQ(s->limits.answerAt, -1);
}

TEST_F(SearchStartTest, PendingLiftSurvivesPonderAndAnalysis) {
  Position("position startpos moves e2e4");
  Go("go depth 6");
  EngineMoves("e7e5");
  Position("position startpos moves e2e4 e7e5 g1f3");
  EXPECT_EQ(Go("go ponder"), Lines{});
  EXPECT_EQ(Go("go infinite").back(), "E:analyze");
  EXPECT_TRUE(s->depthLiftPending);
  Stop();
  Lines next = Go("go");
  EXPECT_EQ(std::count(next.begin(), next.end(), "E:sd 99"), 1);
  EXPECT_FALSE(s->depthLiftPending);
}

TEST_F(SearchStartTest, InfiniteWithAndWithoutAnalyze) {
  Position("position startpos");
  EXPECT_EQ(Go("go infinite"), Cat({NewGame, {"E:analyze"}}));
  EXPECT_EQ(s->searchState, SearchState::Analysing);
  // The engine's clock model must not keep the 2.4 hours.
  EXPECT_EQ(s->searchClock.Elapsed(), 0u);

  // Without an analysis: a search of a day that "stop" ends; for an engine that ignores "?" one
  // it ends by itself; with "st" refused, the longest level.
  struct Case {
    MoveNowTaken moveNow;
    bool moveTimeRefused;
    Lines limits;
  };
  const Case cases[] = {
      {MoveNowTaken::Unknown,
       false,
       {"E:black", "E:time 864000", "E:otim 864000", "E:st 86400", "E:white", "E:go"}},
      {MoveNowTaken::No,
       false,
       {"E:black", "E:time 864000", "E:otim 864000", "E:st 10", "E:white", "E:go"}},
      {MoveNowTaken::Unknown,
       true,
       {"E:level 1 1440 0", "E:black", "E:time 864000", "E:otim 864000", "E:white", "E:go"}},
  };
  for (const Case& c : cases) {
    s = testing_util::NewState();
    cfg.analyze = false;
    cfg.moveNow = c.moveNow;
    cfg.moveTimeRefused = c.moveTimeRefused;
    Position("position startpos");
    EXPECT_EQ(Go("go infinite"), Cat({NewGame, c.limits}))
        << static_cast<int>(c.moveNow) << c.moveTimeRefused;
    EXPECT_EQ(s->searchState, SearchState::Thinking);
    EXPECT_TRUE(s->infiniteSearch);
    EXPECT_EQ(s->limits.answerAt, -1);
  }
}

TEST_F(SearchStartTest, InfiniteAfterTheGuiTookBackTwoMoves) {
  Position("position startpos moves e2e4 e7e5");
  Go("go infinite");
  Stop();
  Position("position startpos moves e2e4 e7e5 g1f3 b8c6");
  Go("go infinite");
  Stop();
  Position("position startpos moves e2e4 e7e5");
  EXPECT_EQ(Go("go infinite"), (Lines{"E:force", "E:undo", "E:undo", "E:analyze"}));
  EXPECT_EQ(MoveCount(s->engineGame), 2);
  cfg.useUndo = false;
  Stop();
  Position("position startpos moves e2e4");
  EXPECT_EQ(Go("go infinite")[0], "E:new");
}

TEST_F(SearchStartTest, AnalysisThenTimedGoWithOneNewMove) {
  Position("position startpos moves e2e4");
  EXPECT_EQ(Go("go infinite"), Cat({NewGame, {"E:force", "E:e2e4", "E:analyze"}}));
  EXPECT_EQ(Stop(), (Lines{"E:exit", "E:xboard", "E:force", "G:bestmove a7a6"}));
  Position("position startpos moves e2e4 e7e5");
  // The engine is still in force mode: the move alone would not start it. The level is sent
  // because the analysis left no time on the search clock.
  EXPECT_EQ(Go("go wtime 60000 btime 60000"),
            (Lines{"E:level 0 1 0", "E:e7e5", "E:black", "E:time 6000", "E:otim 6000", "E:white",
                   "E:go"}));
  EXPECT_FALSE(s->engineInForce);
}

TEST_F(SearchStartTest, PonderThenPonderHit) {
  Position("position startpos moves e2e4 e7e5");
  EXPECT_EQ(Go("go ponder wtime 60000 btime 50000 movestogo 30"), Lines{});
  EXPECT_EQ(s->searchState, SearchState::Idle);
  EXPECT_EQ(s->savedMovesToGo, 30);
  const std::string line = TakePonderHitLine(*s);
  // The ponder clock ran for the opponent (Black, 50 s) a moment only.
  ASSERT_EQ(line.rfind("go movestogo 30 wtime 60000 btime ", 0), 0u) << line;
  const long long rest = std::stoll(line.substr(line.rfind(' ') + 1));
  EXPECT_GT(rest, 49000);
  EXPECT_LE(rest, 50000);
  EXPECT_EQ(s->savedMovesToGo, -1);
  EXPECT_EQ(s->ponderClock.Limit(), 0u);
}

// "ponderhit" ends an outstanding ponder search only: not a normal search, nor a ponder search
// that "stop" has answered.
TEST_F(SearchStartTest, PonderHitAppliesToAnOutstandingPonderSearchOnly) {
  Position("position startpos moves e2e4 e7e5");
  Go("go ponder wtime 60000 btime 50000");
  EXPECT_TRUE(PonderHitApplies(*s));
  s->searchFinished = true;
  EXPECT_FALSE(PonderHitApplies(*s));
  Go("go wtime 60000 btime 50000");
  EXPECT_FALSE(PonderHitApplies(*s));
}

// searchmoves: an engine with the exclude feature gets its root moves in force mode before the
// search; another is told nothing (and the GUI that it was not). Illegal or unreadable words are
// passed over; with none left the search is an ordinary one.
TEST_F(SearchStartTest, Searchmoves) {
  struct Case {
    const char* go;
    bool exclude;
    Lines afterNewGame;
    std::vector<std::string> kept;
  };
  const std::string notTold =
      "G:info string the engine takes no searchmoves: Kolvex answers with a listed move";
  const Case cases[] = {
      {"go searchmoves e7e5 d7d5 wtime 60000 btime 60000",
       false,
       {"E:level 0 1 0", "E:time 6000", "E:otim 6000", "E:e2e4", notTold},
       {"e7e5", "d7d5"}},
      {"go searchmoves e7e5 d7d5 wtime 60000 btime 60000",
       true,
       {"E:level 0 1 0", "E:force", "E:e2e4", "E:exclude all", "E:include e7e5", "E:include d7d5",
        "E:time 6000", "E:otim 6000", "E:black", "E:go"},
       {"e7e5", "d7d5"}},
      {"go searchmoves e2e4 xyzzy e7e5 e7e5 wtime 60000",
       true,
       {"E:level 0 1440 0", "E:force", "E:e2e4", "E:exclude all", "E:include e7e5", "E:otim 6000",
        "E:black", "E:go"},
       {"e7e5"}},
      {"go searchmoves e2e4 a1a1 wtime 60000 btime 60000",
       true,
       {"E:level 0 1 0", "E:time 6000", "E:otim 6000", "E:e2e4"},
       {}},
  };
  for (const Case& c : cases) {
    s = testing_util::NewState();
    cfg.exclude = c.exclude;
    Position("position startpos moves e2e4");
    EXPECT_EQ(Go(c.go), Cat({NewGame, c.afterNewGame})) << c.go;
    std::vector<std::string> kept;
    for (const chess::Move& move : s->limits.searchMoves) {
      char buffer[chess::CoordinateBufferSize];
      kept.emplace_back(chess::MoveToCoordinates(move, buffer));
    }
    EXPECT_EQ(kept, c.kept) << c.go;
    EXPECT_EQ(s->limits.searchMovesTold, c.exclude && !c.kept.empty()) << c.go;
  }
}

// A clock past ten days reaches the engine as ten days: engines keep milliseconds in 32 bits,
// and HoiChess quits on "level 0 2147483647 0".
TEST_F(SearchStartTest, HugeClocksReachTheEngineAsTenDays) {
  Position("position startpos");
  EXPECT_EQ(Go("go wtime 99999999999999999999 btime 99999999999 winc 99999999999999999999"),
            Cat({NewGame,
                 {"E:level 0 14400 864000", "E:black", "E:time 86400000", "E:otim 86400000",
                  "E:white", "E:go"}}));
}

TEST_F(SearchStartTest, ColoursAndTimeOnlyWithTheirFeatures) {
  cfg.colors = false;
  cfg.time = false;
  Position("position startpos");
  EXPECT_EQ(Go("go wtime 300000 btime 300000"), Cat({NewGame, {"E:level 0 5 0", "E:go"}}));
}

TEST_F(SearchStartTest, FailsafeStartsTheGameAgain) {
  cfg.levelExtend = config::LevelExtendMode::Failsafe;
  Position("position startpos moves e2e4");
  Go("go wtime 300000 btime 300000");
  EngineMoves("e7e5");
  Position("position startpos moves e2e4 e7e5 g1f3");
  s->searchClock.Reset();  // the engine's clock now looks far behind
  EXPECT_EQ(Go("go wtime 300000 btime 200000"),
            Cat({NewGame,
                 {"E:level 0 3 0", "E:force", "E:e2e4", "E:e7e5", "E:g1f3", "E:time 20000",
                  "E:otim 30000", "E:black", "E:go"}}));
  EXPECT_EQ(s->levelInForce.base, 3);
}

// Stepping forward in an analysis: after "exit" and "force" the next move goes to an engine in
// force mode, then "analyze".
TEST_F(SearchStartTest, StepForwardInAnAnalysis) {
  Position("position startpos moves e2e4");
  Go("go infinite");
  Stop();
  Position("position startpos moves e2e4 e7e5");
  EXPECT_EQ(Go("go infinite"), (Lines{"E:e7e5", "E:analyze"}));
}

// After the engine's result, resignation or draw claim its game starts afresh at the next search,
// whether the GUI plays on, steps back in an analysis or sets up another position.
TEST_F(SearchStartTest, AfterTheEnginesResultTheNextSearchStartsAfresh) {
  struct Case {
    const char* position;
    const char* go;
    Lines tail;  // after the new game's "new", "post", ponder mode
  };
  const Case cases[] = {
      {"position startpos moves e2e4 e7e5 g1f3 b8c6",
       "go",
       {"E:level 0 1440 0", "E:force", "E:e2e4", "E:e7e5", "E:g1f3", "E:b8c6", "E:black", "E:white",
        "E:go"}},
      {"position startpos moves e2e4", "go infinite", {"E:force", "E:e2e4", "E:analyze"}},
      {"position fen 4k3/8/8/8/8/8/8/R3K3 w - - 0 1",
       "go",
       {"E:force", "E:setboard 4k3/8/8/8/8/8/8/R3K3 w - - 0 1\n", "E:level 0 1440 0", "E:black",
        "E:white", "E:go"}},
  };
  for (const Case& c : cases) {
    s = testing_util::NewState();
    Position("position startpos moves e2e4 e7e5");
    Go("go infinite");
    Stop();
    s->gameEndedByEngine = true;
    Position(c.position);
    EXPECT_EQ(Go(c.go), Cat({NewGame, c.tail})) << c.position;
    EXPECT_FALSE(s->gameEndedByEngine);
  }
}

// An engine command may have reset the engine's game: the next search sends the whole game.
TEST_F(SearchStartTest, UnknownEngineGameStartsANewGame) {
  Position("position startpos moves e2e4");
  Go("go");
  EngineMoves("e7e5");
  s->engineGameUnknown = true;
  Position("position startpos moves e2e4 e7e5 g1f3");
  EXPECT_EQ(
      Go("go"),
      Cat({NewGame,
           {"E:level 0 1440 0", "E:force", "E:e2e4", "E:e7e5", "E:g1f3", "E:black", "E:go"}}));
  EXPECT_FALSE(s->engineGameUnknown);
}

// What an "Illegal move" line may name: the moves of the last search start, and whether one
// came last.
TEST_F(SearchStartTest, RemembersTheMovesItSent) {
  cfg.san = true;
  cfg.usermove = true;
  Position("position startpos moves e2e4 e7e5 g1f3");
  Go("go");
  EXPECT_EQ(s->movesSent, (std::vector<std::string>{"e4", "e5", "Nf3"}));
  EXPECT_FALSE(s->moveSentLast);
  EngineMoves("b8c6");
  Position("position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5");
  Go("go depth 3");
  EXPECT_EQ(s->movesSent, std::vector<std::string>{"Bb5"});
  EXPECT_TRUE(s->moveSentLast);
}

// Every ply of a game longer than 1024 plies reaches the engine, and the game goes on from there.
TEST_F(SearchStartTest, LongGamesAreSentWhole) {
  std::string line = "position startpos moves";
  for (int i = 0; i < 256; ++i) line += " g1f3 g8f6 f3g1 f6g8";
  line += " g1f3 g8f6";
  Position(line);
  const Lines first = Go("go");
  ASSERT_EQ(first.size(), 1034u);
  EXPECT_EQ(Lines(first.begin(), first.begin() + 5),
            Cat({NewGame, {"E:level 0 1440 0", "E:force"}}));
  EXPECT_EQ(first[5], "E:g1f3");
  EXPECT_EQ(first[1030], "E:g8f6");
  EXPECT_EQ(Lines(first.end() - 3, first.end()), (Lines{"E:black", "E:white", "E:go"}));
  EXPECT_EQ(MoveCount(s->engineGame), 1026);
  EngineMoves("f3e5");
  Position(line + " f3e5 b8c6");
  EXPECT_EQ(Go("go"), (Lines{"E:b8c6"}));
  EXPECT_EQ(MoveCount(s->engineGame), 1028);
}

TEST_F(SearchStartTest, ThinkingMoveArmsTheStatusPoll) {
  cfg.showThinkingMove = true;
  Position("position startpos");
  Go("go");
  EXPECT_EQ(s->statusPoll, search::StatusPoll::Armed);
}

}  // namespace
}  // namespace search
