/*
 * Checks move generation by counting the leaf positions reached at a given depth and comparing
 * them with known totals. One parameterized test uses a built-in table, a second uses entries read
 * from an EPD file, and a last test makes sure that the file supplied any. The shared test helpers
 * do the counting and the file reading.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "chess/board.h"
#include "chess/move_generator.h"
#include "perft_util.h"

namespace chess {
namespace {

struct PerftCase {
  const char* name;
  const char* fen;
  int depth;
  std::uint64_t nodes;
};

// The published counts of the usual test positions.
const PerftCase standardCases[] = {
    {"StartPosition", StartFen, 5, 4865609},
    {"Kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 4, 4085603},
    {"Position3", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 5, 674624},
    {"Position4", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, 422333},
    {"Position4Mirrored", "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 4,
     422333},
    {"Position5", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 4, 2103487},
    {"Position6", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 4,
     3894594},
};

class StandardPerft : public ::testing::TestWithParam<PerftCase> {};

TEST_P(StandardPerft, MatchesPublishedCount) {
  const PerftCase& c = GetParam();
  EXPECT_EQ(test::Perft(c.fen, c.depth), c.nodes) << c.fen;
}

// The names become part of the test names, which GoogleTest limits to letters, digits and
// underscores, and they must be unique.
INSTANTIATE_TEST_SUITE_P(Chess, StandardPerft, ::testing::ValuesIn(standardCases),
                         [](const auto& param) { return std::string(param.param.name); });

using test::EpdEntry;

std::vector<EpdEntry> ReadEpd() {
  return test::ReadEpd("perft.epd");
}

using test::LeafBudget;

class EpdPerft : public ::testing::TestWithParam<EpdEntry> {};

TEST_P(EpdPerft, MatchesFileCounts) {
  const EpdEntry& entry = GetParam();
  for (std::size_t depth = 1; depth <= entry.counts.size(); ++depth) {
    // counts[0] belongs to depth 1, hence the minus one. Depth 1 runs whatever the budget, so each
    // entry with counts is checked at least once; the first deeper count above the budget ends the
    // entry.
    if (depth > 1 && entry.counts[depth - 1] > LeafBudget()) break;
    EXPECT_EQ(test::Perft(entry.fen.c_str(), static_cast<int>(depth)), entry.counts[depth - 1])
        << entry.fen << " depth " << depth;
  }
}

INSTANTIATE_TEST_SUITE_P(Chess, EpdPerft, ::testing::ValuesIn(ReadEpd()),
                         [](const auto& param) { return "Line" + std::to_string(param.index); });

TEST(EpdPerftFile, HoldsThePositions) {
  // An unreadable file would leave the table above silently empty.
  const std::vector<EpdEntry> entries = ReadEpd();
  ASSERT_GE(entries.size(), 20u);
  // An entry without counts would pass the table test without a single comparison, because its
  // loop would not run.
  for (const EpdEntry& entry : entries) EXPECT_FALSE(entry.counts.empty()) << entry.fen;
}

}  // namespace
}  // namespace chess
