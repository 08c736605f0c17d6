#include "probe/probe_steps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chess/board.h"
#include "chess/move_generator.h"

namespace {

using Args = std::vector<std::string>;

TEST(ProbeStepsTest, ReadsItsArguments) {
  const struct {
    Args args;
    bool read;
    const char* outputFile;
    Args words;
  } cases[] = {
      {{"/usr/games/fairymax"}, true, "", {"/usr/games/fairymax"}},
      {{"/usr/games/hoichess", "-x"}, true, "", {"/usr/games/hoichess", "-x"}},
      {{"-o", "e.eng", "hoichess", "-x", "-o"}, true, "e.eng", {"hoichess", "-x", "-o"}},
      {{}, false, "", {}},
      {{"-o"}, false, "", {}},
      {{"-o", "e.eng"}, false, "", {}},
      {{"-o", "", "x"}, false, "", {}},
      {{""}, false, "", {}},
  };
  for (const auto& c : cases) {
    probe::Arguments arguments;
    EXPECT_EQ(probe::ReadArguments(c.args, arguments), c.read);
    if (!c.read) continue;
    EXPECT_EQ(arguments.outputFile, c.outputFile);
    EXPECT_EQ(arguments.words, c.words);
  }
  EXPECT_EQ(probe::ProgramFileName("/usr/games/fairymax"), "fairymax");
  EXPECT_EQ(probe::ProgramFileName("C:\\Engines\\x.exe"), "x.exe");
  EXPECT_EQ(probe::ProgramFileName("sjeng"), "sjeng");
}

// What came when (ms after "protover 2"), and where the wait ends and InitTime stands then.
TEST(ProbeStepsTest, WaitsForFeaturesAndChoosesInitTime) {
  const struct {
    std::vector<std::pair<std::int64_t, xboard::Feature>> seen;
    std::int64_t waitEnd;
    std::int64_t initTime;
  } cases[] = {
      {{}, 2000, 2},
      {{{30, {"myname", "X"}}}, 2000, 2},
      {{{30, {"myname", "X"}}, {31, {"done", "1"}}}, 31, 1},
      {{{0, {"done", "1"}}}, 0, 1},
      {{{500, {"done", "1"}}}, 500, 1},
      {{{501, {"done", "1"}}}, 501, 2},
      {{{10, {"done", "0"}}}, 60010, 2},
      {{{10, {"done", "0"}}, {5200, {"done", "1"}}}, 5200, 11},
      {{{10, {"done", "0"}}, {3000, {"done", "1"}}}, 3000, 6},
      {{{10, {"done", "0"}}, {3001, {"done", "1"}}}, 3001, 7},
      // Never more than the 30 seconds the GUI is offered.
      {{{10, {"done", "0"}}, {15001, {"done", "1"}}}, 15001, 30},
      {{{10, {"done", "0"}}, {59000, {"done", "1"}}}, 59000, 30},
      // Only the first done=0 and done=1 count; other values are no "done".
      {{{10, {"done", "0"}}, {900, {"done", "0"}}}, 60010, 2},
      {{{10, {"done", "yes"}}}, 2000, 2},
  };
  for (const auto& c : cases) {
    probe::Handshake handshake;
    for (const auto& [ms, feature] : c.seen) probe::NoteFeature(handshake, feature, ms);
    EXPECT_EQ(handshake.anyFeature, !c.seen.empty());
    EXPECT_EQ(probe::FeatureWaitEnd(handshake), c.waitEnd);
    EXPECT_EQ(probe::InitTimeFor(handshake), c.initTime);
  }
}

int LegalMoveCount(chess::Board& board) {
  chess::MoveGenerator generator;
  chess::MoveList legal;
  generator.GenerateLegal(board, legal);
  return legal.count;
}

// Engines that play a single legal move at once print no thinking line for it.
TEST(ProbeStepsTest, MatePositionsLeaveTheSideToMoveAChoice) {
  for (const probe::MatePosition& position : probe::matePositions) {
    chess::Board board;
    board.ReadFen(position.fen);
    EXPECT_GT(LegalMoveCount(board), 1) << position.what;
  }
  chess::Board mate;
  mate.ReadFen(probe::matePositions[0].fen);
  chess::Move rookMate = mate.ReadMove("Ra8");
  ASSERT_FALSE(rookMate.IsEmpty());
  mate.PlayMove(rookMate);
  EXPECT_EQ(LegalMoveCount(mate), 0);
}

TEST(ProbeStepsTest, SetsUpPositionsAsTheFeaturesAsk) {
  const char* fen = probe::matePositions[2].fen;  // Black to move
  EXPECT_EQ(probe::ThinkCommands(fen, {{"setboard", "1"}}),
            std::string("new\nforce\nsetboard ") + fen + "\neasy\npost\nst 2\ngo");
  EXPECT_EQ(probe::ThinkCommands(fen, {}),
            std::string("new\nforce\nsetboard ") + fen + "\neasy\npost\nst 2\ngo");
  EXPECT_EQ(
      probe::ThinkCommands(fen, {{"setboard", "0"}, {"usermove", "1"}}),
      "new\nforce\nusermove a2a3\nedit\n#\nRa1\nKg6\nc\nPb7\nKh8\nc\n.\neasy\npost\nst 2\ngo");
  EXPECT_EQ(probe::ThinkCommands(probe::matePositions[0].fen, {{"setboard", "0"}}),
            "new\nedit\n#\nRa1\nKg6\nc\nPb7\nKh8\nc\nc\n.\neasy\npost\nst 2\ngo");
}

TEST(ProbeStepsTest, ReadsScoresAndMoves) {
  const struct {
    const char* line;
    bool thinking;
    std::int64_t score;
    bool move;
  } cases[] = {
      {"28 100001        0        724 a1a8", true, 100001, false},
      {"3 -99998 0 87 1. ... b6 2. Ra8#", true, -99998, false},
      {"46 +9997 200 22100000 Kg6 Kg8 Ra8#", true, 9997, false},
      {"2 999995 0 106 Kg6 <b5>", true, 999995, false},
      {"4 29997 0 1202", true, 29997, false},
      {"4 29997 0", false, 0, false},
      {"White (1) : 1 +485 0 2 Rb1", false, 0, false},
      {"tellics whisper depth=3; eval=+299.99; nodes=158; nps=15800", false, 0, false},
      {"4 x29997 0 1202", false, 0, false},
      {"move a1a8", false, 0, true},
      {"1. ... f6g6", false, 0, true},
      {"My move is : f6g6", false, 0, false},
      {"move", false, 0, false},
      {"1-0 {White mates}", false, 0, false},
  };
  for (const auto& c : cases) {
    std::int64_t score = 0;
    EXPECT_EQ(probe::ReadThinkingScore(c.line, score), c.thinking) << c.line;
    if (c.thinking) {
      EXPECT_EQ(score, c.score) << c.line;
    }
    EXPECT_EQ(probe::IsMoveLine(c.line), c.move) << c.line;
  }
}

}  // namespace
