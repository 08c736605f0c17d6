#include "xboard/commands.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A legal move as the engine reads it: castling in Chess960 in the engine's form, every other
// move (and standard chess's castling) as before.
TEST(EngineMoveText, CastlingInTheEnginesForm) {
  struct Case {
    const char* fen;
    bool chess960;
    const char* move;  // as the GUI gives it
    bool san;
    xboard::CastlingForm form;
    const char* text;
  };
  using F = xboard::CastlingForm;
  const char* kingOnD1 = "1r1k3r/8/8/8/8/8/8/1R1K3R w KQkq - 0 1";
  const char* standard = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
  const Case cases[] = {
      {kingOnD1, true, "d1h1", false, F::CastlingNotation, "O-O"},
      {kingOnD1, true, "d1b1", false, F::CastlingNotation, "O-O-O"},
      {kingOnD1, true, "d1h1", false, F::KingTakesRook, "d1h1"},
      {kingOnD1, true, "d1b1", false, F::KingToSquare, "d1c1"},
      {kingOnD1, true, "d1b1", true, F::KingTakesRook, "O-O-O+"},  // the rook on d1 checks
      {kingOnD1, true, "h1h8", false, F::CastlingNotation, "h1h8"},
      {kingOnD1, true, "h1h8", true, F::CastlingNotation, "Rxh8+"},
      {standard, false, "e1g1", false, F::KingTakesRook, "e1g1"},
      {standard, false, "e1c1", false, F::CastlingNotation, "e1c1"},
      {standard, false, "e1g1", true, F::KingTakesRook, "O-O"},
  };
  for (const Case& c : cases) {
    chess::Board board;
    board.ReadFen(c.fen, c.chess960);
    chess::Move move = board.ReadMove(c.move);
    ASSERT_FALSE(move.IsEmpty()) << c.move;
    EXPECT_EQ(xboard::EngineMoveText(board, move, c.san, c.form), c.text) << c.fen << " " << c.move;
  }
}

TEST(Commands, Variant) {
  const xboard::Command command = xboard::Variant("fischerandom");
  EXPECT_EQ(command.kind, xboard::Command::Kind::Variant);
  EXPECT_EQ(command.text, "variant fischerandom");
}

}  // namespace
