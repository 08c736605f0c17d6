#include "search/position_command.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/session.h"
#include "chess/board.h"

namespace search {
namespace {

std::string Fen(const chess::Board& board) {
  char buffer[chess::FenBufferSize];
  return board.WriteFen(buffer);
}

std::vector<std::string> Moves(const GameRecord& record) {
  std::vector<std::string> out;
  for (int i = 0; i < MoveCount(record); ++i) {
    char buffer[chess::CoordinateBufferSize];
    out.push_back(chess::MoveToCoordinates(record.moves[i], buffer));
  }
  return out;
}

struct PositionCase {
  const char* line;
  const char* fen;  // as WriteFen writes the start
  std::vector<std::string> moves;
  int refusedAt = 0;  // the number of the move that did not read, and its word
  const char* refusedMove = "";
};

class PositionCommandTest : public testing::TestWithParam<PositionCase> {};

TEST_P(PositionCommandTest, ReadsStartAndMoves) {
  const PositionCase& c = GetParam();
  auto record = std::make_unique<GameRecord>();
  ReadPositionCommand(c.line, *record);
  EXPECT_EQ(Fen(record->start), c.fen);
  EXPECT_EQ(Moves(*record), c.moves);
  EXPECT_EQ(record->refusedAt, c.refusedAt);
  EXPECT_EQ(record->refusedMove, c.refusedMove);
}

constexpr const char* Start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* Empty = "8/8/8/8/8/8/8/8 w - - 0 1";

INSTANTIATE_TEST_SUITE_P(
    Cases, PositionCommandTest,
    testing::Values(
        PositionCase{"position startpos", Start, {}},
        PositionCase{"position startpos moves e2e4 e7e5", Start, {"e2e4", "e7e5"}},
        // The halfmove clock and the move number are read with the FEN.
        PositionCase{"position fen rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1 "
                     "moves e7e5",
                     "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
                     {"e7e5"}},
        PositionCase{"position fen 4k3/8/8/8/8/8/8/4K3 w - - 45 60 moves e1e2",
                     "4k3/8/8/8/8/8/8/4K3 w - - 45 60",
                     {"e1e2"}},
        PositionCase{"position fen 4k3/8/8/8/8/8/8/4K3 b - - 7", "4k3/8/8/8/8/8/8/4K3 b - - 7 1",
                     {}},
        // Shredder-FEN's letters name the standard rights too.
        PositionCase{"position fen r3k2r/8/8/8/8/8/8/R3K2R w HAh - 3 9",
                     "r3k2r/8/8/8/8/8/8/R3K2R w KQk - 3 9",
                     {}},
        // A word that is no number is no clock: it is skipped.
        PositionCase{"position fen 4k3/8/8/8/8/8/8/4K3 w - - x1 moves e1e2",
                     "4k3/8/8/8/8/8/8/4K3 w - - 0 1",
                     {"e1e2"}},
        PositionCase{"position fen 4k3/8/8/8/8/8/8/4K3 w - - moves e1e2",
                     "4k3/8/8/8/8/8/8/4K3 w - - 0 1",
                     {"e1e2"}},
        // An en-passant field on rank 4 is not taken; it is skipped as a word.
        PositionCase{"position fen 4k3/8/8/8/4P3/8/8/4K3 b - e4 moves e8d8",
                     "4k3/8/8/8/4P3/8/8/4K3 b - - 0 1",
                     {"e8d8"}},
        // Only the board field: White to move, no rights; "moves" is still a keyword.
        PositionCase{"position fen 4k3/8/8/8/8/8/8/4K3 moves e1d1",
                     "4k3/8/8/8/8/8/8/4K3 w - - 0 1",
                     {"e1d1"}},
        // Ends after the side field.
        PositionCase{"position fen 4k3/8/8/8/8/8/8/4K3 b", "4k3/8/8/8/8/8/8/4K3 b - - 0 1", {}},
        // A side word that is not exactly b or w ends the fields.
        PositionCase{"position fen 4k3/8/8/8/8/8/8/4K3 B KQ", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", {}},
        // A move that is not legal where it stands ends the game: the moves after it were
        // meant for another position.
        PositionCase{"position startpos moves e2e4 e2e4 e7e5", Start, {"e2e4"}, 2, "e2e4"},
        PositionCase{"position startpos foo moves e2e4", Start, {"e2e4"}},
        PositionCase{"position startpos moves e2e4 xyz e7e5 e1e8", Start, {"e2e4"}, 2, "xyz"},
        PositionCase{"position startpos moves 0000", Start, {}, 1, "0000"},
        // Later keywords after "moves" are moves that do not read.
        PositionCase{"position startpos moves e2e4 startpos e7e5", Start, {"e2e4"}, 2, "startpos"},
        PositionCase{"position", Empty, {}}, PositionCase{"position fen", Empty, {}},
        // Rights without king and rooks are dropped; e2e4 has no pawn to move.
        PositionCase{
            "position fen xyz!! w KQkq e3 moves e2e4", "8/8/8/8/8/8/8/8 w - e3 0 1", {}, 1, "e2e4"},
        PositionCase{"position moves e2e4", Empty, {}, 1, "e2e4"},
        // Castling from the GUI's coordinates is stored as castling.
        PositionCase{"position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - moves e1g1 e8c8",
                     "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
                     {"e1g1", "e8c8"}},
        PositionCase{"position fen 8/4P3/8/8/8/8/k7/4K3 w - - moves e7e8q",
                     "8/4P3/8/8/8/8/k7/4K3 w - - 0 1",
                     {"e7e8q"}}));

TEST(PositionCommand, DoublePushIsStoredWithItsFlag) {
  auto record = std::make_unique<GameRecord>();
  ReadPositionCommand("position startpos moves e2e4 e7e5", *record);
  ASSERT_EQ(MoveCount(*record), 2);
  EXPECT_TRUE(record->moves[1].flags & chess::DoublePush);
}

// Long games are kept whole: 10,002 plies, the position after the last one included.
TEST(PositionCommand, KeepsEveryMoveOfALongGame) {
  std::string line = "position startpos moves";
  for (int i = 0; i < 2500; ++i) line += " g1f3 g8f6 f3g1 f6g8";
  line += " g1f3 g8f6";
  auto record = std::make_unique<GameRecord>();
  ReadPositionCommand(line, *record);
  ASSERT_EQ(MoveCount(*record), 10002);
  char buffer[chess::CoordinateBufferSize];
  EXPECT_STREQ(chess::MoveToCoordinates(record->moves[10001], buffer), "g8f6");
  EXPECT_EQ(Fen(CurrentPosition(*record)),
            "rnbqkb1r/pppppppp/5n2/8/8/5N2/PPPPPPPP/RNBQKB1R w KQkq - 10002 5002");
}

TEST(PositionCommand, SurvivesHugeAndHostileText) {
  auto record = std::make_unique<GameRecord>();
  const std::string longFen = "position fen " + std::string(10000, 'K') + " w KQkq e3 moves e2e4";
  ReadPositionCommand(longFen, *record);
  std::string binary = "position fen ";
  for (int i = 1; i < 256; ++i) binary += static_cast<char>(i);
  ReadPositionCommand(binary + " moves " + binary, *record);
  ReadPositionCommand("position startpos moves " + std::string(100000, 'e'), *record);
  EXPECT_EQ(MoveCount(*record), 0);
}

TEST(PositionCommand, ClearsThePreviousGame) {
  auto record = std::make_unique<GameRecord>();
  ReadPositionCommand("position startpos moves e2e4 e7e5", *record);
  ReadPositionCommand("position fen 4k3/8/8/8/8/8/8/4K3 w", *record);
  EXPECT_EQ(MoveCount(*record), 0);
  EXPECT_EQ(Fen(record->start), "4k3/8/8/8/8/8/8/4K3 w - - 0 1");
}

// A GUI's "position" lines one after the other, as HandlePosition reads them: each gives the
// game ReadPositionCommand gives for that line alone, whether it continued the line before or
// was read afresh; continued says which of them only played their new moves.
struct SequenceCase {
  const char* name;
  std::vector<std::string> lines;
  std::vector<bool> continued;
};

class PositionSequenceTest : public testing::TestWithParam<SequenceCase> {};

TEST_P(PositionSequenceTest, EachLineGivesTheGameItSays) {
  const SequenceCase& c = GetParam();
  auto session = std::make_unique<app::Session>();
  auto memo = std::make_unique<PositionMemo>();
  ASSERT_EQ(c.lines.size(), c.continued.size());
  for (std::size_t i = 0; i < c.lines.size(); ++i) {
    const std::string& line = c.lines[i];
    auto alone = std::make_unique<GameRecord>();
    ReadPositionCommand(line, *alone);
    session->search.HandlePosition(line);
    const GameRecord& read = session->search.state.guiGame;
    EXPECT_EQ(Fen(read.start), Fen(alone->start)) << line;
    EXPECT_EQ(Moves(read), Moves(*alone)) << line;
    for (int m = 0; m < MoveCount(read) && m < MoveCount(*alone); ++m)
      EXPECT_EQ(read.moves[m].flags, alone->moves[m].flags) << line;
    EXPECT_EQ(Fen(session->search.state.guiPosition.Of(read)), Fen(CurrentPosition(*alone)));

    // The same through the memo's own steps.
    auto record = std::make_unique<GameRecord>();
    const bool continued = ContinuePositionCommand(line, *memo, *record);
    EXPECT_EQ(continued, c.continued[i]) << line;
    if (!continued) {
      ReadPositionCommand(line, *record);
      RememberPositionCommand(line, *record, CurrentPosition(*record), *memo);
    }
    EXPECT_EQ(Moves(*record), Moves(*alone)) << line;
  }
}

void PrintTo(const SequenceCase& c, std::ostream* os) {
  *os << c.name;
}

std::vector<std::string> GrowingGame(int plies) {
  static const char* const cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  std::vector<std::string> lines;
  std::string line = "position startpos moves";
  for (int i = 0; i < plies; ++i) {
    line += std::string(" ") + cycle[i % 4];
    lines.push_back(line);
  }
  return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PositionSequenceTest,
    testing::Values(
        SequenceCase{"AGameGrowsByItsNewMoves",
                     {"position startpos moves e2e4", "position startpos moves e2e4 e7e5",
                      "position startpos moves e2e4 e7e5 g1f3 b8c6"},
                     {false, true, true}},
        SequenceCase{"NoMovesYet",
                     {"position startpos moves", "position startpos moves e2e4",
                      "position startpos moves e2e4  e7e5\tg1f3"},
                     {false, true, true}},
        SequenceCase{"ALongGame", GrowingGame(300), [] {
                       std::vector<bool> v(300, true);
                       v[0] = false;
                       return v;
                     }()},
        // Castling rights, en passant and a promotion carried from one line to the next.
        SequenceCase{"SpecialMovesCarryOver",
                     {"position fen r3k2r/6P1/8/8/4p3/8/3P4/R3K2R w KQkq - 0 1 moves",
                      "position fen r3k2r/6P1/8/8/4p3/8/3P4/R3K2R w KQkq - 0 1 moves d2d4",
                      "position fen r3k2r/6P1/8/8/4p3/8/3P4/R3K2R w KQkq - 0 1 moves d2d4 e4d3",
                      "position fen r3k2r/6P1/8/8/4p3/8/3P4/R3K2R w KQkq - 0 1 moves d2d4 e4d3 "
                      "e1g1 e8c8 g7h8q"},
                     {false, true, true, true}},
        // "e2e4e7e5" is not "e2e4" and more words.
        SequenceCase{"AWordThatGrowsIsNoNewMove",
                     {"position startpos moves e2e4", "position startpos moves e2e4e7e5"},
                     {false, false}},
        // An illegal move: read afresh, and a line holding one is not continued.
        SequenceCase{"AnIllegalMoveIsReadAfresh",
                     {"position startpos moves e2e4 e7e5", "position startpos moves e2e4 e7e5 e7e5",
                      "position startpos moves e2e4 e7e5 e7e5 g1f3"},
                     {false, false, false}},
        SequenceCase{"LinesWithoutMovesAreReadAfresh",
                     {"position startpos", "position startpos moves e2e4",
                      "position startpos moves e2e4 e7e5"},
                     {false, false, true}},
        // The word after "fen" is the position, even when it says "moves".
        SequenceCase{"MovesAsTheFen",
                     {"position fen moves", "position fen moves e2e4"},
                     {false, false}},
        SequenceCase{"TakeBacksAndOtherGamesAreReadAfresh",
                     {"position startpos moves e2e4 e7e5 g1f3", "position startpos moves e2e4",
                      "position startpos moves d2d4 d7d5",
                      "position fen 4k3/8/8/8/8/8/8/4K3 w - - moves e1e2",
                      "position fen 4k3/8/8/8/8/8/8/4K3 w - - moves e1e2 e8d7"},
                     {false, false, false, false, true}}),
    [](const testing::TestParamInfo<SequenceCase>& param) { return std::string(param.param.name); });

// A line read under standard chess's rules is not continued under Chess960's, nor the other
// way round: the game is read afresh in the rules now set, and its moves written in them.
TEST(PositionCommand, ALineIsContinuedOnlyUnderTheRulesItWasReadIn) {
  auto session = std::make_unique<app::Session>();
  const std::string line = "position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves a1b1";
  for (bool chess960 : {true, false}) {
    session->config.settings.UCI_Chess960 = !chess960;
    session->search.HandlePosition(line);
    session->config.settings.UCI_Chess960 = chess960;
    session->search.HandlePosition(line + " a8b8");
    const GameRecord& read = session->search.state.guiGame;
    EXPECT_EQ(read.start.chess960, chess960);
    EXPECT_EQ(Moves(read), (std::vector<std::string>{"a1b1", "a8b8"})) << chess960;
    EXPECT_EQ(session->search.state.guiPosition.Of(read).chess960, chess960);
  }
}

struct MatchCase {
  const char* gui;
  const char* engine;
  bool allowTakeBack;
  MatchResult::Kind kind;
  int continueFrom;
  int takeBack;
};

class MatchGamesTest : public testing::TestWithParam<MatchCase> {};

TEST_P(MatchGamesTest, Answers) {
  const MatchCase& c = GetParam();
  auto gui = std::make_unique<GameRecord>();
  auto engine = std::make_unique<GameRecord>();
  ReadPositionCommand(c.gui, *gui);
  ReadPositionCommand(c.engine, *engine);
  const MatchResult r = MatchGames(*gui, *engine, c.allowTakeBack);
  EXPECT_EQ(r.kind, c.kind);
  if (r.kind != MatchResult::NewGame) {
    EXPECT_EQ(r.continueFrom, c.continueFrom);
    EXPECT_EQ(r.takeBack, c.takeBack);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MatchGamesTest,
    testing::Values(
        MatchCase{"position startpos moves e2e4 e7e5 g1f3", "position startpos moves e2e4 e7e5",
                  false, MatchResult::Continue, 2, 0},
        MatchCase{"position startpos moves e2e4", "position startpos moves e2e4 e7e5", true,
                  MatchResult::TakeBack, 1, 1},
        MatchCase{"position startpos moves e2e4", "position startpos moves e2e4 e7e5", false,
                  MatchResult::NewGame, 0, 0},
        MatchCase{"position startpos", "position startpos", false, MatchResult::NewGame, 0, 0},
        MatchCase{"position startpos", "position startpos", true, MatchResult::NewGame, 0, 0},
        // Nothing in common after the take-back.
        MatchCase{"position startpos", "position startpos moves e2e4", true, MatchResult::NewGame,
                  0, 0},
        // The engine has nothing yet.
        MatchCase{"position startpos moves e2e4", "position startpos", false, MatchResult::NewGame,
                  0, 0},
        MatchCase{"position startpos moves d2d4 e7e5 g1f3", "position startpos moves e2e4 e7e5",
                  false, MatchResult::NewGame, 0, 0},
        MatchCase{"position startpos moves e2e4 e7e5", "position startpos moves e2e4 e7e5", true,
                  MatchResult::Continue, 2, 0},
        MatchCase{"position startpos moves e2e4 e7e5", "position startpos moves e2e4 e7e5", false,
                  MatchResult::NewGame, 0, 0},
        MatchCase{"position startpos moves d2d4", "position startpos moves e2e4 e7e5", true,
                  MatchResult::NewGame, 0, 0},
        MatchCase{"position startpos moves e2e4 e7e5 g1f3 b8c6",
                  "position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 f8c5", true,
                  MatchResult::TakeBack, 4, 2},
        MatchCase{"position fen 4k3/8/8/8/8/8/8/4K3 w - - moves e1e2",
                  "position startpos moves e2e4", false, MatchResult::NewGame, 0, 0}));

}  // namespace
}  // namespace search
