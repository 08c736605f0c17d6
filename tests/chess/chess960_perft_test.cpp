// Chess960 perft against the counts stockfish gave (tests/data/chess960_perft.epd, written by
// tools/make-chess960-perft): every start position to depth 3, and hand-made positions of each
// kind of castling to depth 4 or 5.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chess/board.h"
#include "chess960_positions.h"
#include "perft_util.h"

namespace chess {
namespace {

using test::EpdEntry;

std::vector<EpdEntry> Entries() {
  return test::ReadEpd("chess960_perft.epd");
}

TEST(Chess960PerftFile, HoldsEveryStartPositionThenTheHandMadeOnes) {
  const std::vector<EpdEntry> entries = Entries();
  // Strictly more than 960: the loop below indexes that many, and at least one hand-made position
  // must follow.
  ASSERT_GT(entries.size(), 960u);
  // The start positions in Scharnagl's order, as this test's own numbering makes them.
  for (int number = 0; number < 960; ++number) {
    Board fromFile, numbered;
    fromFile.ReadFen(entries[static_cast<std::size_t>(number)].fen.c_str(), true);
    numbered.ReadFen(test::Chess960StartFen(number).c_str(), true);
    ASSERT_EQ(fromFile.Compare(numbered), 0) << number << ": " << test::Chess960StartFen(number);
    // All four castling rights, one bit each, must have survived the reading.
    ASSERT_EQ(fromFile.castling, 15) << number;
    ASSERT_EQ(entries[static_cast<std::size_t>(number)].counts.size(), 3u) << number;
  }
  // Ties the numbering to a known case: 518 puts bishops on files 5 and 2, the queen on the third
  // empty file (3), and knights by pattern 5 on files 1 and 6, leaving R, K, R for 0, 4 and 7.
  EXPECT_EQ(test::Chess960BackRank(518), "RNBQKBNR");
  for (std::size_t i = 960; i < entries.size(); ++i) {
    EXPECT_FALSE(entries[i].comment.empty()) << entries[i].fen;
    EXPECT_GE(entries[i].counts.size(), 4u) << entries[i].fen;
  }
}

TEST(Chess960Perft, StartPositionsToDepthThree) {
  const std::vector<EpdEntry> entries = Entries();
  ASSERT_GE(entries.size(), 960u);
  // counts begins at depth 1, so depth 3 is checked against counts[2].
  const int depth = test::QuickRun() ? 2 : 3;
  for (std::size_t i = 0; i < 960; ++i) {
    const EpdEntry& entry = entries[i];
    EXPECT_EQ(test::Perft(entry.fen.c_str(), depth, true), entry.counts[depth - 1])
        << "start position " << i << ": " << entry.fen;
  }
}

class Chess960HandMadePerft : public ::testing::TestWithParam<EpdEntry> {};

TEST_P(Chess960HandMadePerft, MatchesStockfish) {
  const EpdEntry& entry = GetParam();
  for (std::size_t depth = 1; depth <= entry.counts.size(); ++depth) {
    // Depth 1 runs whatever its count; the first deeper count above the leaf budget ends the
    // entry, using the expected number to judge the cost before searching.
    if (depth > 1 && entry.counts[depth - 1] > test::LeafBudget()) break;
    EXPECT_EQ(test::Perft(entry.fen.c_str(), static_cast<int>(depth), true),
              entry.counts[depth - 1])
        << entry.comment << ": " << entry.fen << " depth " << depth;
  }
}

std::vector<EpdEntry> HandMade() {
  std::vector<EpdEntry> entries = Entries();
  // Runs while the tests are being registered, where no assertion can report a short file.
  // Returning nothing keeps begin() + 960 within the list, and the file test above fails on the
  // missing entries.
  if (entries.size() <= 960) return {};
  return std::vector<EpdEntry>(entries.begin() + 960, entries.end());
}

// Test names allow no FEN punctuation, so the index serves: Line0 is entry 960 of the file, the
// first after the start positions.
INSTANTIATE_TEST_SUITE_P(Chess960, Chess960HandMadePerft, ::testing::ValuesIn(HandMade()),
                         [](const auto& param) { return "Line" + std::to_string(param.index); });

}  // namespace
}  // namespace chess
