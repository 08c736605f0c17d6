#include "engine/thinking.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>

#include "search/search_state.h"

namespace {

using engine::ThinkingContext;

// The start position with moves (any notation ReadMove takes) played on it.
chess::Board PositionAfter(const std::string& moves) {
  chess::Board board;
  board.ReadFen(chess::StartFen);
  std::istringstream words(moves);
  std::string word;
  while (words >> word) {
    chess::Move move = board.ReadMove(word.c_str());
    EXPECT_FALSE(move.IsEmpty()) << word;
    board.PlayMove(move);
  }
  return board;
}

std::string Coordinates(const chess::Move& move) {
  char buffer[chess::CoordinateBufferSize];
  return move.IsEmpty() ? "" : chess::MoveToCoordinates(move, buffer);
}

struct ThinkingCase {
  const char* name;
  const char* moves;  // the engine's position: these moves from the start
  std::int32_t state;
  const char* hint;  // read on the engine's position; "" none
  bool confirmed;
  std::int64_t depthLimit;
  bool addHintMove;
  const char* line;
  const char* info;  // nullptr: not a thinking line
  bool moveNow;
  const char* pvFirst;   // "" not to be set
  const char* pvSecond;  // "" not to be set
};

// Test names show the case, not its bytes.
void PrintTo(const ThinkingCase& c, std::ostream* os) {
  *os << c.name;
}

const ThinkingCase thinkingCases[] = {
    {"Example", "", 1, "", false, -1, false, "9 156 84 591 Nf3 Nf6 c4",
     "info depth 9 score cp 156 time 840 nodes 591 nps 703 pv g1f3 g8f6 c2c4", false, "g1f3",
     "g8f6"},
    {"PlyOver999", "", 1, "", false, -1, false, "12000 5 10 100 e4",
     "info depth 12 score cp 5 time 100 nodes 100 nps 1000 pv e2e4", false, "e2e4", ""},
    {"DepthWithDot", "", 1, "", false, -1, false, "9. 5 10 100",
     "info depth 9 score cp 5 time 100 nodes 100 nps 1000", false, "", ""},
    {"PlusSign", "", 1, "", false, -1, false, "9 +15 8 125215 Nc3",
     "info depth 9 score cp 15 time 80 nodes 125215 nps 1565187 pv b1c3", false, "b1c3", ""},
    {"NegativeScore", "", 3, "", false, -1, false, "4 -30 2 50",
     "info depth 4 score cp -30 time 20 nodes 50 nps 2500", false, "", ""},
    {"ThreeWords", "", 1, "", false, -1, false, "9 156 84", nullptr, false, "", ""},
    {"ScoreWithLetter", "", 1, "", false, -1, false, "9 a156 84 591 e4", nullptr, false, "", ""},
    {"PlyWithLetter", "", 1, "", false, -1, false, "x9 156 84 591 e4", nullptr, false, "", ""},
    {"SignedTime", "", 1, "", false, -1, false, "9 156 -84 591 e4", nullptr, false, "", ""},
    {"SignedNodes", "", 1, "", false, -1, false, "9 156 84 +591 e4", nullptr, false, "", ""},
    {"Chatter", "", 1, "", false, -1, false, "tellics say Fairy-Max 5.0b", nullptr, false, "", ""},
    {"MoveNumbers", "", 1, "", false, -1, false, "7 20 5 100 1. Nf3 Nf6 2. c4",
     "info depth 7 score cp 20 time 50 nodes 100 nps 2000 pv g1f3 g8f6 c2c4", false, "g1f3",
     "g8f6"},
    {"MoveNumbersBlackFirst", "e4", 1, "", false, -1, false, "6 7 6 51406 1. ... e5 2. Nf3",
     "info depth 6 score cp 7 time 60 nodes 51406 nps 856766 pv e7e5 g1f3", false, "e7e5", "g1f3"},
    {"MarksAndBrackets", "", 1, "", false, -1, false, "8 6 35 188519 Nf3 ! (+) e5 <O-O> Nc3",
     "info depth 8 score cp 6 time 350 nodes 188519 nps 538625 pv g1f3 e7e5 b1c3", false, "g1f3",
     "e7e5"},
    {"LongAlgebraic", "", 1, "", false, -1, false, "10 37 19 113645 e2-e4 e7-e5 Ng1-f3 Nf3xe5",
     "info depth 10 score cp 37 time 190 nodes 113645 nps 598131 pv e2e4 e7e5 g1f3", false, "e2e4",
     "e7e5"},
    {"WordFromElsewhere", "", 1, "", false, -1, false, "3 0 1 10 e5 d4",
     "info depth 3 score cp 0 time 10 nodes 10 nps 1000 pv d2d4", false, "d2d4", ""},
    {"NothingReadable", "", 1, "", false, -1, false, "3 0 1 10 (book) xyz",
     "info depth 3 score cp 0 time 10 nodes 10 nps 1000", false, "", ""},
    {"Promotion", "e4 d5 exd5 c6 dxc6 Nf6 cxb7 Nbd7", 1, "", false, -1, false,
     "5 900 3 70 bxa8=Q Qc7", "info depth 5 score cp 900 time 30 nodes 70 nps 2333 pv b7a8q d8c7",
     false, "b7a8q", "d8c7"},
    {"DepthLimitPassed", "", 1, "", false, 5, false, "6 10 1 10 e4",
     "info depth 6 score cp 10 time 10 nodes 10 nps 1000 pv e2e4", true, "e2e4", ""},
    {"DepthLimitReached", "", 1, "", false, 5, false, "5 10 1 10",
     "info depth 5 score cp 10 time 10 nodes 10 nps 1000", false, "", ""},
    {"DepthLimitInAnalysis", "", 3, "", false, 5, false, "6 10 1 10",
     "info depth 6 score cp 10 time 10 nodes 10 nps 1000", false, "", ""},
    {"DepthLimitPlyOver999", "", 1, "", false, 5, false, "6000 10 1 10",
     "info depth 6 score cp 10 time 10 nodes 10 nps 1000", true, "", ""},
    // 64-bit numbers: node counts past 2^31 and 2^32, saturation at the limits.
    {"NodesPast32Bits", "", 3, "", false, -1, false, "30 12 1000 5000000000",
     "info depth 30 score cp 12 time 10000 nodes 5000000000 nps 500000000", false, "", ""},
    {"NodesAtZeroTime", "", 3, "", false, -1, false, "30 12 0 3000000000",
     "info depth 30 score cp 12 time 0 nodes 3000000000 nps 3000000000000", false, "", ""},
    {"NpsSaturates", "", 3, "", false, -1, false, "30 12 0 9223372036854775807",
     "info depth 30 score cp 12 time 0 nodes 9223372036854775807 nps 9223372036854775807", false,
     "", ""},
    {"HugeWordsSaturate", "", 3, "", false, -1, false,
     "99999999999999999999999 -99999999999999999999999 1 99999999999999999999",
     "info depth 9223372036854775 score cp -9223372036854775808 time 10 nodes "
     "9223372036854775807 nps 9223372036854775807",
     false, "", ""},
    {"HugeTimeSaturates", "", 3, "", false, -1, false, "1 0 99999999999999999999 5",
     "info depth 1 score cp 0 time 9223372036854775807 nodes 5 nps 0", false, "", ""},
    // Pondering on a move the GUI was not told: no variation.
    {"PonderUnconfirmed", "e4", 2, "e5", false, -1, false, "5 10 1 10 Nf3 Nc6",
     "info depth 5 score cp 10 time 10 nodes 10 nps 1000", false, "", ""},
    {"PonderHintShown", "e4", 2, "e5", true, -1, true, "5 10 1 10 Nf3 Nc6",
     "info depth 5 score cp 10 time 10 nodes 10 nps 1000 pv e7e5 g1f3 b8c6", false, "", ""},
    {"PonderHintHidden", "e4", 2, "e5", true, -1, false, "5 10 1 10 Nf3 Nc6",
     "info depth 5 score cp 10 time 10 nodes 10 nps 1000 pv g1f3 b8c6", false, "", ""},
    {"PonderNoHintFirstHidden", "e4", 2, "", true, -1, false, "5 10 1 10 e5 Nf3 Nc6",
     "info depth 5 score cp 10 time 10 nodes 10 nps 1000 pv g1f3 b8c6", false, "", ""},
    {"PonderNoHintAllShown", "e4", 2, "", true, -1, true, "5 10 1 10 e5 Nf3",
     "info depth 5 score cp 10 time 10 nodes 10 nps 1000 pv e7e5 g1f3", false, "", ""},
    // Thinking nobody asked for counts as pondering, with ponderMoveConfirmed as it stands.
    {"IdleBecomesPondering", "e4", 0, "", false, 5, false, "6 10 1 10 e5",
     "info depth 6 score cp 10 time 10 nodes 10 nps 1000", false, "", ""},
    {"IdleConfirmed", "e4", 0, "", true, -1, false, "6 10 1 10 e5 Nf3",
     "info depth 6 score cp 10 time 10 nodes 10 nps 1000 pv g1f3", false, "", ""},
};

class ThinkingTranslation : public testing::TestWithParam<ThinkingCase> {};

TEST_P(ThinkingTranslation, Translates) {
  const ThinkingCase& c = GetParam();
  chess::Board position = PositionAfter(c.moves);
  ThinkingContext context;
  context.searchState = c.state;
  if (*c.hint) context.hintMove = position.ReadMove(c.hint);
  context.ponderMoveConfirmed = c.confirmed;
  context.depthLimit = c.depthLimit;
  context.addHintMove = c.addHintMove;

  engine::ThinkingResult result = engine::TranslateThinking(c.line, position, context);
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
  EXPECT_EQ(result.searchState, c.state == search::Idle ? search::Pondering : c.state);
  int expectedPv = *c.pvSecond ? 2 : *c.pvFirst ? 1 : 0;
  EXPECT_EQ(result.pvMoves, expectedPv);
  if (expectedPv >= 1) {
    EXPECT_EQ(Coordinates(result.pvFirst), c.pvFirst);
  }
  if (expectedPv >= 2) {
    EXPECT_EQ(Coordinates(result.pvSecond), c.pvSecond);
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, ThinkingTranslation, testing::ValuesIn(thinkingCases),
                         [](const auto& param) { return std::string(param.param.name); });

// WhiteScore: the score is turned to White's view from the side the engine searches for.
struct WhiteScoreCase {
  std::int32_t state;
  bool hint;
  const char* moves;
  bool whiteScore;
  const char* score;
};

void PrintTo(const WhiteScoreCase& c, std::ostream* os) {
  *os << "state " << c.state << (c.hint ? " hint " : " ") << c.moves;
}

const WhiteScoreCase whiteScoreCases[] = {
    {1, false, "", true, "156"},    {1, false, "e4", true, "-156"},
    {3, false, "", true, "156"},    {3, false, "e4", true, "-156"},
    {2, true, "e4", true, "156"},   {2, true, "e4 e5", true, "-156"},
    {2, false, "e4", true, "-156"}, {2, false, "e4 e5", true, "156"},
    {0, false, "e4", true, "-156"}, {0, true, "e4 e5", true, "-156"},
    {1, false, "e4", false, "156"}, {2, true, "e4 e5", false, "156"},
};

class WhiteScore : public testing::TestWithParam<WhiteScoreCase> {};

TEST_P(WhiteScore, ScoreFromWhitesView) {
  const WhiteScoreCase& c = GetParam();
  chess::Board position = PositionAfter(c.moves);
  ThinkingContext context;
  context.searchState = c.state;
  context.whiteScore = c.whiteScore;
  if (c.hint)
    context.hintMove = position.ReadMove(position.sideToMove == chess::White ? "Nf3" : "Nf6");
  engine::ThinkingResult result = engine::TranslateThinking("9 156 84 591", position, context);
  ASSERT_TRUE(result.recognised);
  EXPECT_NE(result.info.find(std::string(" score cp ") + c.score + " "), std::string::npos)
      << result.info;
}

INSTANTIATE_TEST_SUITE_P(States, WhiteScore, testing::ValuesIn(whiteScoreCases));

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
  for (const auto& c : cases) {
    ThinkingContext context;
    context.searchState = search::Thinking;
    context.whiteScore = c.whiteScore;
    ASSERT_TRUE(config::ReadMateScore(c.rule, context.mateScore)) << c.rule;
    engine::ThinkingResult result = engine::TranslateThinking(
        std::string("9 ") + c.score + " 84 591", PositionAfter(c.moves), context);
    EXPECT_EQ(result.info,
              std::string("info depth 9 score ") + c.shown + " time 840 nodes 591 nps 703")
        << c.rule << " " << c.score;
  }
}

struct StatusCase {
  const char* name;
  const char* moves;
  std::int32_t state;
  const char* ponderMove;  // read on the engine's position; "" none
  std::int64_t depthLimit;
  const char* line;
  const char* info;  // nullptr: nothing sent
  bool moveNow;
};

void PrintTo(const StatusCase& c, std::ostream* os) {
  *os << c.name;
}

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
    {"ZeroTime", "", 1, "", -1, "stat01: 0 890", "info time 0 nodes 890 nps 890000", false},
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
    {"NegativeTime", "", 3, "", -1, "stat01: -10 100", "info time -100 nodes 100 nps 100000",
     false},
    {"MoveCountSaturates", "", 3, "", -1, "stat01: 1 1 1 -9223372036854775808 9223372036854775807",
     "info time 10 nodes 1 nps 100 depth 1 currmovenumber 9223372036854775807", false},
};

class StatusTranslation : public testing::TestWithParam<StatusCase> {};

TEST_P(StatusTranslation, Translates) {
  const StatusCase& c = GetParam();
  chess::Board position = PositionAfter(c.moves);
  ThinkingContext context;
  context.searchState = c.state;
  if (*c.ponderMove) context.ponderMove = position.ReadMove(c.ponderMove);
  context.depthLimit = c.depthLimit;
  engine::StatusResult result = engine::TranslateStatus(c.line, position, context);
  EXPECT_EQ(result.send, c.info != nullptr);
  EXPECT_EQ(result.info, c.info ? c.info : "");
  EXPECT_EQ(result.moveNow, c.moveNow);
}

INSTANTIATE_TEST_SUITE_P(Lines, StatusTranslation, testing::ValuesIn(statusCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
