/*
 * Exercises reading and writing of chess move text through a board. Tables pair a FEN and a text
 * with the expected move, or a FEN and a move with the expected text, and run as parameterized
 * tests. Wider tests then draw on one shared set of positions: reading is compared field by field
 * with a plain reference reader, written moves are read back, and random text and random move
 * values are fed in. Moves are mostly named by coordinates such as "e2e4", while the numeric
 * squares count rank times 16 plus file.
 */
#include "chess/move_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "chess/board.h"
#include "chess/move_generator.h"
#include "plain_chess.h"
#include "random_positions.h"

namespace chess {
namespace {

Board FromFen(const char* fen) {
  Board board;
  board.ReadFen(fen);
  return board;
}

// Works on its own copy of the text. The pushed zero gives the cleaner a terminated buffer it may
// write to, and returning through c_str() ends the result at the first zero. Without that the
// string would keep the extra zero and compare unequal to the expected text.
std::string Cleaned(std::string text, void (*clean)(char*)) {
  text.push_back('\0');
  clean(text.data());
  return text.c_str();
}

struct TextCase {
  const char* text;
  const char* result;
};

class SpellCastlingTable : public ::testing::TestWithParam<TextCase> {};

TEST_P(SpellCastlingTable, TurnsZerosIntoLettersOnlyInCastling) {
  EXPECT_EQ(Cleaned(GetParam().text, SpellCastling), GetParam().result);
}

// Only a complete castling group changes: "0-0-0-0" has one zero too many, "0-0e4" runs on into
// other text, and the zeros of "100." and "10. e4" belong to move numbers. A move number before
// the castling, with or without a space, stays as it is, and so do the marks after it.
INSTANTIATE_TEST_SUITE_P(
    Chess, SpellCastlingTable,
    ::testing::Values(TextCase{"0-0", "O-O"}, TextCase{"o-o-o", "O-O-O"}, TextCase{"0-0+", "O-O+"},
                      TextCase{"0-0-0#", "O-O-O#"}, TextCase{"00", "OO"}, TextCase{"O-0", "O-O"},
                      TextCase{"1. 0-0", "1. O-O"}, TextCase{"12.0-0!", "12.O-O!"},
                      TextCase{"0000", "0000"}, TextCase{"100.", "100."},
                      TextCase{"10. e4", "10. e4"}, TextCase{"0-0-0-0", "0-0-0-0"},
                      TextCase{"0-0e4", "0-0e4"}, TextCase{"book", "book"}, TextCase{"0", "0"}));

struct ReadCase {
  const char* fen;
  const char* text;
  const char* move;                // coordinates, or empty when no move is read
  // Rows that leave this out expect Found even when the move is empty: the text was understood,
  // but no single legal move fits it. TooShort is for texts that hold too little to describe a
  // move.
  std::int32_t described = Found;  // what DescribeMoveText says of the text
};

// The knights on b1 and f3 both reach d2, so "Nd2" has no single answer and must read as nothing.
constexpr const char* twoKnights = "4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1";
// Both rooks reach a3 along the same file, so only a rank digit separates them: "R1a3" or "R5a3".
// Rb5 is open to the a5 rook alone.
constexpr const char* twoRooks = "4k3/8/8/R7/8/8/8/R3K3 w - - 0 1";
constexpr const char* promotion = "k7/4P3/8/8/8/8/8/4K3 w - - 0 1";
// The e7 pawn can push to e8 or take on d8, so the file of the target decides between "e8" and
// "ed8".
constexpr const char* promotionCapture = "3r4/4P3/8/8/8/8/k7/4K3 w - - 0 1";
constexpr const char* castles = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
constexpr const char* blackCastles = "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1";
// The bishop on c4 attacks f1 through d3 and e2. That bars castling on the king's side, while d1
// and c1 stay free for the queen's side.
constexpr const char* castleThroughCheck = "4k3/8/8/8/2b5/8/8/R3K2R w KQ - 0 1";
constexpr const char* scholar =
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4";
constexpr const char* enPassant = "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1";
// The white pawn goes from e5 to d6 as in the en passant position, but here it takes a knight.
// "exd6" must read, and the same text marked "e.p." must not.
constexpr const char* captureOnD6 = "4k3/8/3n4/4P3/8/8/8/4K3 w - - 0 1";
// The queen on f1 and the pawn on d2 both reach d3. With no piece letter the pawn moves, and a "q"
// in either case selects the queen.
constexpr const char* queenOrPawn = "4k3/8/8/8/8/8/3P4/4KQ2 w - - 0 1";
// Pawns on a5 (takes on b6) and a7 (promotes on a8).
constexpr const char* twoPawnsOnA = "4k3/P7/1p6/P7/8/8/8/4K3 w - - 0 1";

// An ambiguous text gives no move rather than a first match. A promotion without a letter becomes
// a queen, and a capture sign is not checked against the board: "Qf7" reads as a capture, and
// "qxd3" reads although d3 is empty. The padded rows test the limit of 18 characters: 14 spaces
// leave room for just four more, so "Ng1f3" loses its last digit.
const ReadCase readCases[] = {
    {StartFen, "e4", "e2e4"},
    {StartFen, "e2e4", "e2e4"},
    {StartFen, "e2-e4", "e2e4"},
    {StartFen, "Nf3", "g1f3"},
    {StartFen, "g1f3", "g1f3"},
    {StartFen, "Ng1f3", "g1f3"},
    {StartFen, "Ng1-f3", "g1f3"},
    {StartFen, "e5", ""},
    {StartFen, "e2e5", ""},
    {StartFen, "1. e4", "e2e4"},
    {StartFen, "Nf3!?", "g1f3"},
    {StartFen, "nf3", "g1f3"},    // no file is called n: a knight
    {StartFen, "Ne2e4", "e2e4"},  // the origin square decides the piece
    {StartFen, "Pe4", "e2e4"},    // a 'P' is dropped: a pawn move
    {StartFen,
     "\x80\xff"
     "e4",
     "e2e4"},                       // bytes of 128 and above are dropped
    {twoPawnsOnA, "a9b0", "a5b6"},  // digits that are no rank are dropped
    {StartFen, "", "", TooShort},
    {StartFen, "N", "", TooShort},
    {StartFen, "x+", "", TooShort},
    {StartFen, "0000", "", TooShort},  // the null move is no castling
    {StartFen, "100.", "", TooShort},
    {StartFen, "O-O", ""},
    {StartFen,
     "Nf3"
     "               "
     "e5",
     "g1f3"},  // only 18 characters read
    {StartFen,
     "Nf3"
     "               "
     "e",
     "g1f3"},
    {StartFen, "              Ng1f3      ", ""},  // cut to "Ng1f"
    {scholar, "Qxf7#", "h5f7"},
    {scholar, "Qxf7", "h5f7"},
    {scholar, "Qf7", "h5f7"},
    {scholar, "Bxf7+", "c4f7"},
    {twoKnights, "Nd2", ""},
    {twoKnights, "Nbd2", "b1d2"},
    {twoKnights, "Nfd2", "f3d2"},
    {twoKnights, "N3d2", "f3d2"},
    {twoKnights, "b1d2", "b1d2"},
    {twoRooks, "Ra3", ""},
    {twoRooks, "R1a3", "a1a3"},
    {twoRooks, "R5a3", "a5a3"},
    {twoRooks, "Rb5", "a5b5"},
    {promotion, "e8", "e7e8q"},
    {promotion, "e7e8", "e7e8q"},
    {promotion, "e8=Q", "e7e8q"},
    {promotion, "e8Q+", "e7e8q"},
    {promotion, "e8N", "e7e8n"},
    {promotion, "e7e8n", "e7e8n"},
    {promotion, "e8=R", "e7e8r"},
    {promotion, "e8=B", "e7e8b"},
    {promotion, "e7e8k", ""},
    {promotionCapture, "exd8=Q", "e7d8q"},
    {promotionCapture, "ed8", "e7d8q"},
    {promotionCapture, "e7d8", "e7d8q"},
    {promotionCapture, "exd8N", "e7d8n"},
    {promotionCapture, "e8", "e7e8q"},
    {castles, "O-O", "e1g1"},
    {castles, "0-0", "e1g1"},
    {castles, "o-o", "e1g1"},
    {castles, "0-0+", "e1g1"},
    {castles, "O-O-O", "e1c1"},
    {castles, "0-0-0", "e1c1"},
    {castles, "e1g1", "e1g1"},
    {castles, "Ke1c1", "e1c1"},
    {castles, "10. 0-0", "e1g1"},
    {castles, "0000", "", TooShort},
    {castles, "e1h1", ""},
    {blackCastles, "O-O", "e8g8"},
    {blackCastles, "O-O-O", "e8c8"},
    {castleThroughCheck, "O-O", ""},
    {castleThroughCheck, "O-O-O", "e1c1"},
    {enPassant, "exd6", "e5d6"},
    {enPassant, "ed", "e5d6"},
    {enPassant, "e5d6", "e5d6"},
    // Engine spellings: read as the move they mean or as nothing, never as another move.
    {enPassant, "exd6e.p.", "e5d6"},
    {enPassant, "exd6ep", "e5d6"},
    {enPassant, "e5d6ep", "e5d6"},
    {enPassant, "exd6 e.p.", "e5d6"},
    {enPassant, "exd6e.p.+", "e5d6"},
    {captureOnD6, "exd6e.p.", ""},  // no en passant here
    {captureOnD6, "exd6", "e5d6"},
    {queenOrPawn, "qd3", "f1d3"},
    {queenOrPawn, "Qd3", "f1d3"},
    {queenOrPawn, "d3", "d2d3"},
    {queenOrPawn, "qxd3", "f1d3"},
    {queenOrPawn, "ke2", "e1e2"},
    {queenOrPawn, "kd1", "e1d1"},
    {scholar, "qxf7#", "h5f7"},
    {twoKnights, "nbd2", "b1d2"},
    {twoKnights, "n3d2", "f3d2"},
    {twoKnights, "nd2", ""},
    {castles, "rb1", "a1b1"},
    {castles, "rxa8", "a1a8"},
    {twoPawnsOnA, "ab", "a5b6"},  // the b is a file here, not a bishop
    {twoPawnsOnA, "axb6", "a5b6"},
    {twoPawnsOnA, "a8", "a7a8q"},
    {twoPawnsOnA, "a8b", "a7a8b"},
    {twoPawnsOnA, "a8=B", "a7a8b"},
    {twoPawnsOnA, "a7a8b", "a7a8b"},
    // Promotion forms and marks.
    {promotion, "e8Q", "e7e8q"},
    {promotion, "e8q", "e7e8q"},
    {promotion, "e8=q", "e7e8q"},
    {promotion, "e7e8Q", "e7e8q"},
    {promotion, "e7-e8=Q", "e7e8q"},
    {promotion, "e8(Q)", "e7e8q"},
    {promotion, "e8/Q", "e7e8q"},
    {promotion, "e8=n", "e7e8n"},
    {promotion, "e8=N+", "e7e8n"},
    {promotion, "e8=Q#", "e7e8q"},
    {StartFen, "Nf3+", "g1f3"},
    {StartFen, "Nf3#", "g1f3"},
    {StartFen, "Nf3!!", "g1f3"},
    {StartFen, "Nf3?!", "g1f3"},
    {StartFen, "Nf4", ""},
    {StartFen, "Bc4", ""},
};

class ReadMoveTable : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadMoveTable, ReadsTheOneFittingMove) {
  const ReadCase& c = GetParam();
  const Board board = FromFen(c.fen);
  const Move move = board.ReadMove(c.text);
  // The status is checked apart from the move because the two can differ: "Nd2" with two knights
  // is Found as a text and still yields no move.
  EXPECT_EQ(DescribeMoveText(board, c.text).status, c.described);
  char text[CoordinateBufferSize];
  if (*c.move == '\0') {
    EXPECT_TRUE(move.IsEmpty());
    // A failed read must return a wholly blank move, not one half filled from a candidate that was
    // rejected later.
    EXPECT_EQ(move.from, 0);
    EXPECT_EQ(move.savedEpSquare, NoSquare);
  } else {
    EXPECT_STREQ(MoveToCoordinates(move, text), c.move);
  }
}

INSTANTIATE_TEST_SUITE_P(Chess, ReadMoveTable, ::testing::ValuesIn(readCases));

TEST(ReadMove, FillsTheWholeMove) {
  const Board board = FromFen(enPassant);
  const Move move = board.ReadMove("exd6");
  // Equality, not a bit test, so a surplus flag fails as well. The target square d6 is empty here,
  // so the captured pawn on the next line can't be taken from the target square.
  EXPECT_EQ(move.flags, EnPassant | Capture | PawnMove);
  EXPECT_EQ(move.captured, BlackPawn);
  const Move castle = FromFen(castles).ReadMove("O-O");
  EXPECT_EQ(castle.flags, Castle);
  Board after = FromFen(castles);
  Move played = castle;
  EXPECT_TRUE(after.PlayMove(played));
  // Index 5 is rank 0 times 16 plus file 5, which is f1, the square the king's rook lands on. It
  // shows that the move as read carries enough to be played in full.
  EXPECT_EQ(after.squares[5], WhiteRook);
}

TEST(ReadMove, NeverReadsPast18Characters) {
  // 18 bytes without a terminator: a nineteenth read would be out of bounds.
  std::vector<char> text(18, ' ');
  // The move fills bytes 14 to 17, the last four of the 18, so the reader has to go through all
  // the allowed characters to find it and must still stop there.
  std::memcpy(text.data() + 14, "e2e4", 4);
  char coordinates[CoordinateBufferSize];
  EXPECT_STREQ(MoveToCoordinates(FromFen(StartFen).ReadMove(text.data()), coordinates), "e2e4");
  EXPECT_TRUE(FromFen(StartFen).ReadMove(nullptr).IsEmpty());
  // A null text counts as an empty one: no move is returned and the status is TooShort.
  EXPECT_EQ(DescribeMoveText(FromFen(StartFen), nullptr).status, TooShort);
}

std::vector<std::string> TestPositions() {
  std::vector<std::string> fens = {StartFen, twoKnights, twoRooks, promotion, promotionCapture,
                                   castles, blackCastles, scholar, enPassant,
                                   "4k3/8/8/8/8/8/8/R3r3 w - - 0 1",  // no white king
                                   "4k3/8/8/8/8/1N6/8/1N3NK1 w - - 0 1",
                                   // 259 pseudo-legal moves, more than a list holds
                                   "nQQQk1r1/1Q2QPQP/Q6Q/Q4Q1Q/Q6Q/Q3Q2r/Q6Q/BQQQKQQQ w - - 0 1"};
  std::ifstream file(KOLVEX_TEST_DATA_DIR "/chess_perft_positions.txt");
  std::string line;
  while (std::getline(file, line)) {
    // Blank lines and lines starting with '#' are skipped. A file that can't be opened adds no
    // lines and raises no error here.
    if (!line.empty() && line[0] != '#') fens.push_back(line);
  }
  // And positions reached by seeded random games.
  MoveGenerator generator;
  for (unsigned seed = 1; seed <= 6; ++seed) {
    std::mt19937 random(seed);
    // Odd seeds start from the initial position and even ones from the bare castling position, so
    // both crowded and open boards turn up.
    Board board = FromFen(seed % 2 ? StartFen : castles);
    for (int ply = 0; ply < 60; ++ply) {
      MoveList list;
      generator.GenerateLegal(board, list);
      // Mate or stalemate ends the game early. The check must come before the next line, which
      // would otherwise take a remainder by zero.
      if (list.count == 0) break;
      generator.MakeMove(board, list.moves[random() % static_cast<unsigned>(list.count)]);
      char fen[FenBufferSize];
      // Keeps the position after plies 5, 11, 17 and so on up to 59, counted from 0: at most ten
      // for each game and 60 over the six seeds.
      if (ply % 6 == 5) fens.push_back(board.WriteFen(fen));
    }
  }
  return fens;
}

// Uses EXPECT for each field, so one mismatch doesn't hide the others. The saved castling, en
// passant and clock fields count too, since a move as read must be complete and not just name the
// right squares.
void ExpectSameMove(const Move& a, const Move& b, const std::string& context) {
  EXPECT_EQ(a.from, b.from) << context;
  EXPECT_EQ(a.to, b.to) << context;
  EXPECT_EQ(a.flags, b.flags) << context;
  EXPECT_EQ(a.promotion, b.promotion) << context;
  EXPECT_EQ(a.captured, b.captured) << context;
  EXPECT_EQ(a.savedCastling, b.savedCastling) << context;
  EXPECT_EQ(a.savedEpSquare, b.savedEpSquare) << context;
  EXPECT_EQ(a.savedHalfmoveClock, b.savedHalfmoveClock) << context;
}

TEST(ReadMove, FilteringFirstGivesThePlainResult) {
  // These texts are tried on every position whether or not they fit, so the two readers must also
  // agree on when to find nothing.
  const char* extraTexts[] = {"O-O",  "O-O-O", "e4", "d5",   "Nc3",   "Nd2",  "Rd1", "Qh5", "Kf1",
                              "exd5", "a8",    "b1", "h8=Q", "bxa8N", "gxh1", "Bb5", "Ke2", "ed"};
  bool sawFullList = false;
  for (const std::string& fen : TestPositions()) {
    const Board board = FromFen(fen.c_str());
    const Board before = board;
    MoveGenerator generator;
    Board work = board;
    MoveList pseudo;
    generator.GeneratePseudoLegal(work, pseudo);
    std::vector<std::string> texts(std::begin(extraTexts), std::end(extraTexts));
    // A full list means that moves may have been cut off at the end. The position with 259
    // pseudo-legal moves is there to bring this about.
    if (pseudo.count == MoveList::Capacity) {
      // Moves beyond the list's end must stay unfound: try every pair of squares.
      sawFullList = true;
      for (int from = 0; from < 64; ++from) {
        for (int to = 0; to < 64; ++to) {
          // Squares count from 0 for a1 along the ranks here: 12 gives 'a' + 4 and '1' + 1, which
          // is "e2". All 64 times 64 pairs are tried, also those no piece can play.
          const char squares[] = {static_cast<char>('a' + from % 8),
                                  static_cast<char>('1' + from / 8),
                                  static_cast<char>('a' + to % 8), static_cast<char>('1' + to / 8)};
          texts.emplace_back(squares, 4);
          // The first five origins serve only to run through the five piece letters, so each
          // letter meets each target square once. substr(2) drops the origin: "a1e4" becomes "Qe4"
          // in the first round.
          if (from < 5) texts.push_back(std::string(1, "QRBNK"[from]) + texts.back().substr(2));
        }
      }
    }
    for (int i = 0; i < pseudo.count; ++i) {
      Move move = pseudo.moves[i];
      char coordinates[CoordinateBufferSize];
      texts.push_back(MoveToCoordinates(move, coordinates));
      // Leaves the target and any promotion letter: "e7e8q" becomes "e8q".
      texts.push_back(texts.back().substr(2));
      for (int style : {0, 1}) {
        char san[MoveTextBufferSize];
        // WriteMove may fill in or empty the move it is given, so each style starts from a fresh
        // copy. A pseudo-legal move that is not legal may give an empty text, which is compared
        // like the others.
        Move copy = move;
        board.WriteMove(copy, san, style);
        texts.push_back(san);
      }
    }
    for (const std::string& text : texts) {
      ExpectSameMove(board.ReadMove(text.c_str()), plain::ReadMove(board, text.c_str()),
                     fen + " / " + text);
    }
    // Reading must leave the board as it was. This is asserted so that a changed board stops the
    // test before the next position.
    ASSERT_EQ(board.Compare(before), 0);
  }
  // Fails if no position filled the list, because the search over all pairs of squares would then
  // have been skipped unnoticed.
  EXPECT_TRUE(sawFullList);
}

struct WriteCase {
  const char* fen;
  const char* move;  // coordinates
  // 1 writes SAN with '=' before the promotion letter, 0 writes SAN without it and 2 writes
  // coordinates. The row with 7 expects the same form as 0.
  int style;
  const char* text;
};

// The black king on h8 shares the eighth rank with the rook on e8. Taking that rook with promotion
// to a queen gives check, but a queen on d8 is blocked by the rook, so "d8=Q" has no '+'.
constexpr const char* promotionCheck = "4r2k/3P4/8/8/8/8/8/K7 w - - 0 1";
constexpr const char* threeKnights = "4k3/8/8/8/8/1N6/8/1N3NK1 w - - 0 1";
// Queens on f1, h1 and h3 all reach f3.
constexpr const char* threeQueens = "4k3/8/8/8/8/7Q/8/K4Q1Q w - - 0 1";

// In the mating castles the rook gives the mate: on f1 or d1 it attacks along the file of a king
// shut in by its own rooks and pawns. The last rows are moves that can't be played and must give
// an empty text.
const WriteCase writeCases[] = {
    {StartFen, "g1f3", 1, "Nf3"},
    {StartFen, "e2e4", 1, "e4"},
    {StartFen, "e2e4", 2, "e2e4"},
    {StartFen, "b1c3", 0, "Nc3"},
    {twoKnights, "b1d2", 1, "Nbd2"},
    {twoKnights, "f3d2", 1, "Nfd2"},
    {twoKnights, "f3e5", 1, "Ne5"},
    {twoRooks, "a1a3", 1, "R1a3"},
    {twoRooks, "a5a3", 1, "R5a3"},
    {twoRooks, "a1b1", 1, "Rb1"},
    // File, then rank, then both: b1 shares its file with b3 and its rank with f1.
    {threeKnights, "b1d2", 1, "Nb1d2"},
    {threeKnights, "b3d2", 1, "N3d2"},
    {threeKnights, "f1d2", 1, "Nfd2"},
    {threeQueens, "h1f3", 1, "Qh1f3"},
    {threeQueens, "h3f3", 1, "Q3f3"},
    {threeQueens, "f1f3", 1, "Qff3"},
    {threeQueens, "f1f2", 1, "Qf2"},
    // Castling that mates.
    {"4rkr1/4p1p1/8/8/8/8/8/4K2R w K - 0 1", "e1g1", 1, "O-O#"},
    {"2rkr3/2p1p3/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", 0, "O-O-O#"},
    {promotionCheck, "d7e8q", 1, "dxe8=Q+"},
    {promotionCheck, "d7e8q", 0, "dxe8Q+"},
    {promotionCheck, "d7e8q", 2, "d7e8q"},
    {promotionCheck, "d7d8n", 1, "d8=N"},
    {promotionCheck, "d7d8r", 7, "d8R"},
    {promotionCheck, "d7d8", 1, "d8=Q"},  // no letter: a queen
    {scholar, "h5f7", 1, "Qxf7#"},
    {scholar, "c4f7", 1, "Bxf7+"},
    {enPassant, "e5d6", 1, "exd6"},
    {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", 1, "O-O+"},
    {castles, "e1g1", 1, "O-O"},
    {castles, "e1c1", 0, "O-O-O"},
    {castles, "e1g1", 2, "e1g1"},
    {blackCastles, "e8c8", 1, "O-O-O"},
    {castles, "e1f1", 1, "Kf1"},
    {"4k3/8/8/8/8/8/4p3/4K3 w - - 0 1", "e1e2", 1, "Kxe2"},
    {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", 1, "Ra8#"},
    {StartFen, "e2e5", 1, ""},
    {StartFen, "e1g1", 1, ""},
    {castleThroughCheck, "e1g1", 1, ""},
};

class WriteMoveTable : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteMoveTable, WritesTheMove) {
  const WriteCase& c = GetParam();
  const Board board = FromFen(c.fen);
  Move move = board.ReadMove(c.move);
  if (move.IsEmpty()) {  // not legal: describe it by its squares only
    // Builds the square number from the characters: "e2e5" gives 1 * 16 + 4 = 20 and 4 * 16 + 4 =
    // 68. WriteMove thus receives real squares and has to reject the move itself.
    move.from = (c.move[1] - '1') * 16 + (c.move[0] - 'a');
    move.to = (c.move[3] - '1') * 16 + (c.move[2] - 'a');
  }
  // Starts with text in it, so an expected empty result passes only if WriteMove really writes the
  // terminator.
  char buffer[MoveTextBufferSize] = "junk";
  EXPECT_STREQ(board.WriteMove(move, buffer, c.style), c.text);
  // The move must be emptied exactly when nothing is written, so a caller can test either one.
  EXPECT_EQ(move.IsEmpty(), *c.text == '\0');
}

INSTANTIATE_TEST_SUITE_P(Chess, WriteMoveTable, ::testing::ValuesIn(writeCases));

TEST(WriteMove, ResolvesABareMove) {
  // Only the squares given: the flags and the captured piece come from the position.
  const Board board = FromFen(promotionCheck);
  Move move;
  move.from = 99;  // d7
  move.to = 116;   // e8
  char buffer[MoveTextBufferSize];
  EXPECT_STREQ(board.WriteMove(move, buffer, 1), "dxe8=Q+");
  EXPECT_EQ(move.flags, Promotion | Capture | PawnMove);
  // No promotion piece was set above, so the queen is the default that WriteMove also stores back
  // into the move.
  EXPECT_EQ(move.promotion, WhiteQueen);
  EXPECT_EQ(move.captured, BlackRook);
}

// SAN written for every legal move of many random positions reads back as that very move, in
// each style, and with its piece letter in lower case as some engines print it (not b, which
// is a file).
TEST(WriteMove, ReadsBackAsTheSameMove) {
  std::vector<std::string> fens = TestPositions();
  for (const std::string& fen : test::RandomPositions(14, 800)) fens.push_back(fen);
  int fileAndRank = 0;  // texts that needed both origin coordinates
  for (const std::string& fen : fens) {
    const Board board = FromFen(fen.c_str());
    Board work = board;
    MoveGenerator generator;
    MoveList list;
    generator.GenerateLegal(work, list);
    for (int i = 0; i < list.count; ++i) {
      for (int style : {0, 1, 2}) {
        Move move = list.moves[i];
        char text[MoveTextBufferSize];
        board.WriteMove(move, text, style);
        std::vector<std::string> spellings = {text};
        if (std::strchr("NRQK", text[0]) != nullptr) {
          spellings.push_back(text);
          spellings.back()[0] = static_cast<char>(text[0] - 'A' + 'a');
        }
        const std::size_t length = std::strlen(text);
        // Counts texts such as "Nb1d2": letter, file, rank, then the target. The length test keeps
        // out "Nf3+", whose second and third characters are also a file and a rank but name the
        // target. Style 2 is left out because it writes plain coordinates.
        fileAndRank += style != 2 && length >= 5 && text[1] >= 'a' && text[1] <= 'h' &&
                       text[2] >= '1' && text[2] <= '8' && std::strchr("NBRQK", text[0]);
        for (const std::string& spelling : spellings) {
          const Move read = board.ReadMove(spelling.c_str());
          ASSERT_FALSE(read.IsEmpty()) << fen << " / " << spelling;
          // The flags are compared besides SameMove, so a text that comes back as the right
          // squares with, say, a lost capture flag still fails.
          ASSERT_TRUE(SameMove(read, list.moves[i]) && read.flags == list.moves[i].flags)
              << fen << " / " << spelling;
        }
      }
    }
  }
  // Without a single text of this kind the hardest form of disambiguation would have gone
  // untested.
  EXPECT_GT(fileAndRank, 0);
}

TEST(MoveText, RandomTextAndGarbageMovesAreSafe) {
  std::mt19937 random(11);
  // Mostly characters that occur in real move texts, so that random strings often come close to a
  // valid move. The tab and the byte 0x80 add whitespace and a value outside ASCII.
  const char alphabet[] = "abcdefghKQRBNPOo0123456789x-+=#!?. kqrbn\t\x80";
  const std::vector<std::string> fens = TestPositions();
  for (int round = 0; round < 4000; ++round) {
    const Board board = FromFen(fens[random() % fens.size()].c_str());
    std::string text(random() % 30, ' ');
    // The minus one leaves out the terminating zero, which would cut the text short. Lengths run
    // from 0 to 29 and so go past the 18 characters that are read.
    for (char& c : text) c = alphabet[random() % (sizeof alphabet - 1)];
    // Whatever the text, the move read is none or one that plays.
    Move read = board.ReadMove(text.c_str());
    Board reader = board;
    ASSERT_TRUE(read.IsEmpty() || reader.PlayMove(read)) << text;
    Move garbage;
    // Gives -200 to 199, which covers negative squares and squares past the end of the board as
    // well as real ones.
    garbage.from = static_cast<std::int32_t>(random() % 400) - 200;
    garbage.to = static_cast<std::int32_t>(random() % 400) - 200;
    garbage.flags = static_cast<std::int32_t>(random());
    garbage.promotion = static_cast<std::int32_t>(random() % 30) - 10;
    char buffer[MoveTextBufferSize];
    board.WriteMove(garbage, buffer, static_cast<int>(random() % 3));
    // Whatever the move holds, the text must end within the buffer, terminator included.
    ASSERT_LT(std::strlen(buffer), static_cast<std::size_t>(MoveTextBufferSize));
    Board copy = board;
    copy.PlayMove(garbage);
  }
}

}  // namespace
}  // namespace chess
