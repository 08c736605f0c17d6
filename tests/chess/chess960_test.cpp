// Chess960 in the chess core: castling rights from X-FEN and Shredder-FEN (and what cannot
// hold), castling moves and their legality, move text in every form, and round trips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chess/board.h"
#include "chess/move_generator.h"
#include "chess/move_text.h"
#include "chess960_positions.h"

namespace chess {
namespace {

Board Chess960(const std::string& fen) {
  Board board;
  board.ReadFen(fen.c_str(), true);
  return board;
}

std::string XFen(const Board& board) {
  char buffer[FenBufferSize];
  return board.WriteFen(buffer);
}

std::string ShredderFen(const Board& board) {
  char buffer[FenBufferSize];
  return board.WriteFen(buffer, FenCastling::Shredder);
}

// The castling field of a FEN text.
std::string CastlingField(const std::string& fen) {
  const std::size_t board = fen.find(' ');
  const std::size_t side = fen.find(' ', board + 1);
  return fen.substr(side + 1, fen.find(' ', side + 1) - side - 1);
}

struct RightsCase {
  const char* name;
  const char* fen;
  bool chess960;
  const char* xfen;      // the castling field written back
  const char* shredder;
  const char* dropped;   // the letters ReadFen could not take
};

void PrintTo(const RightsCase& c, std::ostream* os) {
  *os << c.name;
}

const RightsCase rightsCases[] = {
    // X-FEN's KQkq name each wing's outermost rook; Shredder-FEN names the files.
    {"OuterRooks", "1r2k1r1/8/8/8/8/8/8/1R2K1R1 w KQkq - 0 1", true, "KQkq", "GBgb", ""},
    {"ShredderLetters", "1r2k1r1/8/8/8/8/8/8/1R2K1R1 w GBgb - 0 1", true, "KQkq", "GBgb", ""},
    {"KingOnBFile", "rk5r/8/8/8/8/8/8/RK5R b HAha - 0 1", true, "KQkq", "HAha", ""},
    {"KingOnGFile", "r5kr/8/8/8/8/8/8/R5KR w KQkq - 0 1", true, "KQkq", "HAha", ""},
    // An inner rook goes by its file in X-FEN; K would name the outer one.
    {"InnerRook", "4k3/8/8/8/8/8/8/RR2K1RR w BG - 0 1", true, "GB", "GB", ""},
    {"InnerAndOuter", "r3k1rr/8/8/8/8/8/8/4K3 b gq - 0 1", true, "gq", "ga", ""},
    {"OuterRookByName", "4k3/8/8/8/8/8/8/RR2K1RR w KQ - 0 1", true, "KQ", "HA", ""},
    // Rights that cannot hold are dropped and named.
    {"LetterNamesNoRook", "4k3/8/8/8/8/8/8/R3K2R w KQC - 0 1", true, "KQ", "HA", "C"},
    {"LetterNamesTheKingsFile", "4k3/8/8/8/8/8/8/R3K2R w E - 0 1", true, "-", "-", "E"},
    {"TwoRightsOnOneWing", "4k3/8/8/8/8/8/8/4KRRR w HFG - 0 1", true, "K", "H", "FG"},
    {"KingNotBetweenRooks", "4k3/8/8/8/8/8/8/KR5R w KQ - 0 1", true, "-", "-", "KQ"},
    {"KingOffTheBackRank", "4k3/8/8/8/8/8/4K3/R6R w KQ - 0 1", true, "-", "-", "KQ"},
    {"MoreThanTwoRights", "4k3/8/8/8/8/8/8/RR2K1RR w ABGH - 0 1", true, "GQ", "GA", "BH"},
    {"TwoKings", "4k3/8/8/8/8/8/8/R1K1K2R w KQ - 0 1", true, "-", "-", "KQ"},
    {"SameRightTwice", "4k3/8/8/8/8/8/8/R3K2R w KKH - 0 1", true, "K", "H", ""},
    {"RooksOfTheOtherColour", "4k3/8/8/8/8/8/8/r3K2r w KQ - 0 1", true, "-", "-", "KQ"},
    // Standard chess takes only the corner rooks and the e-file king, by either name.
    {"StandardShredderLetters", "r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1", false, "KQkq", "HAha", ""},
    {"StandardInnerRook", "4k3/8/8/8/8/8/8/R3K1R1 w KQ - 0 1", false, "Q", "A", "K"},
    {"StandardKingOffHome", "4k3/8/8/8/8/8/8/R2K3R w KQ - 0 1", false, "-", "-", "KQ"},
    {"StandardFileLetter", "4k3/8/8/8/8/8/8/RR2K2R w B - 0 1", false, "-", "-", "B"},
};

class Chess960Rights : public ::testing::TestWithParam<RightsCase> {};

TEST_P(Chess960Rights, ReadWrittenAndDropped) {
  const RightsCase& c = GetParam();
  Board board;
  const FenReading reading = board.ReadFen(c.fen, c.chess960);
  EXPECT_EQ(board.chess960, c.chess960);
  EXPECT_EQ(CastlingField(XFen(board)), c.xfen);
  EXPECT_EQ(CastlingField(ShredderFen(board)), c.shredder);
  EXPECT_EQ(reading.droppedRights, c.dropped);
  // Both notations read back as the same position.
  for (const std::string& written : {XFen(board), ShredderFen(board)}) {
    Board again;
    EXPECT_TRUE(again.ReadFen(written.c_str(), c.chess960).droppedRights.empty()) << written;
    EXPECT_EQ(again.Compare(board), 0) << written;
  }
}

INSTANTIATE_TEST_SUITE_P(Chess, Chess960Rights, ::testing::ValuesIn(rightsCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(Chess960Board, RightsRulesAndRooksCompare) {
  const Board a = Chess960("r3k1rr/8/8/8/8/8/8/RR2K1RR w KQkq - 0 1");
  Board b = Chess960("r3k1rr/8/8/8/8/8/8/RR2K1RR w GBgq - 0 1");  // the inner rooks
  EXPECT_EQ(a.Compare(b), 2);
  b = Chess960("r3k1rr/8/8/8/8/8/8/RR2K1RR w HAha - 0 1");
  EXPECT_EQ(a.Compare(b), 0);
  // The same position in standard chess's rules is another game.
  Board standard;
  standard.ReadFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  EXPECT_EQ(standard.Compare(Chess960("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1")), 2);
  EXPECT_EQ(a.CastlingRook(0), 7);
  EXPECT_EQ(a.CastlingRook(1), 0);
  EXPECT_EQ(a.CastlingKing(White), 4);
}

// The castling moves a position has, as UCI writes them in Chess960, legal ones only or all.
std::string Castlings(const std::string& fen, bool legalOnly) {
  Board board = Chess960(fen);
  MoveGenerator generator;
  MoveList list;
  if (legalOnly) {
    generator.GenerateLegal(board, list);
  } else {
    generator.GeneratePseudoLegal(board, list);
  }
  std::string texts;
  for (int i = 0; i < list.count; ++i) {
    if (!(list.moves[i].flags & Castle)) continue;
    char text[CoordinateBufferSize];
    if (!texts.empty()) texts += ' ';
    texts += board.WriteCoordinates(list.moves[i], text);
  }
  return texts;
}

struct CastlingCase {
  const char* name;
  const char* fen;
  const char* generated;  // king's wing first
  const char* legal;
};

void PrintTo(const CastlingCase& c, std::ostream* os) {
  *os << c.name;
}

const CastlingCase castlingCases[] = {
    {"Corners", "4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1h1 e1a1", "e1h1 e1a1"},
    {"KingOnBFile", "4k3/8/8/8/8/8/8/RK5R w KQ - 0 1", "b1h1 b1a1", "b1h1 b1a1"},
    {"KingOnGFileStays", "4k3/8/8/8/8/8/8/R5KR w KQ - 0 1", "g1h1 g1a1", "g1h1 g1a1"},
    {"KingAndRookSwap", "4k3/8/8/8/8/8/8/2RK1RK1 w - - 0 1", "", ""},
    {"SwapShort", "4k3/8/8/8/8/8/8/5KR1 w K - 0 1", "f1g1", "f1g1"},
    {"SwapLong", "4k3/8/8/8/8/8/8/2RK4 w Q - 0 1", "d1c1", "d1c1"},
    // The inner rook on f8 castles short and stays where it is.
    {"BlackInnerRook", "r2k1r1r/8/8/8/8/8/8/4K3 b fq - 0 1", "d8f8 d8a8", "d8f8 d8a8"},
    // Every square king and rook cross or reach must be empty but for the two of them.
    {"OtherRookInTheWay", "4k3/8/8/8/8/8/8/RKR5 w KQ - 0 1", "b1c1", "b1c1"},
    {"PieceOnTheKingsDestination", "4k3/8/8/8/8/8/8/R2K1RN1 w KQ - 0 1", "d1a1", "d1a1"},
    {"PieceOnTheRooksDestination", "4k3/8/8/8/8/8/8/RK3N1R w KQ - 0 1", "b1a1", "b1a1"},
    {"PieceBetweenKingAndRook", "4k3/8/8/8/8/8/8/RNK4R w KQ - 0 1", "c1h1", "c1h1"},
    // Not out of check, not across or onto an attacked square.
    {"InCheck", "4k3/8/8/8/8/8/1r6/RK5R w KQ - 0 1", "b1h1 b1a1", ""},
    {"CrossesAnAttack", "4k3/8/8/8/8/7b/8/RK5R w KQ - 0 1", "b1h1 b1a1", "b1a1"},
    {"DestinationAttacked", "6r1/4k3/8/8/8/8/8/RK5R w KQ - 0 1", "b1h1 b1a1", "b1a1"},
    // The king on c1 stays; the queen sees it once the rook on b1 has gone to d1.
    {"RookShieldsTheKing", "2k5/8/8/8/8/8/8/qRK3R1 w KQ - 0 1", "c1g1 c1b1", "c1g1"},
    // An attacked rook may castle: only the king's squares count.
    {"RookAttacked", "4k2r/8/8/8/8/8/8/RK5R w KQ - 0 1", "b1h1 b1a1", "b1h1 b1a1"},
};

class Chess960Castling : public ::testing::TestWithParam<CastlingCase> {};

TEST_P(Chess960Castling, GeneratedAndFiltered) {
  const CastlingCase& c = GetParam();
  EXPECT_EQ(Castlings(c.fen, false), c.generated);
  EXPECT_EQ(Castlings(c.fen, true), c.legal);
}

INSTANTIATE_TEST_SUITE_P(Chess, Chess960Castling, ::testing::ValuesIn(castlingCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Made and taken back, castling leaves every square, right and count as it found them; made, it
// puts king and rook on their squares.
TEST(Chess960Castling, MadeAndTakenBack) {
  struct Case {
    const char* fen;
    const char* move;  // king takes rook
    const char* after;
  };
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/5KR1 w K - 3 7", "f1g1", "4k3/8/8/8/8/8/8/5RK1 b - - 4 7"},
      {"4k3/8/8/8/8/8/8/2RK4 w Q - 0 7", "d1c1", "4k3/8/8/8/8/8/8/2KR4 b - - 1 7"},
      {"4k3/8/8/8/8/8/8/R5KR w KQ - 0 1", "g1h1", "4k3/8/8/8/8/8/8/R4RK1 b - - 1 1"},
      {"r1k4r/8/8/8/8/8/8/4K3 b kq - 0 9", "c8a8", "2kr3r/8/8/8/8/8/8/4K3 w - - 1 10"},
      {"rk5r/8/8/8/8/8/8/4K3 b kq - 0 1", "b8h8", "r4rk1/8/8/8/8/8/8/4K3 w - - 1 2"},
  };
  MoveGenerator generator;
  for (const Case& c : cases) {
    Board board = Chess960(c.fen);
    const Board before = board;
    Move move = board.ReadMove(c.move);
    ASSERT_TRUE(move.flags & Castle) << c.fen << " " << c.move;
    generator.MakeMove(board, move);
    EXPECT_EQ(XFen(board), c.after) << c.fen;
    // The king square the board keeps follows the king.
    const std::int32_t king = before.sideToMove == White ? WhiteKing : BlackKing;
    const int kingTo = CastleOf(move).kingTo;
    EXPECT_EQ(board.squares[kingTo], king) << c.fen;
    EXPECT_EQ(MoveGenerator::FindKing(board, before.sideToMove), kingTo) << c.fen;
    generator.UnmakeMove(board, move);
    EXPECT_EQ(board.Compare(before), 0) << c.fen;
    EXPECT_EQ(XFen(board), XFen(before)) << c.fen;
  }
}

struct TextCase {
  const char* fen;
  const char* text;
  const char* read;  // as UCI writes it in Chess960; empty: no move
};

void PrintTo(const TextCase& c, std::ostream* os) {
  *os << c.fen << " / " << c.text;
}

constexpr const char* kingOnD1 = "1r1k3r/8/8/8/8/8/8/1R1K3R w KQkq - 0 1";
constexpr const char* kingOnF1 = "1r3kr1/6p1/8/8/8/8/6P1/1R3KR1 w KQkq - 0 1";
constexpr const char* kingOnG1 = "r5kr/8/8/8/8/8/8/R5KR w KQkq - 0 1";
constexpr const char* kingOnB8 = "rk5r/8/8/8/8/8/8/R3K2R b KQkq - 0 1";

const TextCase textCases[] = {
    // The king taking its rook, O-O and O-O-O by wing, the king to its square.
    {kingOnD1, "d1h1", "d1h1"},
    {kingOnD1, "d1b1", "d1b1"},
    {kingOnD1, "O-O", "d1h1"},
    {kingOnD1, "0-0-0", "d1b1"},
    {kingOnD1, "d1g1", "d1h1"},
    // d1c1 is a plain king step: castling's destination one square away is no castling.
    {kingOnD1, "d1c1", "d1c1"},
    {kingOnD1, "Kc1", "d1c1"},
    {kingOnF1, "f1g1", "f1g1"},
    {kingOnF1, "f1c1", "f1b1"},
    {kingOnF1, "O-O", "f1g1"},
    {kingOnF1, "Kg1", "f1g1"},
    // The king that stays: its own square as origin and destination.
    {kingOnG1, "g1g1", "g1h1"},
    {kingOnG1, "g1h1", "g1h1"},
    {kingOnG1, "Kg1", ""},
    {kingOnG1, "g1c1", "g1a1"},
    {kingOnG1, "O-O-O", "g1a1"},
    {kingOnB8, "b8h8", "b8h8"},
    {kingOnB8, "b8g8", "b8h8"},
    {kingOnB8, "b8a8", "b8a8"},
    {kingOnB8, "b8c8", "b8c8"},
    {kingOnB8, "O-O", "b8h8"},
};

class Chess960MoveText : public ::testing::TestWithParam<TextCase> {};

TEST_P(Chess960MoveText, ReadsTheOneMove) {
  const TextCase& c = GetParam();
  const Board board = Chess960(c.fen);
  const Move move = board.ReadMove(c.text);
  char text[CoordinateBufferSize];
  EXPECT_EQ(move.IsEmpty() ? std::string() : board.WriteCoordinates(move, text), c.read);
}

INSTANTIATE_TEST_SUITE_P(Chess, Chess960MoveText, ::testing::ValuesIn(textCases));

TEST(Chess960MoveText, StandardChessReadsCastlingAsBefore) {
  Board board;
  board.ReadFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  char text[CoordinateBufferSize];
  EXPECT_STREQ(board.WriteCoordinates(board.ReadMove("e1g1"), text), "e1g1");
  EXPECT_TRUE(board.ReadMove("e1g1").flags & Castle);
  EXPECT_TRUE(board.ReadMove("e1h1").IsEmpty());
  // The same position in Chess960 takes both.
  const Board chess960 = Chess960("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  EXPECT_STREQ(chess960.WriteCoordinates(chess960.ReadMove("e1g1"), text), "e1h1");
  EXPECT_STREQ(chess960.WriteCoordinates(chess960.ReadMove("e1h1"), text), "e1h1");
}

TEST(Chess960MoveText, SanOfCastlingByWingWithItsCheck) {
  struct Case {
    const char* fen;
    const char* move;
    const char* san;
  };
  const Case cases[] = {
      {"5k2/8/8/8/8/8/8/R2K3R w KQ - 0 1", "d1h1", "O-O+"},
      {"5k2/8/8/8/8/8/8/R2K3R w KQ - 0 1", "d1a1", "O-O-O"},
      {"3k4/8/8/8/8/8/8/R3K1R1 w KQ - 0 1", "e1a1", "O-O-O+"},
      {"4k3/8/8/8/8/8/8/5KR1 w K - 0 1", "f1g1", "O-O"},
      {"r5kr/8/8/8/8/8/8/4K3 b kq - 0 1", "g8h8", "O-O"},
  };
  for (const Case& c : cases) {
    const Board board = Chess960(c.fen);
    Move move = board.ReadMove(c.move);
    char san[MoveTextBufferSize];
    EXPECT_STREQ(board.WriteMove(move, san, 1), c.san) << c.fen;
    EXPECT_STREQ(board.WriteMove(move, san, 2), c.move) << c.fen;
  }
}

// Every legal move of many random Chess960 positions, written in each form a GUI or an engine
// uses, reads back as itself; each position's FEN in both notations reads back as it.
TEST(Chess960RoundTrip, EveryMoveInEveryFormAndEveryFen) {
  int castlings = 0, kingToSquare = 0;
  for (const Board& position : test::RandomChess960Positions(23, 1000)) {
    for (const std::string& fen : {XFen(position), ShredderFen(position)}) {
      Board again;
      ASSERT_TRUE(again.ReadFen(fen.c_str(), true).droppedRights.empty()) << fen;
      ASSERT_EQ(again.Compare(position), 0) << fen;
      ASSERT_EQ(XFen(again), XFen(position)) << fen;
    }
    Board board = position;
    MoveList legal;
    MoveGenerator().GenerateLegal(board, legal);
    for (int i = 0; i < legal.count; ++i) {
      const Move& move = legal.moves[i];
      std::vector<std::string> texts;
      char text[MoveTextBufferSize];
      texts.push_back(MoveToCoordinates(move, text, CastlingText::KingTakesRook));
      for (int style : {0, 1}) {
        Move copy = move;
        texts.push_back(board.WriteMove(copy, text, style));
      }
      if (move.flags & Castle) {
        ++castlings;
        const CastleSquares castle = CastleOf(move);
        const int distance = (castle.kingTo & 15) - (castle.kingFrom & 15);
        if (distance != 1 && distance != -1) {
          ++kingToSquare;
          texts.push_back(MoveToCoordinates(move, text, CastlingText::KingToSquare));
        }
      }
      for (const std::string& written : texts) {
        const Move read = board.ReadMove(written.c_str());
        ASSERT_TRUE(SameMove(read, move) && read.flags == move.flags)
            << XFen(board) << ": " << written;
      }
    }
  }
  EXPECT_GE(castlings, 100);
  EXPECT_GE(kingToSquare, 50);
}

}  // namespace
}  // namespace chess
