/*
 * Checks how the lines an engine prints become UCI info lines for the GUI. Tables of cases drive
 * engine::TranslateThinking for thinking lines and TranslateStatus for stat01 lines; smaller tests
 * take ReadPonderLine, GuiPonderMove and the mate rules by themselves. A table case plays its
 * moves from the start position, fills a ThinkingContext and compares the result with literal
 * text. The thinking table is run again through a VariationMemo, whose answers must equal those
 * worked out without one.
 */
#include "engine/thinking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

#include "search/position_command.h"
#include "search/search_state.h"

namespace {

using engine::ThinkingContext;

// The start position with moves (any notation ReadMove takes) played on it.
chess::Board PositionAfter(const std::string& moves) {
  chess::Board board;
  board.ReadFen(chess::StartFen);
  std::istringstream words(moves);
  std::string word;
  // Each word is read on the board the words before it produced, as short notation needs: the e5
  // of "e4 e5" is Black's move only once e4 has been played. No words leave the start position.
  while (words >> word) {
    chess::Move move = board.ReadMove(word.c_str());
    // Not ASSERT, because gtest's fatal checks can stand only in functions that return nothing,
    // and this one returns the board.
    EXPECT_FALSE(move.IsEmpty()) << word;
    board.PlayMove(move);
  }
  return board;
}

std::string Coordinates(const chess::Move& move) {
  char buffer[chess::CoordinateBufferSize];
  // An empty move gives "", the text with which the tables say that no move is expected, so one
  // comparison covers both.
  return move.IsEmpty() ? "" : chess::MoveToCoordinates(move, buffer);
}

// One line as the engine prints it, the search it belongs to, and the translation expected. The
// words before the variation are ply, score, time and nodes, in that order.
struct ThinkingCase {
  const char* name;
  const char* moves;  // the engine's position: these moves from the start
  std::int32_t state;  // search::SearchState
  // With a hint set, the variation is read as starting after that move, and the score is taken as
  // the engine's own.
  const char* hint;       // read on the engine's position; "" none
  const char* guiPonder;  // the GUI's position is the engine's after this move; "" another
  // -1 is no limit. Passing the limit asks for a move, reaching it does not: with 5, depth 6 sets
  // moveNow in state 1 and depth 5 does not. The rows in states 0 and 3 leave it false at depth 6
  // too.
  std::int64_t depthLimit;
  const char* line;
  const char* info;  // nullptr: not a thinking line
  bool moveNow;
  // Stays "" in the pondering rows, even where info shows a variation.
  const char* pvFirst;   // "" not to be set
  const char* pvSecond;  // "" not to be set
};

// Test names show the case, not its bytes.
void PrintTo(const ThinkingCase& c, std::ostream* os) {
  *os << c.name;
}

// In Example the time 84 is in hundredths of a second and becomes 840 ms; 591 * 100 / 84 gives 703
// nodes per second, rounded down. A ply above 999 is divided by 1000, so 12000 is depth 12.
// Numbers too big for 64 bits stop at the limit before that: the ply of HugeWordsSaturate becomes
// 9223372036854775807 and then 9223372036854775. Words that are no move on the board reached are
// passed over and reading goes on, so e5 d4 from the start gives d2d4.
const ThinkingCase thinkingCases[] = {
    {"Example", "", 1, "", "", -1, "9 156 84 591 Nf3 Nf6 c4",
     "info depth 9 score cp 156 time 840 nodes 591 nps 703 pv g1f3 g8f6 c2c4", false, "g1f3",
     "g8f6"},
    {"PlyOver999", "", 1, "", "", -1, "12000 5 10 100 e4",
     "info depth 12 score cp 5 time 100 nodes 100 nps 1000 pv e2e4", false, "e2e4", ""},
    {"DepthWithDot", "", 1, "", "", -1, "9. 5 10 100",
     "info depth 9 score cp 5 time 100 nodes 100 nps 1000", false, "", ""},
    {"PlusSign", "", 1, "", "", -1, "9 +15 8 125215 Nc3",
     "info depth 9 score cp 15 time 80 nodes 125215 nps 1565187 pv b1c3", false, "b1c3", ""},
    {"NegativeScore", "", 3, "", "", -1, "4 -30 2 50",
     "info depth 4 score cp -30 time 20 nodes 50 nps 2500", false, "", ""},
    {"ThreeWords", "", 1, "", "", -1, "9 156 84", nullptr, false, "", ""},
    {"ScoreWithLetter", "", 1, "", "", -1, "9 a156 84 591 e4", nullptr, false, "", ""},
    {"PlyWithLetter", "", 1, "", "", -1, "x9 156 84 591 e4", nullptr, false, "", ""},
    {"SignedTime", "", 1, "", "", -1, "9 156 -84 591 e4", nullptr, false, "", ""},
    {"SignedNodes", "", 1, "", "", -1, "9 156 84 +591 e4", nullptr, false, "", ""},
    {"Chatter", "", 1, "", "", -1, "tellics say Fairy-Max 5.0b", nullptr, false, "", ""},
    {"MoveNumbers", "", 1, "", "", -1, "7 20 5 100 1. Nf3 Nf6 2. c4",
     "info depth 7 score cp 20 time 50 nodes 100 nps 2000 pv g1f3 g8f6 c2c4", false, "g1f3",
     "g8f6"},
    {"MoveNumbersBlackFirst", "e4", 1, "", "", -1, "6 7 6 51406 1. ... e5 2. Nf3",
     "info depth 6 score cp 7 time 60 nodes 51406 nps 856766 pv e7e5 g1f3", false, "e7e5", "g1f3"},
    {"MarksAndBrackets", "", 1, "", "", -1, "8 6 35 188519 Nf3 ! (+) e5 <O-O> Nc3",
     "info depth 8 score cp 6 time 350 nodes 188519 nps 538625 pv g1f3 e7e5 b1c3", false, "g1f3",
     "e7e5"},
    {"LongAlgebraic", "", 1, "", "", -1, "10 37 19 113645 e2-e4 e7-e5 Ng1-f3 Nf3xe5",
     "info depth 10 score cp 37 time 190 nodes 113645 nps 598131 pv e2e4 e7e5 g1f3", false, "e2e4",
     "e7e5"},
    {"WordFromElsewhere", "", 1, "", "", -1, "3 0 1 10 e5 d4",
     "info depth 3 score cp 0 time 10 nodes 10 nps 1000 pv d2d4", false, "d2d4", ""},
    {"NothingReadable", "", 1, "", "", -1, "3 0 1 10 (book) xyz",
     "info depth 3 score cp 0 time 10 nodes 10 nps 1000", false, "", ""},
    {"Promotion", "e4 d5 exd5 c6 dxc6 Nf6 cxb7 Nbd7", 1, "", "", -1, "5 900 3 70 bxa8=Q Qc7",
     "info depth 5 score cp 900 time 30 nodes 70 nps 2333 pv b7a8q d8c7", false, "b7a8q", "d8c7"},
    {"DepthLimitPassed", "", 1, "", "", 5, "6 10 1 10 e4",
     "info depth 6 score cp 10 time 10 nodes 10 nps 1000 pv e2e4", true, "e2e4", ""},
    {"DepthLimitReached", "", 1, "", "", 5, "5 10 1 10",
     "info depth 5 score cp 10 time 10 nodes 10 nps 1000", false, "", ""},
    {"DepthLimitInAnalysis", "", 3, "", "", 5, "6 10 1 10",
     "info depth 6 score cp 10 time 10 nodes 10 nps 1000", false, "", ""},
    {"DepthLimitPlyOver999", "", 1, "", "", 5, "6000 10 1 10",
     "info depth 6 score cp 10 time 10 nodes 10 nps 1000", true, "", ""},
    // 64-bit numbers: node counts past 2^31 and 2^32, saturation at the limits.
    {"NodesPast32Bits", "", 3, "", "", -1, "30 12 1000 5000000000",
     "info depth 30 score cp 12 time 10000 nodes 5000000000 nps 500000000", false, "", ""},
    // A time of 0 tells no speed: no nps is made up.
    {"NoSpeedAtZeroTime", "", 3, "", "", -1, "30 12 0 3000000000",
     "info depth 30 score cp 12 time 0 nodes 3000000000", false, "", ""},
    {"NpsSaturates", "", 3, "", "", -1, "30 12 1 9223372036854775807",
     "info depth 30 score cp 12 time 10 nodes 9223372036854775807 nps 9223372036854775807", false,
     "", ""},
    {"HugeWordsSaturate", "", 3, "", "", -1,
     "99999999999999999999999 -99999999999999999999999 1 99999999999999999999",
     "info depth 9223372036854775 score cp -9223372036854775808 time 10 nodes "
     "9223372036854775807 nps 9223372036854775807",
     false, "", ""},
    {"HugeTimeSaturates", "", 3, "", "", -1, "1 0 99999999999999999999 5",
     "info depth 1 score cp 0 time 9223372036854775807 nodes 5 nps 0", false, "", ""},
    // Pondering. The GUI is shown a variation only when it starts from the GUI's position, after
    // the move the engine ponders on; the score is turned to the engine's side.
    {"PonderHintOtherThanGuis", "e4", 2, "e5", "d5", -1, "5 10 1 10 Nf3 Nc6",
     "info depth 5 score cp 10 time 10 nodes 10 nps 1000", false, "", ""},
    {"PonderHintHidden", "e4", 2, "e5", "e5", -1, "5 10 1 10 Nf3 Nc6",
     "info depth 5 score cp 10 time 10 nodes 10 nps 1000 pv g1f3 b8c6", false, "", ""},
    {"PonderGuiElsewhere", "e4", 2, "e5", "", -1, "5 10 1 10 Nf3 Nc6",
     "info depth 5 score cp 10 time 10 nodes 10 nps 1000", false, "", ""},
    {"PonderPredictionFirstHidden", "e4", 2, "", "e5", -1, "5 10 1 10 e5 Nf3 Nc6",
     "info depth 5 score cp -10 time 10 nodes 10 nps 1000 pv g1f3 b8c6", false, "", ""},
    {"PonderPredictionOtherThanGuis", "e4", 2, "", "c5", -1, "5 10 1 10 e5 Nf3",
     "info depth 5 score cp -10 time 10 nodes 10 nps 1000", false, "", ""},
    // Sjeng after 1. e4, the GUI pondering on 1... e6: its prediction first, the opponent's score.
    {"SjengOnGuisMove", "e4", 2, "", "e6", -1, "8     -11    19   308662  e6 d4 <e5>",
     "info depth 8 score cp 11 time 190 nodes 308662 nps 1624536 pv d2d4 e6e5", false, "", ""},
    {"SjengOnItsOwnMove", "e4", 2, "", "e6", -1, "2     -12     0       24  e5 <Nf3>",
     "info depth 2 score cp 12 time 0 nodes 24", false, "", ""},
    {"SjengMarkOnly", "e4", 2, "", "e6", -1, "8     -13    17   269999  e6 !",
     "info depth 8 score cp 13 time 170 nodes 269999 nps 1588229", false, "", ""},
    {"SjengWithoutMove", "e4", 2, "", "e6", -1, "4   -1159     0      660",
     "info depth 4 score cp 1159 time 0 nodes 660", false, "", ""},
    // Sjeng predicting a6 where the GUI ponders on c6: shown after c6, its variation would take
    // b5-d7 through the pawn there.
    {"SjengOnItsOwnMoveBlocked", "d4 d6 Nf3 Bd7 e4 Nf6 Bb5", 2, "", "c6", -1,
     "9 -919 120 2000000 a6 Bxd7+ Nbxd7 Ng5 e6",
     "info depth 9 score cp 919 time 1200 nodes 2000000 nps 1666666", false, "", ""},
    // HoiChess as White: move numbers and marks, prediction first, the opponent's score.
    {"HoiChessOnGuisMove", "d4 e6 e4 d6 Nf3 d5 Nc3 Nf6 e5", 2, "", "Ne4", -1,
     "9 -85 17 510830 5. ... Ne4 6. Nxe4 dxe4 7. Bg5 Qd7 8. Nh4 Be7 9. Bxe7 Qxe7",
     "info depth 9 score cp 85 time 170 nodes 510830 nps 3004882 pv c3e4 d5e4 c1g5 d8d7 f3h4 f8e7 "
     "g5e7 d7e7",
     false, "", ""},
    {"HoiChessOnItsOwnMove", "d4 e6 e4 d6 Nf3 d5 Nc3 Nf6 e5", 2, "", "Ne4", -1,
     "1 -69 0 164 5. ... Nfd7 6. Nxd5 exd5", "info depth 1 score cp 69 time 0 nodes 164",
     false, "", ""},
    {"HoiChessMarkFirst", "d4", 2, "", "d5", -1,
     "4 -50 0 1522 (-) 1. ... d5 2. Be3 Be6 3. Nc3",
     "info depth 4 score cp 50 time 0 nodes 1522 pv c1e3 c8e6 b1c3", false, "", ""},
    // GNU Chess: the prediction in parentheses, searched after it, its own score.
    {"GnuChessOnGuisMove", "Nf3", 2, "", "Nc6", -1, "3 +48 0 175 (Nc6) Nc3 Nf6 d4",
     "info depth 3 score cp 48 time 0 nodes 175 pv b1c3 g8f6 d2d4", false, "", ""},
    {"GnuChessOnItsOwnMove", "Nf3", 2, "", "d5", -1, "3 +48 0 175 (Nc6) Nc3 Nf6 d4",
     "info depth 3 score cp 48 time 0 nodes 175", false, "", ""},
    // Phalanx: "Hint: Nb6-d5" before, the variation after it, its own score.
    {"PhalanxAfterHint", "e4 Nf6 e5 Nd5 d4 g6 c4 Nb6 c5", 2, "Nd5", "Nd5", -1,
     "3    103     0     1501  Ng1-f3  d7-d6  c5xd6  e7xd6",
     "info depth 3 score cp 103 time 0 nodes 1501 pv g1f3 d7d6 c5d6 e7d6", false, "",
     ""},
    // A first move that is not the opponent's: the line is not from the engine's position.
    {"PonderFirstMoveNotOpponents", "e4", 2, "", "e5", -1, "5 30 1 10 Nf3 Nc6 Bb5",
     "info depth 5 score cp 30 time 10 nodes 10 nps 1000", false, "", ""},
    // Thinking nobody asked for counts as pondering.
    {"IdleBecomesPondering", "e4", 0, "", "", 5, "6 10 1 10 e5",
     "info depth 6 score cp -10 time 10 nodes 10 nps 1000", false, "", ""},
    {"IdleOnGuisMove", "e4", 0, "", "e5", -1, "6 10 1 10 e5 Nf3",
     "info depth 6 score cp -10 time 10 nodes 10 nps 1000 pv g1f3", false, "", ""},
};

class ThinkingTranslation : public testing::TestWithParam<ThinkingCase> {};

TEST_P(ThinkingTranslation, Translates) {
  const ThinkingCase& c = GetParam();
  // Built first, because hint and guiPonder are read on this position.
  chess::Board position = PositionAfter(c.moves);
  ThinkingContext context;
  context.searchState = static_cast<search::SearchState>(c.state);
  if (*c.hint) context.hintMove = position.ReadMove(c.hint);
  if (*c.guiPonder) context.guiPonderMove = position.ReadMove(c.guiPonder);
  context.depthLimit = c.depthLimit;

  engine::ThinkingResult result = engine::TranslateThinking(c.line, position, context);
  // A refused line has to leave these fields blank. Returning here also keeps the null info out of
  // the string comparison below.
  if (c.info == nullptr) {
    EXPECT_FALSE(result.recognised);
    EXPECT_TRUE(result.info.empty());
    EXPECT_FALSE(result.moveNow);
    EXPECT_EQ(result.pvMoves, 0);
    return;
  }
  ASSERT_TRUE(result.recognised);
  EXPECT_EQ(result.info, c.info);
  EXPECT_EQ(result.moveNow, c.moveNow);
  const auto state = static_cast<search::SearchState>(c.state);
  // Output that comes while no search is known is reported as pondering; the other states come
  // back as given.
  EXPECT_EQ(result.searchState,
            state == search::SearchState::Idle ? search::SearchState::Pondering : state);
  // Worked out from the table: e2e4 with "" expects 1, two moves expect 2, none 0. A row with a
  // second move therefore needs a first.
  int expectedPv = *c.pvSecond ? 2 : *c.pvFirst ? 1 : 0;
  EXPECT_EQ(result.pvMoves, expectedPv);
  if (expectedPv >= 1) {
    EXPECT_EQ(Coordinates(result.pvFirst), c.pvFirst);
  }
  if (expectedPv >= 2) {
    EXPECT_EQ(Coordinates(result.pvSecond), c.pvSecond);
  }
}

// The case names become parts of test names, so gtest wants them unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Lines, ThinkingTranslation, testing::ValuesIn(thinkingCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Also compares nodes and the scores as numbers, which the tables do not spell out. what names the
// line in a failure.
void ExpectSame(const engine::ThinkingResult& memoised, const engine::ThinkingResult& fresh,
                const std::string& what) {
  EXPECT_EQ(memoised.recognised, fresh.recognised) << what;
  EXPECT_EQ(memoised.info, fresh.info) << what;
  EXPECT_EQ(memoised.searchState, fresh.searchState) << what;
  EXPECT_EQ(memoised.moveNow, fresh.moveNow) << what;
  EXPECT_EQ(memoised.pvMoves, fresh.pvMoves) << what;
  EXPECT_EQ(memoised.nodes, fresh.nodes) << what;
  EXPECT_EQ(memoised.engineScore, fresh.engineScore) << what;
  EXPECT_EQ(memoised.uciScore.mate, fresh.uciScore.mate) << what;
  EXPECT_EQ(memoised.uciScore.value, fresh.uciScore.value) << what;
  // Moves past pvMoves are not compared: the memoised result is used for one line after another,
  // and what lies there has no meaning.
  if (fresh.pvMoves >= 1) {
    EXPECT_EQ(Coordinates(memoised.pvFirst), Coordinates(fresh.pvFirst)) << what;
  }
  if (fresh.pvMoves >= 2) {
    EXPECT_EQ(Coordinates(memoised.pvSecond), Coordinates(fresh.pvSecond)) << what;
  }
}

// Whatever the line read before it through the memo (another position, another state, a
// pondering line), each line translates as it does on its own.
TEST(VariationMemo, EveryCaseAfterEveryOtherTranslatesAsAlone) {
  // The memo and the result are made once for all passes, so that whatever a line leaves in either
  // is still there for the next one.
  auto memo = std::make_unique<engine::VariationMemo>();
  engine::ThinkingResult reused;
  const std::size_t n = std::size(thinkingCases);
  // Three cases A B C would run as A B C, then C B A, then A A B B C C. The first two orders
  // change what comes before a case, the last gives the memo a line it has just seen.
  for (std::size_t pass = 0; pass < 3; ++pass) {
    for (std::size_t k = 0; k < n; ++k) {
      // Forwards, backwards, then each case twice running.
      const ThinkingCase& c = thinkingCases[pass == 0 ? k : pass == 1 ? n - 1 - k : k];
      chess::Board position = PositionAfter(c.moves);
      ThinkingContext context;
      context.searchState = static_cast<search::SearchState>(c.state);
      if (*c.hint) context.hintMove = position.ReadMove(c.hint);
      if (*c.guiPonder) context.guiPonderMove = position.ReadMove(c.guiPonder);
      context.depthLimit = c.depthLimit;
      const engine::ThinkingResult fresh = engine::TranslateThinking(c.line, position, context);
      for (int twice = 0; twice < (pass == 2 ? 2 : 1); ++twice) {
        // This form writes into a result the caller owns instead of returning one, so what the
        // line before left there must not show.
        engine::TranslateThinking(c.line, position, context, reused, memo.get());
        ExpectSame(reused, fresh, c.name);
      }
    }
  }
}

// Variations one after the other on one position, as engines print them: repeated, sharing
// their first moves, going other ways, with marks, numbers and words that are no moves.
TEST(VariationMemo, VariationsSharingTheirStartTranslateAsAlone) {
  // The order matters, as each line meets the memo the ones before it left. The third repeats five
  // moves and adds two, the fourth parts from it after e4 e5 Nf3, the fifth is the fourth cut
  // short. Others put a word that is no move in the middle, or spell moves with numbers, marks or
  // coordinates. Rows 0 and 17 are used by index further down, so a row added before the last one
  // shifts them.
  const char* const lines[] = {
      "5 20 10 1000 e4 e5 Nf3 Nc6 Bb5",
      "5 20 10 1000 e4 e5 Nf3 Nc6 Bb5",
      "6 25 20 2000 e4 e5 Nf3 Nc6 Bb5 a6 Ba4",
      "6 22 30 3000 e4 e5 Nf3 Nf6 Nxe5",
      "6 22 30 3000 e4 e5 Nf3 Nf6",
      "7 30 40 4000 d4 d5 c4",
      "7 31 40 4000 d4 d5 c4 e6 Nc3",
      "7 31 40 4000 d4 xx c4 e6 Nc3",
      "7 31 40 4000 d4 d5 c4 e6 Nc3 Nf6 Bg5 Be7 e3 O-O Nf3 h6 Bh4 b6 cxd5 Nxd5 Bxe7 Qxe7",
      "8 31 40 4000 d4 d5 c4 e6 Nc3 Nf6 Bg5 Be7 e3 O-O Nf3 h6 Bh4 b6 cxd5 Nxd5 Bxe7 Qxe7 Nxd5",
      "8 31 40 4000 1. d4 d5 2. c4 e6 (+) 3. Nc3 !",
      "8 31 40 4000 1. d4 d5 2. c4 e6 (+) 3. Nc3 ! Nf6",
      "8 31 40 4000 e2e4 e7e5 g1f3",
      "8 31 40 4000 e4 e5 Nf3",
      "8 31 40 4000",
      "8 31 40 4000 e4",
      // Past the words the memo keeps: 40 knight moves back and forth.
      "9 0 50 5000 Nf3 Nf6 Ng1 Ng8 Nf3 Nf6 Ng1 Ng8 Nf3 Nf6 Ng1 Ng8 Nf3 Nf6 Ng1 Ng8 Nf3 Nf6 Ng1 "
      "Ng8 Nf3 Nf6 Ng1 Ng8 Nf3 Nf6 Ng1 Ng8 Nf3 Nf6 Ng1 Ng8 Nf3 Nf6 Ng1 Ng8 Nf3 Nf6",
      "9 0 50 5000 Nf3 Nf6 Ng1 Ng8 Nf3 Nf6 Ng1 Ng8 Nf3 Nf6 Ng1 Ng8 Nf3 Nf6 Ng1 Ng8 Nf3 Nf6 Ng1 "
      "Ng8 Nf3 Nf6 Ng1 Ng8 Nf3 Nf6 Ng1 Ng8 Nf3 Nf6 Ng1 Ng8 Nf3 Nf6 Ng1 Ng8 Nf3 Nf6 Ng1 Ng8",
  };
  const chess::Board position = PositionAfter("");
  ThinkingContext context;
  context.searchState = search::SearchState::Thinking;
  auto memo = std::make_unique<engine::VariationMemo>();
  engine::ThinkingResult reused;
  for (const char* line : lines) {
    const engine::ThinkingResult fresh = engine::TranslateThinking(line, position, context);
    // Two refused lines would compare equal and test nothing.
    ASSERT_TRUE(fresh.recognised) << line;
    engine::TranslateThinking(line, position, context, reused, memo.get());
    ExpectSame(reused, fresh, line);
  }
  // The long one reads all its moves, more than the memo keeps.
  const std::string last = engine::TranslateThinking(lines[17], position, context).info;
  // Three characters on from the blank before pv is the blank in front of the first move, so there
  // is one blank for each move and 40 of them mean 40 moves.
  const std::string pv = last.substr(last.find(" pv ") + 3);
  EXPECT_EQ(std::count(pv.begin(), pv.end(), ' '), 40) << last;
  // The same variation from another position is read there.
  const chess::Board other = PositionAfter("d4");
  const engine::ThinkingResult fresh = engine::TranslateThinking(lines[0], other, context);
  engine::TranslateThinking(lines[0], other, context, reused, memo.get());
  ExpectSame(reused, fresh, "after d4");
}

// The score from the engine's side, or from White's with WhiteScore, whatever side the engine
// searched for.
struct ScoreCase {
  // Rows use 1 and 3 for a search from the side to move, 0 and 2 for pondering, where the engine
  // has just moved and the opponent is to move.
  std::int32_t state;  // search::SearchState
  bool hint;
  const char* moves;
  // Put after the four numbers of the line. While pondering without a hint, its first word decides
  // whose score the line gives.
  const char* variation;
  bool whiteScore;
  const char* score;
};

// These rows have no names, so gtest numbers the tests and this text is what tells one from
// another.
void PrintTo(const ScoreCase& c, std::ostream* os) {
  *os << "state " << c.state << (c.hint ? " hint " : " ") << c.moves << " / " << c.variation
      << (c.whiteScore ? " WhiteScore" : "");
}

// Two turns can apply to the 156 in the line. With e4 played and e5 first in the variation, 156 is
// Black's, so the engine, White, has -156, and WhiteScore changes nothing. With e4 e5 and Nf3
// first, the engine is Black at -156, which WhiteScore turns to 156. A hint or a prediction in
// parentheses takes away the first turn: after e4 e5 the engine, Black, has 156 and WhiteScore
// shows -156.
const ScoreCase scoreCases[] = {
    {1, false, "", "", true, "156"},
    {1, false, "e4", "", true, "-156"},
    {3, false, "", "", true, "156"},
    {3, false, "e4", "", true, "-156"},
    {1, false, "e4", "", false, "156"},
    // Pondering after a hint, or after a prediction in parentheses: the engine's own score.
    {2, true, "e4", "", true, "156"},
    {2, true, "e4 e5", "", true, "-156"},
    {2, true, "e4 e5", "", false, "156"},
    {0, true, "e4 e5", "", true, "-156"},
    {2, false, "e4", "(e5)", true, "156"},
    {2, false, "e4 e5", "(Nf3)", true, "-156"},
    {2, false, "e4 e5", "(Nf3)", false, "156"},
    // Pondering with the prediction first: scored for the opponent, who is to move.
    {2, false, "e4", "e5", true, "-156"},
    {2, false, "e4 e5", "Nf3", true, "156"},
    {2, false, "e4", "e5", false, "-156"},
    {2, false, "e4 e5", "Nf3", false, "-156"},
    {0, false, "e4", "e5", true, "-156"},
    // Sjeng's lines without a move are of that form too.
    {2, false, "e4", "", true, "-156"},
    {2, false, "e4 e5", "", true, "156"},
    {2, false, "e4", "", false, "-156"},
    // A first move that is not the opponent's: the score as the engine printed it.
    {2, false, "e4", "Nf3", true, "156"},
    {2, false, "e4 e5", "Nc6", true, "-156"},
    {2, false, "e4 e5", "Nc6", false, "156"},
};

class Score : public testing::TestWithParam<ScoreCase> {};

TEST_P(Score, FromTheEngineOrWhite) {
  const ScoreCase& c = GetParam();
  chess::Board position = PositionAfter(c.moves);
  ThinkingContext context;
  context.searchState = static_cast<search::SearchState>(c.state);
  context.whiteScore = c.whiteScore;
  // The hint is the opponent's reply, so it has to be playable for the side to move: Nf6 after e4,
  // Nf3 after e4 e5.
  if (c.hint)
    context.hintMove = position.ReadMove(position.sideToMove == chess::White ? "Nf3" : "Nf6");
  // An empty variation leaves four numbers and a blank, which is still a thinking line.
  engine::ThinkingResult result =
      engine::TranslateThinking(std::string("9 156 84 591 ") + c.variation, position, context);
  ASSERT_TRUE(result.recognised);
  // The blank after cp keeps 156 from being found in -156, and the closing one keeps it from
  // matching the start of a longer number.
  EXPECT_NE(result.info.find(std::string(" score cp ") + c.score + " "), std::string::npos)
      << result.info;
}

INSTANTIATE_TEST_SUITE_P(States, Score, testing::ValuesIn(scoreCases));

// Where a pondering line starts, from the engines' own lines (the engine has just played).
struct PonderLineCase {
  const char* moves;  // the engine's position
  const char* hint;
  const char* variation;
  // BeforePrediction: the variation opens with the opponent's expected move. AfterPrediction: that
  // move comes from a hint or stands in parentheses, and the variation follows it.
  engine::PonderStart start;
  const char* prediction;
  // What follows the prediction, its leading blank included; the whole variation after a hint or
  // with an unknown start.
  const char* rest;
};

void PrintTo(const PonderLineCase& c, std::ostream* os) {
  *os << c.moves << " / " << c.variation;
}

using enum engine::PonderStart;
// In "(-) 1. ... d5 2. Be3" the mark, the number and the dots are skipped, d5 is a move for Black
// after d4, and " 2. Be3" is the rest. Nf3 is no move for Black after e4, in parentheses or not,
// so that start is Unknown.
const PonderLineCase ponderLineCases[] = {
    {"e4", "", "e6 d4 <e5>", BeforePrediction, "e7e6", " d4 <e5>"},
    {"e4", "", "e6 !", BeforePrediction, "e7e6", " !"},
    {"d4", "", "(-) 1. ... d5 2. Be3", BeforePrediction, "d7d5", " 2. Be3"},
    {"Nf3", "", "(Nc6) Nc3 Nf6", AfterPrediction, "b8c6", " Nc3 Nf6"},
    {"e4 Nf6 e5 Nd5 d4 g6 c4 Nb6 c5", "Nd5", "Ng1-f3  d7-d6", AfterPrediction, "b6d5",
     "Ng1-f3  d7-d6"},
    // The engine's own move first, or nothing that can be a move: no start to be found.
    {"e4", "", "Nf3 Nc6", Unknown, "", "Nf3 Nc6"},
    {"e4", "", "(Nf3) Nc6", Unknown, "", "(Nf3) Nc6"},
    // Nothing that can be a move: Sjeng prints such lines while it ponders.
    {"e4", "", "1. ... (+) !", BeforePrediction, "", ""},
    {"e4", "", "", BeforePrediction, "", ""},
};

class PonderLines : public testing::TestWithParam<PonderLineCase> {};

TEST_P(PonderLines, FindTheirStart) {
  const PonderLineCase& c = GetParam();
  chess::Board position = PositionAfter(c.moves);
  chess::Move hint = *c.hint ? position.ReadMove(c.hint) : chess::Move();
  engine::PonderLine line = engine::ReadPonderLine(c.variation, position, hint);
  EXPECT_EQ(line.start, c.start);
  EXPECT_EQ(Coordinates(line.prediction), c.prediction);
  EXPECT_EQ(line.rest, c.rest);
}

INSTANTIATE_TEST_SUITE_P(Engines, PonderLines, testing::ValuesIn(ponderLineCases));

// The GUI ponders on a move when its position is the engine's and that one move.
TEST(GuiPonderMove, OnlyOneMoveBeyondTheEnginesGame) {
  struct Case {
    const char* gui;
    const char* engine;
    const char* move;
  };
  // The engine's game must be the start of the GUI's, with one move left over: e2e4 e7e5 against
  // e2e4 leaves e7e5. Equal games leave none, three moves against one leave two, and d2d4 e7e5 has
  // the right length but another first move. In the last row the starting positions differ, so the
  // single extra move does not count.
  const Case cases[] = {
      {"position startpos moves e2e4 e7e5", "position startpos moves e2e4", "e7e5"},
      {"position startpos moves e2e4", "position startpos", "e2e4"},
      {"position startpos moves e2e4", "position startpos moves e2e4", ""},
      {"position startpos moves e2e4 e7e5 g1f3", "position startpos moves e2e4", ""},
      {"position startpos moves d2d4 e7e5", "position startpos moves e2e4", ""},
      {"position startpos moves e2e4", "position startpos moves e2e4 e7e5", ""},
      {"position fen 4k3/8/8/8/8/8/4P3/4K3 w - - moves e2e4 e8d7",
       "position fen "
       "4k3/8/8/8/8/8/4P3/4K3 w - - moves e2e4",
       "e8d7"},
      {"position fen 4k3/8/8/8/8/8/4P3/4K3 b - - moves e8d7", "position startpos", ""},
  };
  for (const Case& c : cases) {
    auto gui = std::make_unique<search::GameRecord>();
    auto engine = std::make_unique<search::GameRecord>();
    search::ReadPositionCommand(c.gui, *gui);
    search::ReadPositionCommand(c.engine, *engine);
    EXPECT_EQ(Coordinates(engine::GuiPonderMove(*gui, *engine)), c.move)
        << c.gui << " / " << c.engine;
  }
}

// MateScore: scores in the mate band reach the GUI as mates, after WhiteScore's turn.
TEST(MateScore, ScoresInTheBandBecomeMates) {
  const struct {
    const char* rule;
    const char* moves;
    bool whiteScore;
    const char* score;
    const char* shown;
  } cases[] = {
      {"100000+moves", "", false, "100002", "mate 2"},
      {"100000+moves", "", false, "-100001", "mate -1"},
      {"100000+moves", "", false, "+100001", "mate 1"},
      {"10000-plies", "", false, "9997", "mate 2"},
      {"10000-plies", "", false, "-9998", "mate -1"},
      {"10000-plies", "", false, "250", "cp 250"},
      {"10000-plies", "", false, "8999", "cp 8999"},
      {"", "", false, "100001", "cp 100001"},
      {"100000+moves", "e4", true, "100001", "mate -1"},
      {"100000+moves", "e4", false, "100001", "mate 1"},
  };
  // 100000+moves counts moves up from 100000, so 100002 is mate 2. 10000-plies counts half-moves
  // down: 9997 is 3 plies, rounded up to 2 moves, and -9998 is 2 plies, a mate in 1 against the
  // engine. 8999 lies too far from 10000 and stays a cp score. In the e4 rows the engine is Black,
  // and White's view turns its mate 1 into mate -1.
  for (const auto& c : cases) {
    ThinkingContext context;
    context.searchState = search::SearchState::Thinking;
    context.whiteScore = c.whiteScore;
    // An empty rule has to be read successfully too; it leaves 100001 a cp score.
    ASSERT_TRUE(config::ReadMateScore(c.rule, context.mateScore)) << c.rule;
    engine::ThinkingResult result = engine::TranslateThinking(
        std::string("9 ") + c.score + " 84 591", PositionAfter(c.moves), context);
    EXPECT_EQ(result.info,
              std::string("info depth 9 score ") + c.shown + " time 840 nodes 591 nps 703")
        << c.rule << " " << c.score;
  }
}

// One stat01 line, the engine's report on a running search: time, nodes, ply, moves left, moves in
// all and the current move. A line may end after any of them.
struct StatusCase {
  const char* name;
  const char* moves;
  std::int32_t state;  // search::SearchState
  // While pondering, the current move is read on the position after this one; without it, currmove
  // is left out.
  const char* guiPonder;  // read on the engine's position; "" none
  std::int64_t depthLimit;
  const char* line;
  const char* info;  // nullptr: nothing sent
  bool moveNow;
};

void PrintTo(const StatusCase& c, std::ostream* os) {
  *os << c.name;
}

// The info line goes as far as the fields do. In Example 95 becomes 950 ms, 890 * 100 / 95 gives
// 936 nodes per second, and 30 moves less 12 left is move 18; moves left without the total are
// dropped. PonderingAfterPonderMove reads Nf3 after e4 e5. MoveCountSaturates takes the smallest
// 64-bit number from the largest, and the difference stops at the largest. A time of 0 or below
// gives no nps.
const StatusCase statusCases[] = {
    {"Example", "", 1, "", -1, "stat01: 95 890 7 12 30 Nf3",
     "info time 950 nodes 890 nps 936 depth 7 currmovenumber 18 currmove g1f3", false},
    {"NoTime", "", 1, "", -1, "stat01:", nullptr, false},
    {"TimeOnly", "", 1, "", -1, "stat01: 95", "info time 950", false},
    {"TimeAndNodes", "", 1, "", -1, "stat01: 95 890", "info time 950 nodes 890 nps 936", false},
    {"UpToDepth", "", 1, "", -1, "stat01: 95 890 7", "info time 950 nodes 890 nps 936 depth 7",
     false},
    {"MovesLeftWithoutTotal", "", 1, "", -1, "stat01: 95 890 7 12",
     "info time 950 nodes 890 nps 936 depth 7", false},
    {"NoCurrentMove", "", 1, "", -1, "stat01: 95 890 7 12 30",
     "info time 950 nodes 890 nps 936 depth 7 currmovenumber 18", false},
    {"UnreadableCurrentMove", "", 3, "", -1, "stat01: 95 890 7 12 30 Nf6",
     "info time 950 nodes 890 nps 936 depth 7 currmovenumber 18", false},
    {"CoordinateCurrentMove", "e4", 3, "", -1, "stat01: 50 357255 12 10 20 c7c5",
     "info time 500 nodes 357255 nps 714510 depth 12 currmovenumber 10 currmove c7c5", false},
    {"PlyOver999", "", 1, "", -1, "stat01: 1 1 7000", "info time 10 nodes 1 nps 100 depth 7",
     false},
    {"ZeroTime", "", 1, "", -1, "stat01: 0 890", "info time 0 nodes 890", false},
    {"PonderingAfterPonderMove", "e4", 2, "e5", -1, "stat01: 10 100 3 5 20 Nf3",
     "info time 100 nodes 100 nps 1000 depth 3 currmovenumber 15 currmove g1f3", false},
    {"PonderingWithoutPonderMove", "e4", 2, "", -1, "stat01: 10 100 3 5 20 Nf3",
     "info time 100 nodes 100 nps 1000 depth 3 currmovenumber 15", false},
    {"IdleWithoutPonderMove", "e4", 0, "", -1, "stat01: 10 100 3 5 20 e5",
     "info time 100 nodes 100 nps 1000 depth 3 currmovenumber 15", false},
    {"DepthLimitPassed", "", 1, "", 5, "stat01: 10 100 6",
     "info time 100 nodes 100 nps 1000 depth 6", true},
    {"DepthLimitWhilePondering", "e4", 2, "", 5, "stat01: 10 100 6",
     "info time 100 nodes 100 nps 1000 depth 6", false},
    {"NodesPast32Bits", "", 3, "", -1, "stat01: 100 5000000000",
     "info time 1000 nodes 5000000000 nps 5000000000", false},
    {"NegativeNodes", "", 3, "", -1, "stat01: 10 -100", "info time 100 nodes -100 nps 0", false},
    {"NegativeTime", "", 3, "", -1, "stat01: -10 100", "info time -100 nodes 100",
     false},
    {"MoveCountSaturates", "", 3, "", -1, "stat01: 1 1 1 -9223372036854775808 9223372036854775807",
     "info time 10 nodes 1 nps 100 depth 1 currmovenumber 9223372036854775807", false},
};

class StatusTranslation : public testing::TestWithParam<StatusCase> {};

TEST_P(StatusTranslation, Translates) {
  const StatusCase& c = GetParam();
  chess::Board position = PositionAfter(c.moves);
  ThinkingContext context;
  context.searchState = static_cast<search::SearchState>(c.state);
  if (*c.guiPonder) context.guiPonderMove = position.ReadMove(c.guiPonder);
  context.depthLimit = c.depthLimit;
  engine::StatusResult result = engine::TranslateStatus(c.line, position, context);
  // A null info in the table means that no line goes to the GUI, and then the text must be empty
  // too.
  EXPECT_EQ(result.send, c.info != nullptr);
  EXPECT_EQ(result.info, c.info ? c.info : "");
  EXPECT_EQ(result.moveNow, c.moveNow);
}

INSTANTIATE_TEST_SUITE_P(Lines, StatusTranslation, testing::ValuesIn(statusCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
