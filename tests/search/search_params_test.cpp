/*
 * Checks the reading of a "go" line into SearchParams and the building of the "go" line that
 * follows a ponder hit. The reader is tested from a table: each row pairs a line with the complete
 * result expected, and one parameterised body compares the two. The builder is tested by direct
 * calls that compare the text it returns, word order included.
 */
#include "search/search_params.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace search {
namespace {

struct ParamsCase {
  const char* line;
  SearchParams expected;
};

// Starts from a default SearchParams, so a row names just the fields its line changes and the
// comparison also proves that the others kept their defaults. The auto parameter lets each row
// pass its own lambda.
SearchParams P(auto change) {
  SearchParams p;
  change(p);
  return p;
}

class SearchParamsTest : public testing::TestWithParam<ParamsCase> {};

// Compares field by field, so a field added to SearchParams goes unchecked until it gets a line
// here. EXPECT_EQ carries on after a mismatch, and one run shows every field that differs.
TEST_P(SearchParamsTest, Reads) {
  const SearchParams got = ReadSearchParams(GetParam().line);
  const SearchParams& want = GetParam().expected;
  EXPECT_EQ(got.ponder, want.ponder);
  EXPECT_EQ(got.infinite, want.infinite);
  EXPECT_EQ(got.wtime, want.wtime);
  EXPECT_EQ(got.btime, want.btime);
  EXPECT_EQ(got.winc, want.winc);
  EXPECT_EQ(got.binc, want.binc);
  EXPECT_EQ(got.movestogo, want.movestogo);
  EXPECT_EQ(got.depth, want.depth);
  EXPECT_EQ(got.movetime, want.movetime);
  EXPECT_EQ(got.nodes, want.nodes);
  EXPECT_EQ(got.mate, want.mate);
  // The flags tell a limit that was read as 0 from one that was absent: "movetime -5" must give 0
  // with its flag set.
  EXPECT_EQ(got.movetimeGiven, want.movetimeGiven);
  EXPECT_EQ(got.nodesGiven, want.nodesGiven);
  EXPECT_EQ(got.mateGiven, want.mateGiven);
  EXPECT_EQ(got.searchmoves, want.searchmoves);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SearchParamsTest,
    testing::Values(
        ParamsCase{"go", SearchParams{}},
        ParamsCase{"go wtime 300000 btime 290000 winc 2000 binc 1000 movestogo 40",
                   P([](SearchParams& p) {
                     p.wtime = 300000;
                     p.btime = 290000;
                     p.winc = 2000;
                     p.binc = 1000;
                     p.movestogo = 40;
                   })},
        ParamsCase{"go ponder depth 6 movetime 5000", P([](SearchParams& p) {
                     p.ponder = true;
                     p.depth = 6;
                     p.movetime = 5000;
                     p.movetimeGiven = true;
                   })},
        ParamsCase{"go infinite", P([](SearchParams& p) { p.infinite = true; })},
        // searchmoves takes the words up to the next keyword, whatever they are.
        ParamsCase{"go searchmoves e2e4 d2d4 xyz wtime 1000", P([](SearchParams& p) {
                     p.wtime = 1000;
                     p.searchmoves = {"e2e4", "d2d4", "xyz"};
                   })},
        ParamsCase{"go searchmoves ponder", P([](SearchParams& p) { p.ponder = true; })},
        ParamsCase{"go nodes 5000 mate 3 depth 2", P([](SearchParams& p) {
                     p.depth = 2;
                     p.nodes = 5000;
                     p.mate = 3;
                     p.nodesGiven = p.mateGiven = true;
                   })},
        // A limit of nothing, below nothing or past the 64-bit range: 0, an answer at once.
        ParamsCase{"go movetime -5 nodes 99999999999999999999999 mate 0", P([](SearchParams& p) {
                     p.movetime = p.nodes = p.mate = 0;
                     p.movetimeGiven = p.nodesGiven = p.mateGiven = true;
                   })},
        // A value that is no number gives 0, a missing one too; the value word is consumed.
        ParamsCase{"go wtime abc btime", P([](SearchParams& p) {
                     p.wtime = 0;
                     p.btime = 0;
                   })},
        ParamsCase{"go wtime infinite", P([](SearchParams& p) { p.wtime = 0; })},
        ParamsCase{"go wtime -500 btime 99999999999999999999999", P([](SearchParams& p) {
                     // Clocks follow another rule than the limits above: a negative value is kept,
                     // and the digits that gave 0 for nodes stop at INT64_MAX here.
                     p.wtime = -500;
                     p.btime = INT64_MAX;
                   })},
        ParamsCase{"go\twtime\t7  foo   bar", P([](SearchParams& p) { p.wtime = 7; })}));

TEST(PonderHitLine, CarriesTheSavedValues) {
  // Values of -1, and a clock of 0, leave their words out.
  EXPECT_EQ(BuildPonderHitLine(-1, -1, -1, 0, true), "go");
  EXPECT_EQ(BuildPonderHitLine(20, 6, 60000, 55000, true),
            "go movestogo 20 depth 6 wtime 60000 btime 55000");
  // The last argument picks the colour of the first clock: 60000 becomes wtime when true and btime
  // when false, and is written first either way.
  EXPECT_EQ(BuildPonderHitLine(-1, -1, 60000, 55000, false), "go btime 60000 wtime 55000");
  // A depth of 0 is left out just as -1 is.
  EXPECT_EQ(BuildPonderHitLine(-1, 0, 60000, 0, false), "go btime 60000");
}

}  // namespace
}  // namespace search
