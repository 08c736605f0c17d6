/*
 * Checks how a Board is read from a FEN text, written back, copied and compared. A table sends
 * texts, many of them malformed, through one read and one write and expects an exact normalised
 * result. Further tests look at single fields, at the limits on input and output length, and at
 * random bytes. The Board tests at the end cover clearing, copying and Compare, which the reading
 * tests rely on; Compare leaves out the halfmove clock, so that is checked separately. Squares are
 * numbered 16 * rank + file, both counted from 0, so each rank is followed by eight numbers that
 * are off the board.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "chess/board.h"

namespace chess {
namespace {

// The returned std::string copies the characters while the local buffer still exists. Because the
// text goes in through c_str(), a NUL inside it would end the input early.
std::string RoundTrip(const std::string& text) {
  Board board;
  board.ReadFen(text.c_str());
  char buffer[FenBufferSize];
  return board.WriteFen(buffer);
}

struct FenCase {
  // Becomes part of the GoogleTest test name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  std::string text;
  const char* written;
};

// Each row needs the full normalised output, defaults included: White to move, no rights, no
// en-passant square, clock 0, move 1. LongTextReadAsFirst255 shows the input limit: 250 blanks
// leave room for the five characters "4k3/8", so neither the white king nor the "b" is read. In
// rows with hex escapes, the character after an escape must not be a hex digit, or it would be
// taken into the escape.
const FenCase fenCases[] = {
    {"StartPosition", StartFen, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
    {"EmptyText", "", "8/8/8/8/8/8/8/8 w - - 0 1"},
    {"OnlyBlanks", " \t\n ", "8/8/8/8/8/8/8/8 w - - 0 1"},
    {"BlackToMove", "4k3/8/8/8/8/8/8/4K3 b - -", "4k3/8/8/8/8/8/8/4K3 b - - 0 1"},
    {"UpperCaseB", "4k3/8/8/8/8/8/8/4K3 B - -", "4k3/8/8/8/8/8/8/4K3 b - - 0 1"},
    {"OtherSideLetter", "4k3/8/8/8/8/8/8/4K3 x - -", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
    {"EnPassantE3", "4k3/8/8/8/4P3/8/8/4K3 b - e3", "4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1"},
    {"EnPassantE6", "4k3/8/8/4p3/8/8/8/4K3 w - e6", "4k3/8/8/4p3/8/8/8/4K3 w - e6 0 1"},
    {"EnPassantFirstRank", "4k3/8/8/8/8/8/8/4K3 w - e1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
    {"EnPassantDash", "4k3/8/8/8/8/8/8/4K3 w - -", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
    {"EnPassantNoRank", "4k3/8/8/8/8/8/8/4K3 w - e", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
    {"EnPassantOtherFileLetter", "4k3/8/8/8/8/8/8/4K3 w - x6", "4k3/8/8/8/8/8/8/4K3 w - a6 0 1"},
    // The square is kept as read, even where no pawn could have passed it.
    {"EnPassantKeptAsRead", "4k3/8/8/8/8/8/8/4K3 w - c3", "4k3/8/8/8/8/8/8/4K3 w - c3 0 1"},
    {"CastlingKq", "r3k2r/8/8/8/8/8/8/R3K2R w Kq -", "r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1"},
    {"CastlingOrderAndJunk", "r3k2r/8/8/8/8/8/8/R3K2R w qx-kQK -",
     "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"},
    {"MoveNumbersKept", "4k3/8/8/8/8/8/8/4K3 w - - 45 80", "4k3/8/8/8/8/8/8/4K3 w - - 45 80"},
    {"MoveNumbersSaturate", "4k3/8/8/8/8/8/8/4K3 w - - 123456 99999999",
     "4k3/8/8/8/8/8/8/4K3 w - - 9999 99999"},
    {"MoveNumberZeroIsOne", "4k3/8/8/8/8/8/8/4K3 b - - 7 0", "4k3/8/8/8/8/8/8/4K3 b - - 7 1"},
    {"MoveNumbersThatAreNone", "4k3/8/8/8/8/8/8/4K3 b - e3 4x 5", "4k3/8/8/8/8/8/8/4K3 b - e3 0 1"},
    {"MoveNumberAlone", "4k3/8/8/8/8/8/8/4K3 b - - 12", "4k3/8/8/8/8/8/8/4K3 b - - 12 1"},
    {"DigitsNineAndZeroSkipped", "4k093/8/8/8/8/8/8/4K3 w", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
    {"UnknownLettersSkipped", "4kx3/8/8/8/8/8/8/4K3 w", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
    {"SlashAtRankStartDoesNothing", "8//8/8/8/8/8/8/4K3 b", "8/8/8/8/8/8/8/4K3 b - - 0 1"},
    // 4+4 fills the eighth rank; the pawn starts the seventh, the slash ends it. (The rights
    // have no king and rook: dropped.)
    {"RankSpillsOver", "44p/8/8/8/8/8/8 b Kk e3", "8/p7/8/8/8/8/8/8 b - e3 0 1"},
    {"BoardEndsWithoutSeparator", "8/8/8/8/8/8/8/R3K2Rb KQ", "8/8/8/8/8/8/8/R3K2R b KQ - 0 1"},
    {"TruncatedBoard", "rnbq", "rnbq4/8/8/8/8/8/8/8 w - - 0 1"},
    {"HighBytesAndControlsSeparate", "\x80\t 4k3/8/8/8/8/8/8/R3K2R\xff b\x01KQ\x7f e3",
     "4k3/8/8/8/8/8/8/R3K2R b KQ e3 0 1"},
    {"HighBytesBeforeEnPassant", "4k3/8/8/8/8/8/8/R3K2R b KQ\x90\xfe e3",
     "4k3/8/8/8/8/8/8/R3K2R b KQ e3 0 1"},
    {"LongTextReadAsFirst255", std::string(250, ' ') + "4k3/8/8/8/8/8/8/4K3 b",
     "4k3/8/8/8/8/8/8/8 w - - 0 1"},
};

class FenTable : public ::testing::TestWithParam<FenCase> {};

TEST_P(FenTable, ReadsAndWrites) {
  EXPECT_EQ(RoundTrip(GetParam().text), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Chess, FenTable, ::testing::ValuesIn(fenCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The expected numbers follow from the square formula: e8 is 7 * 16 + 4 = 116, e3 is 2 * 16 + 4 =
// 36 and e6 is 5 * 16 + 4 = 84.
TEST(Fen, ReadsFields) {
  Board board;
  board.ReadFen("r3k2r/8/8/8/8/8/8/R3K2R b KQkq e3 45 80");
  EXPECT_EQ(board.squares[116], BlackKing);
  EXPECT_EQ(board.squares[4], WhiteKing);
  EXPECT_EQ(board.sideToMove, Black);
  EXPECT_EQ(board.castling, 15);
  EXPECT_EQ(board.epSquare, 36);
  EXPECT_EQ(board.halfmoveClock, 45);
  EXPECT_EQ(board.fullmoveNumber, 80);
  EXPECT_FALSE(board.chess960);
  // Reuses the board and leaves out both counters: 45 and 80 must go back to 0 and 1 instead of
  // surviving from the first text.
  board.ReadFen("r3k2r/8/8/8/8/8/8/R3K2R w Kq e6");
  // The rights are a bit mask; K and q together give 1 + 8 = 9, all four give 15.
  EXPECT_EQ(board.castling, 9);
  EXPECT_EQ(board.epSquare, 84);
  EXPECT_EQ(board.halfmoveClock, 0);
  EXPECT_EQ(board.fullmoveNumber, 1);
}

TEST(Fen, ReplacesThePreviousPosition) {
  Board board;
  board.ReadFen(StartFen);
  // A leftover value that Compare would not notice, which is why the clock has its own check at
  // the end.
  board.halfmoveClock = 7;
  board.ReadFen("8/8/8/8/8/8/8/8 b");
  // A new Board is empty with White to move, so only the side has to be changed to get the
  // expected position.
  Board cleared;
  cleared.sideToMove = Black;
  EXPECT_EQ(board.Compare(cleared), 0);
  EXPECT_EQ(board.halfmoveClock, 0);
}

TEST(Fen, LongestTexts) {
  // A piece on every square, four rights, an en-passant square and the largest numbers read.
  for (bool chess960 : {false, true}) {
    Board board;
    board.ReadFen(
        "rqqqkqqr/qqqqqqqq/qqqqqqqq/qqqqqqqq/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/RQQQKQQR w KQkq e3 "
        "123456 1234567",
        chess960);
    char buffer[FenBufferSize];
    const std::string text = board.WriteFen(buffer);
    // Eight ranks of eight letters and seven slashes: 64 + 7 = 71. The remaining fields take 21
    // characters, which makes 92.
    EXPECT_EQ(text.find(' '), 71u);
    EXPECT_EQ(text.substr(71), " w KQkq e3 9999 99999");
    EXPECT_EQ(text.size(), 92u);
    // Shredder style names the files of the castling rooks, here h and a, with capitals for White.
    EXPECT_EQ(std::string(board.WriteFen(buffer, FenCastling::Shredder)).substr(71, 7),
              " w HAha");
  }
  // Counted on by moves, the numbers pass what a FEN gives and still fit.
  Board board;
  // Set directly, because reading would cap the numbers at 9999 and 99999.
  board.halfmoveClock = 2147483647;
  board.fullmoveNumber = 2147483647;
  char buffer[FenBufferSize];
  EXPECT_STREQ(board.WriteFen(buffer), "8/8/8/8/8/8/8/8 w - - 2147483647 2147483647");
}

TEST(Fen, NeverReadsPastTheLimitOrTheEnd) {
  // Exactly 255 bytes without a terminator: reading one more would be out of bounds.
  std::vector<char> unterminated(255, '8');
  Board board;
  board.ReadFen(unterminated.data());
  char buffer[FenBufferSize];
  EXPECT_STREQ(board.WriteFen(buffer), "8/8/8/8/8/8/8/8 w - - 0 1");
  std::vector<char> endsInEnPassant(255, ' ');
  // The tail is 21 characters without its terminator and is copied to offset 234, so the file
  // letter "e" is the very last byte. Looking for its rank digit would read past the vector; the
  // half-given square must count as none.
  const char tail[] = "8/8/8/8/8/8/8/8 b - e";
  std::memcpy(endsInEnPassant.data() + 255 - (sizeof tail - 1), tail, sizeof tail - 1);
  board.ReadFen(endsInEnPassant.data());
  EXPECT_STREQ(board.WriteFen(buffer), "8/8/8/8/8/8/8/8 b - - 0 1");
  // The read before left Black to move, so White to move here shows that a null pointer resets the
  // board and does not just leave it alone.
  board.ReadFen(nullptr);
  EXPECT_STREQ(board.WriteFen(buffer), "8/8/8/8/8/8/8/8 w - - 0 1");
}

TEST(Fen, RandomBytesGiveSoundPositions) {
  // The fixed seed makes a failing round repeatable. Lengths run from 0 to 299, so some texts pass
  // the 255-byte limit.
  std::mt19937 random(7);
  const char alphabet[] = "KQRBNPkqrbnp12345678/-wb abcdefgh09\t\x80\xff";
  for (int round = 0; round < 3000; ++round) {
    std::string text(random() % 300, ' ');
    for (char& c : text) {
      // Odd rounds use arbitrary bytes. Even rounds draw from characters that mostly mean
      // something in a FEN, which gets further into the parser; the - 1 keeps the terminator out
      // of the draw.
      c = (round % 2) ? static_cast<char>(random() % 256)
                      : alphabet[random() % (sizeof alphabet - 1)];
      // A NUL would end the text at this point and make the round shorter than intended.
      if (c == '\0') c = '1';
    }
    Board board;
    board.ReadFen(text.c_str());
    for (int i = 0; i < 128; ++i) {
      ASSERT_TRUE(board.squares[i] >= Empty && board.squares[i] <= BlackKing);
      if (!OnBoard(i)) {
        ASSERT_EQ(board.squares[i], Empty);
      }
    }
    // An en-passant square on the first rank, below 16, must have been dropped.
    ASSERT_TRUE(board.epSquare == NoSquare || (OnBoard(board.epSquare) && board.epSquare >= 16));
    ASSERT_TRUE(board.sideToMove == White || board.sideToMove == Black);
    ASSERT_EQ(board.castling & ~15, 0);
    // What is written reads back as the same position.
    char buffer[FenBufferSize];
    board.WriteFen(buffer);
    // 92 is the length reached in LongestTexts, where every field is at its longest.
    ASSERT_LE(std::strlen(buffer), 92u);
    Board again;
    again.ReadFen(buffer);
    ASSERT_EQ(again.Compare(board), 0) << buffer;
  }
}

// Other tests take a new Board as the expected empty position, so they depend on these defaults.
TEST(Board, NewBoardIsCleared) {
  Board board;
  for (int code : board.squares) EXPECT_EQ(code, Empty);
  EXPECT_EQ(board.castling, 0);
  EXPECT_EQ(board.epSquare, NoSquare);
  EXPECT_EQ(board.sideToMove, White);
  EXPECT_EQ(board.halfmoveClock, 0);
}

// Compare returns 0 for equal, 1 for the squares, 2 for castling, 3 for the en-passant square and
// 4 for the side. Rows that change two fields fix the order: castling and en passant together must
// give 2.
TEST(Board, CompareReportsTheFirstDifference) {
  Board a;
  a.ReadFen("r3k2r/8/8/8/4P3/8/8/R3K2R b KQkq e3");
  struct Change {
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*apply)(Board&);
    int code;
  };
  const Change changes[] = {
      {[](Board&) {}, 0},
      {[](Board& b) { b.halfmoveClock = 9; }, 0},
      {[](Board& b) { b.SetSquare(0, Empty); }, 1},
      {[](Board& b) {
         b.SetSquare(0, Empty);
         b.sideToMove = White;
       },
       1},
      {[](Board& b) {
         b.castling = 3;
         b.epSquare = NoSquare;
       },
       2},
      {[](Board& b) {
         b.epSquare = NoSquare;
         b.sideToMove = White;
       },
       3},
      {[](Board& b) { b.sideToMove = White; }, 4},
  };
  for (const Change& change : changes) {
    Board b;
    b.CopyFrom(a);
    change.apply(b);
    EXPECT_EQ(a.Compare(b), change.code);
  }
}

TEST(Board, CopyFromAndClear) {
  Board a;
  a.ReadFen("r3k2r/8/8/8/4P3/8/8/R3K2R b KQkq e3");
  a.halfmoveClock = 17;
  Board b;
  b.CopyFrom(a);
  EXPECT_EQ(b.Compare(a), 0);
  // Compare would return 0 even if the clock had been lost in the copy.
  EXPECT_EQ(b.halfmoveClock, 17);
  Board c(a);
  EXPECT_EQ(c.halfmoveClock, 17);
  b.Clear();
  EXPECT_EQ(b.Compare(Board()), 0);
  EXPECT_EQ(b.halfmoveClock, 0);
}

TEST(Board, PieceLetters) {
  // Both colours share their letters: code 8 reads expected[7], "N", just as code 2 does. Codes 1
  // and 7 have a blank, as do codes outside the range.
  const char expected[] = " NBRQK NBRQK";  // codes 1 to 12
  for (int code = 1; code <= 12; ++code) EXPECT_EQ(PieceLetter(code), expected[code - 1]) << code;
  for (int code : {0, -1, 13, 99}) EXPECT_EQ(PieceLetter(code), ' ') << code;
}

}  // namespace
}  // namespace chess
