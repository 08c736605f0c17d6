// The search start with Chess960 and with positions that cannot be played: the variant and the
// set-up of every 960 game, castling in the engine's form, the FEN's clock and move number, and
// the answer at once for a position the engine must not be given.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "search/best_move.h"
#include "search/position_command.h"
#include "search/search_start.h"
#include "search_test_util.h"

namespace search {
namespace {

using testing_util::Render;
using Lines = std::vector<std::string>;

class Chess960SearchTest : public testing::Test {
 protected:
  Chess960SearchTest() : s(testing_util::NewState()) {}

  void Position(const std::string& line, bool chess960 = true) {
    ReadPositionCommand(line, s->guiGame, chess960);
  }
  Lines Go(const std::string& line) {
    Outputs out;
    PlanStartSearch(line, cfg, *s, out);
    return Render(out);
  }
  void EngineMoves(const char* text) {
    chess::Board board = CurrentPosition(s->engineGame);
    const chess::Move move = board.ReadMove(text);
    ASSERT_FALSE(move.IsEmpty()) << text;
    s->engineGame.moves.push_back(move);
    s->searchState = SearchState::Idle;
    s->searchFinished = true;
  }

  std::unique_ptr<SearchStateRecord> s;
  SearchSettings cfg;
};

constexpr const char* Start518 = "position startpos";
constexpr const char* Start0 =
    "position fen bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf - 0 1";

// Every Chess960 game: "new", "variant fischerandom", then its start by setboard in X-FEN, even
// the standard one's, and whatever Edit says.
TEST_F(Chess960SearchTest, NewGameNamesTheVariantAndSetsTheBoardUp) {
  cfg.edit = config::EditMode::Edit;
  for (const char* position : {Start518, Start0}) {
    s = testing_util::NewState();
    Position(position);
    const Lines lines = Go("go wtime 60000 btime 60000");
    const std::string fen = position == Start518
                                ? "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
                                : "bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - 0 1";
    EXPECT_EQ(lines, (Lines{"E:new", "E:variant fischerandom", "E:post", "P:", "E:force",
                            "E:setboard " + fen + "\n", "E:level 0 1 0", "E:black",
                            "E:time 6000", "E:otim 6000", "E:white", "E:go"}))
        << position;
  }
}

// Standard chess names no variant, and the start position needs no set-up.
TEST_F(Chess960SearchTest, StandardChessNamesNoVariant) {
  Position(Start518, false);
  const Lines lines = Go("go wtime 60000 btime 60000");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "E:variant fischerandom"), 0);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "E:new");
  EXPECT_EQ(lines[3], "E:level 0 1 0");
}

// The engine's castling form, for an engine that takes coordinates; SAN's O-O for one that
// asked for SAN. Standard chess castles e1g1 whatever the form.
TEST_F(Chess960SearchTest, CastlingInTheEnginesForm) {
  const char* game = "position fen 1r1k3r/pppppppp/8/8/8/8/PPPPPPPP/1R1K3R w KQkq - 0 1";
  struct Case {
    xboard::CastlingForm form;
    bool san;
    const char* white;  // White's short castling
    const char* black;  // Black's long one
  };
  const Case cases[] = {
      {xboard::CastlingForm::CastlingNotation, false, "E:O-O", "E:O-O-O"},
      {xboard::CastlingForm::KingTakesRook, false, "E:d1h1", "E:d8b8"},
      {xboard::CastlingForm::KingToSquare, false, "E:d1g1", "E:d8c8"},
      {xboard::CastlingForm::KingTakesRook, true, "E:O-O", "E:O-O-O"},
  };
  for (const Case& c : cases) {
    s = testing_util::NewState();
    cfg.castlingForm = c.form;
    cfg.san = c.san;
    Position(std::string(game) + " moves d1h1 d8b8");
    const Lines lines = Go("go wtime 60000 btime 60000");
    const auto white = std::find(lines.begin(), lines.end(), c.white);
    ASSERT_NE(white, lines.end()) << c.white;
    EXPECT_EQ(*(white + 1), c.black);
  }
  cfg = SearchSettings();
  cfg.castlingForm = xboard::CastlingForm::CastlingNotation;
  s = testing_util::NewState();
  Position("position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1g1", false);
  const Lines lines = Go("go wtime 60000 btime 60000");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "E:e1g1"), lines.end());
}

// The GUI's halfmove clock and move number reach the engine, and a change of them alone makes a
// new game that carries them.
TEST_F(Chess960SearchTest, ClockAndMoveNumberGoOn) {
  Position("position fen 4k3/8/8/8/8/8/8/4K2R w K - 45 60", false);
  Lines lines = Go("go wtime 60000 btime 60000");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "E:setboard 4k3/8/8/8/8/8/8/4K2R w K - 45 60\n"),
            lines.end());
  EngineMoves("h1h2");
  Position("position fen 4k3/8/8/8/8/8/8/4K2R w K - 45 60 moves h1h2 e8d8", false);
  lines = Go("go wtime 60000 btime 60000");
  EXPECT_EQ(lines, (Lines{"E:time 6000", "E:otim 6000", "E:e8d8"}));
  Position("position fen 4k3/8/8/8/8/8/8/4K2R w K - 0 60 moves h1h2 e8d8", false);
  lines = Go("go wtime 60000 btime 60000");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "E:setboard 4k3/8/8/8/8/8/8/4K2R w K - 0 60\n"),
            lines.end());
  // Even the standard start goes by setboard when its numbers are not 0 and 1.
  s = testing_util::NewState();
  Position("position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 7", false);
  lines = Go("go wtime 60000 btime 60000");
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "E:setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 7\n"),
            lines.end());
}

// A position with a move that is not legal where it stands: every search of it is answered at
// once with the null move, ponder and infinite ones too, and the engine is told nothing.
TEST_F(Chess960SearchTest, RefusedPositionIsAnsweredAtOnce) {
  // A search with limits first, so that its deadlines and root moves are there to be left.
  Position("position startpos", false);
  Go("go movetime 500 searchmoves e2e4");
  ASSERT_GE(s->limits.answerAt, 0);
  ASSERT_FALSE(s->limits.searchMoves.empty());
  s->searchFinished = true;
  s->searchState = SearchState::Idle;
  Position("position startpos moves e2e4 e2e4", false);
  for (const char* go :
       {"go wtime 60000 btime 60000", "go ponder wtime 60000 btime 60000", "go infinite",
        "go depth 3", "go movetime 500", "go movetime 0", "go nodes 5000", "go mate 2",
        "go searchmoves e2e4 d2d4", "go movetime 300 nodes 10000 depth 6 searchmoves g1f3"}) {
    EXPECT_EQ(Go(go), Lines{"G:bestmove 0000"}) << go;
    EXPECT_TRUE(s->searchFinished);
    EXPECT_EQ(s->searchState, SearchState::Idle);
    EXPECT_FALSE(PonderHitApplies(*s));
    // No limit of it, nor of the search before, is left to act.
    EXPECT_EQ(NextTimerDeadline(*s), -1) << go;
    EXPECT_TRUE(s->limits.searchMoves.empty()) << go;
    EXPECT_FALSE(AnswerWaitsForTheGui(*s)) << go;
  }
  EXPECT_EQ(MoveCount(s->engineGame), 0);
  EXPECT_EQ(ChooseBestMove(s->guiGame, chess::Move(), chess::Move()), "0000");
  EXPECT_EQ(RefusedPositionText(s->guiGame),
            "info string position refused: move 2, e2e4, is not legal where it stands; it is "
            "not searched (bestmove 0000)");
}

// An engine that cannot play Chess960 (no setboard, or a variants list without fischerandom)
// is not given a 960 game; standard chess goes on as before.
TEST_F(Chess960SearchTest, EngineThatCannotPlayChess960) {
  cfg.chess960Refusal = "the engine takes no setboard";
  Position(Start0);
  EXPECT_EQ(Go("go wtime 60000 btime 60000"),
            (Lines{"G:info string Chess960 not played: the engine takes no setboard",
                   "G:bestmove 0000"}));
  EXPECT_EQ(MoveCount(s->engineGame), 0);
  Position(Start518, false);
  EXPECT_EQ(Go("go wtime 60000 btime 60000").back(), "E:go");
}

// The fallback of a Chess960 game writes castling as the king taking its rook.
TEST_F(Chess960SearchTest, FallbackMoveInChess960Coordinates) {
  Position("position fen 4k3/8/8/8/8/8/8/5KR1 w K - 0 1");
  EXPECT_EQ(ChooseBestMove(s->guiGame, testing_util::Mv("f1g1"), chess::Move()), "f1g1");
  chess::Board board = CurrentPosition(s->guiGame);
  const chess::Move castle = board.ReadMove("O-O");
  EXPECT_EQ(ChooseBestMove(s->guiGame, castle, chess::Move()), "f1g1");
  EXPECT_TRUE(castle.flags & chess::Castle);
}

}  // namespace
}  // namespace search
