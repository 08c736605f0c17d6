/*
 * Checks move generation, making and unmaking moves, attack tests and the small Move and MoveList
 * types on positions given as FEN. Most tests read a board, let a MoveGenerator fill a MoveList,
 * and compare the moves as coordinate text or by their flags. Pseudo-legal lists may still leave
 * the king in check; legal lists have such moves removed. MakeMove stores the old castling rights,
 * en-passant square and clock in the move itself, so UnmakeMove has to be given that same move
 * object. The order of the generated moves is part of what is tested.
 */
#include "chess/move_generator.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "chess/board.h"

namespace chess {
namespace {

// Joins the moves with single blanks in list order, so a comparison with the result also checks
// the order. An empty list gives an empty string.
std::string Texts(const MoveList& list) {
  std::string texts;
  for (int i = 0; i < list.count; ++i) {
    char text[CoordinateBufferSize];
    if (i > 0) texts += ' ';
    texts += MoveToCoordinates(list.moves[i], text);
  }
  return texts;
}

Board FromFen(const char* fen) {
  Board board;
  board.ReadFen(fen);
  return board;
}

std::string LegalTexts(const char* fen) {
  Board board = FromFen(fen);
  MoveGenerator generator;
  MoveList list;
  generator.GenerateLegal(board, list);
  return Texts(list);
}

// Shows what the generator offers before the king's safety is considered. Set beside LegalTexts,
// it tells whether a move was never generated or was removed later.
std::string PseudoLegalTexts(const char* fen) {
  Board board = FromFen(fen);
  MoveGenerator generator;
  MoveList list;
  generator.GeneratePseudoLegal(board, list);
  return Texts(list);
}

// The legal move with this coordinate text; the empty move when there is none.
Move LegalMove(Board& board, const std::string& text) {
  MoveGenerator generator;
  MoveList list;
  generator.GenerateLegal(board, list);
  for (int i = 0; i < list.count; ++i) {
    char coordinates[CoordinateBufferSize];
    // The promotion letter is part of the text, so "e7e8n" and "e7e8q" select different moves.
    if (text == MoveToCoordinates(list.moves[i], coordinates)) return list.moves[i];
  }
  return Move();
}

// The added blanks make this a whole-word search: "e7e8" is not found in a list that only has
// "e7e8q", and the first and last moves need no special case.
bool Contains(const std::string& texts, const std::string& text) {
  return (' ' + texts + ' ').find(' ' + text + ' ') != std::string::npos;
}

TEST(MoveGenerator, StartPositionInGenerationOrder) {
  // The first legal move is what the adapter answers with when it must move by itself.
  EXPECT_EQ(LegalTexts(StartFen),
            "b1a3 b1c3 g1f3 g1h3 a2a3 a2a4 b2b3 b2b4 c2c3 c2c4 d2d3 d2d4 e2e3 e2e4 f2f3 f2f4 "
            "g2g3 g2g4 h2h3 h2h4");
  Board board = FromFen(StartFen);
  MoveGenerator generator;
  MoveList list;
  generator.GenerateLegal(board, list);
  int pawnMoves = 0;
  // Twenty legal moves less four knight moves leave 16, two for each pawn; this checks that all of
  // them carry the flag.
  for (int i = 0; i < list.count; ++i) pawnMoves += (list.moves[i].flags & PawnMove) ? 1 : 0;
  EXPECT_EQ(pawnMoves, 16);
}

// Fixes the order that removal leaves behind. e1d1 in slot 0 is illegal and gets the last move,
// g1h3; e1d2 in slot 1 then gets the new last one, g1f3. Closing the gaps by shifting would give
// another order and fail here.
TEST(MoveGenerator, RemovedMovesAreReplacedByTheLast) {
  // Pseudo-legal: e1d1 e1d2 e1e2 e1f2 e1f1 g1e2 g1f3 g1h3; the rook on d8 takes d1 and d2.
  EXPECT_EQ(LegalTexts("3rk3/8/8/8/8/8/8/4K1N1 w - - 0 1"), "g1h3 g1f3 e1e2 e1f2 e1f1 g1e2");
}

struct FlagCase {
  const char* fen;
  const char* move;
  // The whole value is compared, so an additional bit fails as well as a missing one.
  std::int32_t flags;
};

class Flags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(Flags, AreTheGeneratedCombination) {
  Board board = FromFen(GetParam().fen);
  const Move move = LegalMove(board, GetParam().move);
  // LegalMove returns the empty move when the text is not found; stopping here keeps its flags
  // from being compared as if it were a real move.
  ASSERT_FALSE(move.IsEmpty()) << GetParam().move;
  EXPECT_EQ(move.flags, GetParam().flags);
}

// The values are sums of bits: 1 capture, 2 en passant, 4 castling, 8 pawn move, 16 double step,
// 32 promotion. Taking a rook while promoting gives 1 + 8 + 32 = 41, and an en-passant capture 1 +
// 2 + 8 = 11.
INSTANTIATE_TEST_SUITE_P(
    Chess, Flags,
    ::testing::Values(FlagCase{StartFen, "g1f3", 0}, FlagCase{StartFen, "e2e3", 8},
                      FlagCase{StartFen, "e2e4", 24},
                      FlagCase{"4k3/8/8/3p4/4P3/8/8/R3K3 w Q - 0 1", "e4d5", 9},
                      FlagCase{"4k3/8/8/3p4/4P3/8/8/R3K3 w Q - 0 1", "e1c1", 4},
                      FlagCase{"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 11},
                      FlagCase{"3r1k2/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8n", 40},
                      FlagCase{"3r1k2/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7d8r", 41},
                      FlagCase{"3rk3/8/8/8/8/8/8/3QK3 w - - 0 1", "d1d8", 1},
                      FlagCase{"4k3/8/8/8/8/8/p7/1N2K3 b - - 0 1", "a2b1q", 41},
                      FlagCase{"4k3/p7/8/8/8/8/8/4K3 b - - 0 1", "a7a5", 24}));

TEST(MoveGenerator, OnlyTheKnownFlagCombinations) {
  const std::set<std::int32_t> known = {0, 1, 4, 8, 24, 9, 11, 40, 41};
  // The directory macro must expand to a string literal, since it is joined to the file name by
  // literal concatenation.
  std::ifstream file(KOLVEX_TEST_DATA_DIR "/chess_perft_positions.txt");
  std::string fen;
  int positions = 0;
  while (std::getline(file, fen)) {
    if (fen.empty() || fen[0] == '#') continue;
    ++positions;
    Board board = FromFen(fen.c_str());
    MoveGenerator generator;
    MoveList list;
    // The pseudo-legal list is used because it also holds the moves that the legal filter would
    // remove.
    generator.GeneratePseudoLegal(board, list);
    for (int i = 0; i < list.count; ++i) EXPECT_EQ(known.count(list.moves[i].flags), 1u) << fen;
  }
  // If the file can't be opened, the loop does not run at all; without this check the test would
  // then pass with nothing tested.
  EXPECT_GT(positions, 0);
}

TEST(MoveGenerator, PromotionsInQueenRookBishopKnightOrder) {
  Board board = FromFen("k7/4P3/8/8/8/8/8/4K3 w - - 0 1");
  MoveGenerator generator;
  MoveList list;
  generator.GenerateLegal(board, list);
  std::vector<std::pair<std::int32_t, std::int32_t>> promotions;
  for (int i = 0; i < list.count; ++i) {
    // 100 is e7 (6 * 16 + 4); the condition leaves out the king's moves.
    if (list.moves[i].from == 100)
      promotions.emplace_back(list.moves[i].promotion, list.moves[i].flags);
  }
  const std::vector<std::pair<std::int32_t, std::int32_t>> expected = {
      {WhiteQueen, 40}, {WhiteRook, 40}, {WhiteBishop, 40}, {WhiteKnight, 40}};
  EXPECT_EQ(promotions, expected);
}

// After a double step, MakeMove sets the square only if an enemy pawn stands beside the pawn that
// moved. For e2e4 that is a black pawn on d4 or f4, and the square is e3, 2 * 16 + 4 = 36. This
// differs from ReadFen, which keeps the square it is given.
TEST(MoveGenerator, EnPassantSquareOnlyWhenACaptureIsPossible) {
  struct Case {
    const char* fen;
    std::int32_t epSquare;
  };
  const Case cases[] = {
      {"4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1", 36},
      {"4k3/8/8/8/5p2/8/4P3/4K3 w - - 0 1", 36},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", NoSquare},
      {"4k3/8/8/8/3P4/8/4P3/4K3 w - - 0 1", NoSquare},  // own pawn beside
  };
  for (const Case& c : cases) {
    Board board = FromFen(c.fen);
    Move move = LegalMove(board, "e2e4");
    ASSERT_FALSE(move.IsEmpty());
    MoveGenerator().MakeMove(board, move);
    EXPECT_EQ(board.epSquare, c.epSquare) << c.fen;
  }
}

TEST(MoveGenerator, CastlingGeneratedAndRemovedWhenAttacked) {
  EXPECT_TRUE(Contains(LegalTexts("4k3/8/8/8/8/8/8/4K2R w K - 0 1"), "e1g1"));
  Board board = FromFen("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
  EXPECT_EQ(LegalMove(board, "e1g1").flags, Castle);
  // One rook for each square that matters: on e8 it checks the king, on f8 it attacks the square
  // crossed, on g8 the square reached. The castling move is generated in each position and must be
  // taken out by the legal filter.
  for (const char* fen : {"4r1k1/8/8/8/8/8/8/4K2R w K - 0 1", "5rk1/8/8/8/8/8/8/4K2R w K - 0 1",
                          "k5r1/8/8/8/8/8/8/4K2R w K - 0 1"}) {
    EXPECT_TRUE(Contains(PseudoLegalTexts(fen), "e1g1")) << fen;
    EXPECT_FALSE(Contains(LegalTexts(fen), "e1g1")) << fen;
  }
  // Only the squares the king crosses count: b1 under attack does not stop the long castling.
  EXPECT_TRUE(Contains(LegalTexts("1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1"), "e1c1"));
  EXPECT_FALSE(Contains(LegalTexts("2r1k3/8/8/8/8/8/8/R3K2R w KQ - 0 1"), "e1c1"));
  EXPECT_FALSE(Contains(LegalTexts("3rk3/8/8/8/8/8/8/R3K2R w KQ - 0 1"), "e1c1"));
  // The knight on b1 blocks the long castling although the king never crosses that square, because
  // the rook has to pass it.
  EXPECT_FALSE(Contains(LegalTexts("r3k2r/8/8/8/8/8/8/RN2K1NR w KQkq - 0 1"), "e1c1"));
}

// Rights read from a FEN count only with king and rook on their home squares.
TEST(MoveGenerator, CastlingNeedsKingAndRookAtHome) {
  struct Case {
    const char* fen;
    // In generation order, short castling before long, separated by a blank.
    std::string castles;  // the castling moves expected
  };
  const Case cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1 e1c1"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8 e8c8"},
      {"4k3/8/8/8/8/8/8/RK5R w KQ - 0 1", ""},   // king on b1
      {"4k3/8/8/8/8/8/8/R5KR w KQ - 0 1", ""},   // king on g1
      {"4k3/8/8/8/8/8/8/4K3 w KQ - 0 1", ""},    // no rooks
      {"4k3/8/8/8/8/8/8/r3K2r w KQ - 0 1", ""},  // rooks of the other colour
      {"4k3/8/8/8/8/8/8/R3K2N w KQ - 0 1", "e1c1"},
      {"r3k2r/8/8/8/8/8/8/4K3 b KQ - 0 1", ""},  // White's rights, Black to move
      {"1k5r/8/8/8/8/8/8/4K3 b kq - 0 1", ""},
      {"r5kr/8/8/8/8/8/8/4K3 b kq - 0 1", ""},
      {"r3k2R/8/8/8/8/8/8/4K3 b kq - 0 1", "e8c8"},
  };
  for (const Case& c : cases) {
    Board board = FromFen(c.fen);
    MoveGenerator generator;
    MoveList list;
    generator.GeneratePseudoLegal(board, list);
    std::string castles;
    for (int i = 0; i < list.count; ++i) {
      const Move& move = list.moves[i];
      // Guards against steps counted from a king that is not at home: from g1, square 6, two to
      // the right would be 8, which is off the board.
      ASSERT_TRUE(OnBoard(move.from) && OnBoard(move.to)) << c.fen;
      if (!(move.flags & Castle)) continue;
      char text[CoordinateBufferSize];
      if (!castles.empty()) castles += ' ';
      castles += MoveToCoordinates(move, text);
    }
    EXPECT_EQ(castles, c.castles) << c.fen;
  }
}

// An en-passant square from a FEN counts only with the pawn to take on its square.
TEST(MoveGenerator, EnPassantNeedsTheOpponentPawn) {
  struct Case {
    const char* fen;
    bool generated;
  };
  const Case cases[] = {
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", true},
      {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", true},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e3 0 1", false},
      {"4k3/8/8/4P3/8/8/8/4K3 w - d6 0 1", false},     // nothing on d5
      {"4k3/8/8/3PP3/8/8/8/4K3 w - d6 0 1", false},    // own pawn on d5
      {"4k3/8/3n4/3pP3/8/8/8/4K3 w - d6 0 1", false},  // target square occupied
      {"4k3/8/8/8/3pP3/8/8/4K3 w - d3 0 1", false},    // square behind the mover
      {"4k3/8/8/3nP3/8/8/8/4K3 w - d6 0 1", false},    // a knight, not a pawn
  };
  for (const Case& c : cases) {
    Board board = FromFen(c.fen);
    const Board before = board;
    MoveGenerator generator;
    MoveList list;
    generator.GeneratePseudoLegal(board, list);
    bool found = false;
    for (int i = 0; i < list.count; ++i) {
      // Each move is made and unmade even if it is not legal, since the filter has to try such
      // moves too. A reference is needed because MakeMove writes the saved state into the list
      // entry.
      Move& move = list.moves[i];
      if (move.flags & EnPassant) found = true;
      generator.MakeMove(board, move);
      generator.UnmakeMove(board, move);
      ASSERT_EQ(board.Compare(before), 0) << c.fen;
    }
    EXPECT_EQ(found, c.generated) << c.fen;
    // The square itself is kept as read.
    char fen[FenBufferSize];
    // The last four characters, " 0 1", are cut from both texts. What remains ends with the
    // en-passant square, so it must survive even where no capture was generated.
    EXPECT_EQ(std::string(board.WriteFen(fen)).substr(0, std::strlen(c.fen) - 4),
              std::string(c.fen).substr(0, std::strlen(c.fen) - 4));
  }
}

// White has no king here, so there is nothing to filter by: the legal list must equal the
// pseudo-legal one in moves and order, and InCheck must answer false.
TEST(MoveGenerator, WithoutKingTheListStaysPseudoLegal) {
  const char* fen = "4k3/8/8/8/8/8/3r4/R7 w - - 0 1";
  EXPECT_EQ(LegalTexts(fen), PseudoLegalTexts(fen));
  Board board = FromFen(fen);
  EXPECT_FALSE(MoveGenerator().InCheck(board, White));
}

TEST(MoveGenerator, CastlingRightsCleared) {
  struct Case {
    const char* fen;
    const char* move;
    // The rights left after the move. A king move or castling clears both of its side's rights,
    // and a rook leaving its corner clears one. A capture on a corner also clears the opponent's
    // right there: h1h8 removes CastleWK and CastleBK together.
    std::int32_t castling;
  };
  const Case cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1b1", CastleWK | CastleBK | CastleBQ},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h8", CastleWQ | CastleBQ},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1f1", CastleBK | CastleBQ},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", CastleBK | CastleBQ},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "a8a1", CastleWK | CastleBK},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", CastleWK | CastleWQ},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "h8g8", CastleWK | CastleWQ | CastleBQ},
  };
  for (const Case& c : cases) {
    Board board = FromFen(c.fen);
    Move move = LegalMove(board, c.move);
    ASSERT_FALSE(move.IsEmpty()) << c.move;
    MoveGenerator().MakeMove(board, move);
    EXPECT_EQ(board.castling, c.castling) << c.fen << ' ' << c.move;
  }
}

TEST(MoveGenerator, HalfmoveClock) {
  // One board runs through all the steps, so each clock value builds on the one before. Pawn moves
  // and captures set it to 0: d7d6 is a pawn move, b5d6 a capture by a knight. Other moves add 1.
  Board board = FromFen("4k3/3p4/8/8/8/8/4P3/1N2K3 w - - 0 1");
  MoveGenerator generator;
  struct Step {
    const char* move;
    std::int32_t clock;
  };
  for (const Step& step :
       {Step{"b1c3", 1}, Step{"e8f8", 2}, Step{"c3b5", 3}, Step{"d7d6", 0}, Step{"b5d6", 0},
        Step{"f8e7", 1}, Step{"d6c8", 2}, Step{"e7e6", 3}, Step{"e2e4", 0}}) {
    Move move = LegalMove(board, step.move);
    ASSERT_FALSE(move.IsEmpty()) << step.move;
    generator.MakeMove(board, move);
    EXPECT_EQ(board.halfmoveClock, step.clock) << step.move;
  }
}

// Every move of a few plies from rich positions is taken back exactly; all kinds, both colours.
TEST(MoveGenerator, MakeUnmakeRestoresAllFields) {
  std::set<std::pair<std::int32_t, std::int32_t>> kindsSeen;  // (side, flags)
  MoveGenerator generator;
  // The lambda receives itself as a parameter because it can't call itself by name. The explicit
  // void return type is needed for the recursion and for ASSERT_EQ, which leaves the function with
  // a plain return.
  auto walk = [&](auto&& self, Board& board, int depth) -> void {
    MoveList list;
    generator.GenerateLegal(board, list);
    for (int i = 0; i < list.count; ++i) {
      Move& move = list.moves[i];
      Board before = board;
      // Recorded before the move is made, while sideToMove still names the mover.
      kindsSeen.emplace(board.sideToMove, move.flags);
      generator.MakeMove(board, move);
      EXPECT_EQ(move.savedCastling, before.castling);
      EXPECT_EQ(move.savedEpSquare, before.epSquare);
      EXPECT_EQ(move.savedHalfmoveClock, before.halfmoveClock);
      if (depth > 1) self(self, board, depth - 1);
      generator.UnmakeMove(board, move);
      ASSERT_EQ(board.Compare(before), 0);
      // Checked separately because Compare ignores the clock.
      ASSERT_EQ(board.halfmoveClock, before.halfmoveClock);
    }
  };
  for (const char* fen : {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 3 1",
                          "r3k2r/1P4pP/8/2pP4/3pP3/8/1p4Pp/R3K2R w KQkq c6 0 1",
                          "r3k2r/1P4pP/8/2pP4/3pP3/8/1p4Pp/R3K2R b KQkq e3 0 1"}) {
    Board board = FromFen(fen);
    // A value other than 0 lets the test notice a clock that is cleared by a pawn move or capture
    // and not put back.
    board.halfmoveClock = 5;
    walk(walk, board, 2);
  }
  // Proves that the positions are rich enough: all nine flag values must have occurred for both
  // sides, 18 pairs in all. If a position is changed, this shows which kind of move is no longer
  // covered.
  for (int side : {White, Black}) {
    for (std::int32_t flags : {0, 1, 4, 8, 24, 9, 11, 40, 41}) {
      EXPECT_EQ(kindsSeen.count({side, flags}), 1u) << "side " << side << " flags " << flags;
    }
  }
}

TEST(MoveGenerator, LegalityTests) {
  // The bishop on e2 is pinned by the rook on e8.
  Board board = FromFen("4r1k1/8/8/8/8/8/4B3/4K3 w - - 0 1");
  const Board before = board;
  MoveGenerator generator;
  MoveList list;
  generator.GeneratePseudoLegal(board, list);
  Move pinned, kingStep;
  for (int i = 0; i < list.count; ++i) {
    // 20 is e2, 16 + 4. It doesn't matter which bishop move is kept, as each one leaves the e-file
    // and opens it to the rook.
    if (list.moves[i].from == 20) pinned = list.moves[i];
    if (list.moves[i].from == 4 && list.moves[i].to == 3) kingStep = list.moves[i];
  }
  ASSERT_FALSE(pinned.IsEmpty());
  // The king's square before the move. The same value is passed for kingStep, so the filter itself
  // has to allow for the king having moved.
  const int king = MoveGenerator::FindKing(board, White);
  EXPECT_FALSE(generator.PassesLegalFilter(board, pinned, king));
  // MakeIfLegal leaves the move on the board only when it returns true; after false the position
  // must be unchanged. PassesLegalFilter restores the board in both cases.
  EXPECT_FALSE(generator.MakeIfLegal(board, pinned));
  EXPECT_EQ(board.Compare(before), 0);
  EXPECT_TRUE(generator.PassesLegalFilter(board, kingStep, king));
  EXPECT_EQ(board.Compare(before), 0);
  EXPECT_TRUE(generator.MakeIfLegal(board, kingStep));
  EXPECT_EQ(board.squares[3], WhiteKing);
  EXPECT_EQ(board.sideToMove, Black);

  // PlayMove must accept and refuse the same moves as MakeIfLegal and reach the same position.
  Board played = before;
  EXPECT_FALSE(played.PlayMove(pinned));
  EXPECT_EQ(played.Compare(before), 0);
  EXPECT_TRUE(played.PlayMove(kingStep));
  EXPECT_EQ(played.Compare(board), 0);
  Move garbage;
  // Numbers outside the board array have to be refused before they are used as indexes.
  garbage.from = -5;
  garbage.to = 300;
  EXPECT_FALSE(played.PlayMove(garbage));
  EXPECT_EQ(played.Compare(board), 0);

  // The empty move would empty a1; an en-passant flag on the first rank would reach off the board.
  Board corner = FromFen("4k3/8/8/8/8/8/8/R3K3 b - - 0 1");
  const Board cornerBefore = corner;
  Move empty;
  EXPECT_FALSE(corner.PlayMove(empty));
  Move offBoard;
  offBoard.from = 116;
  offBoard.to = 4;
  offBoard.flags = EnPassant | Capture | PawnMove;
  EXPECT_FALSE(corner.PlayMove(offBoard));
  EXPECT_EQ(corner.Compare(cornerBefore), 0);
}

TEST(MoveGenerator, InCheckAndAttacks) {
  Board board = FromFen("4k3/8/8/8/8/8/3p4/4K3 w - - 0 1");
  MoveGenerator generator;
  EXPECT_TRUE(generator.InCheck(board, White));
  EXPECT_FALSE(generator.InCheck(board, Black));
  EXPECT_TRUE(generator.IsAttacked(board, 2, Black));   // c1 by the d2 pawn
  // d1 is straight ahead of the black pawn on d2, which attacks only c1 and e1.
  EXPECT_FALSE(generator.IsAttacked(board, 3, Black));  // d1: pawns take diagonally
  EXPECT_FALSE(generator.IsAttacked(board, NoSquare, Black));
  // Sliders are blocked by the first piece in their way.
  board = FromFen("4k3/8/8/q7/8/2P5/8/4K3 w - - 0 1");
  EXPECT_FALSE(generator.InCheck(board, White));
  // The same queen without the pawn on c3: the diagonal a5, b4, c3, d2, e1 is open.
  board = FromFen("4k3/8/8/q7/8/8/8/4K3 w - - 0 1");
  EXPECT_TRUE(generator.InCheck(board, White));
}

// Each row holds the targets that are on the board, packed to the front in a fixed order, with
// NoSquare in the slots left over. From a1 only +33 (b3 or c2, by number 33) and +18 remain, so
// the row starts 33, 18.
TEST(MoveGenerator, KnightTargets) {
  static_assert(knightTargets[0][0] == 33, "built when compiling");
  using Row = std::array<std::int32_t, 8>;
  constexpr std::int32_t none = NoSquare;
  const std::pair<int, Row> cases[] = {
      {51, {65, 82, 84, 69, 37, 20, 18, 33}},                 // d4
      {0, {33, 18, none, none, none, none, none, none}},      // a1
      {119, {86, 101, none, none, none, none, none, none}},   // h8
      {8, {none, none, none, none, none, none, none, none}},  // off the board
  };
  for (const auto& [square, row] : cases) EXPECT_EQ(knightTargets[square], row) << square;
  // A central knight uses all eight slots.
  EXPECT_EQ(LegalTexts("8/8/8/8/3N4/8/8/8 w - - 0 1"), "d4b5 d4c6 d4e6 d4f5 d4f3 d4e2 d4c2 d4b3");
}

TEST(Move, CoordinatesAndComparison) {
  Move move;
  EXPECT_TRUE(move.IsEmpty());
  EXPECT_EQ(move.savedEpSquare, NoSquare);
  move.from = 100;
  move.to = 116;
  move.promotion = WhiteKnight;
  char text[CoordinateBufferSize];
  // The promotion piece is written only when the Promotion flag is set, even if the field holds a
  // piece.
  EXPECT_STREQ(MoveToCoordinates(move, text), "e7e8");  // no Promotion flag
  move.flags = Promotion | PawnMove;
  EXPECT_STREQ(MoveToCoordinates(move, text), "e7e8n");
  // The letter is lower case for either colour.
  move.promotion = BlackQueen;
  EXPECT_STREQ(MoveToCoordinates(move, text), "e7e8q");
  Move castle;
  castle.from = 4;
  castle.to = 6;
  EXPECT_STREQ(MoveToCoordinates(castle, text), "e1g1");

  // SameMove ignores the flags and the captured piece but does compare the promotion piece, so
  // moves that differ only in what the pawn becomes stay distinct.
  Move other = move;
  other.flags = 0;
  other.captured = WhiteRook;
  EXPECT_TRUE(SameMove(move, other));
  other.promotion = BlackRook;
  EXPECT_FALSE(SameMove(move, other));
}

TEST(MoveList, AddDropsWhenFullAndFindGivesFirstOrCount) {
  MoveList list;
  Move move;
  // The start squares repeat after 64 moves, so 3 occurs at index 3 and again at 67; Find must
  // return the first. Adding to a full list changes nothing, and count stops at Capacity.
  for (int i = 0; i < 300; ++i) {
    move.from = i % 64;
    move.to = 64;
    list.Add(move);
  }
  EXPECT_EQ(list.count, MoveList::Capacity);
  move.from = 3;
  EXPECT_EQ(list.Find(move), 3);
  move.to = 65;
  // A move that is not in the list gives count, one past the last entry, so the result must be
  // compared with count before it is used as an index.
  EXPECT_EQ(list.Find(move), list.count);
}

}  // namespace
}  // namespace chess
