#include "config/mate_score.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

using config::MateScoreRule;

constexpr std::int64_t Max64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t Min64 = std::numeric_limits<std::int64_t>::min();

TEST(MateScoreTest, ReadsTheFourConventionsAndNothingElse) {
  const struct {
    const char* text;
    bool read;
    const char* back;  // MateScoreText of what was read
  } cases[] = {
      {"100000+moves", true, "100000+moves"},
      {"10000-plies", true, "10000-plies"},
      {"30000+plies", true, "30000+plies"},
      {"999999-moves", true, "999999-moves"},
      {"0001001+moves", true, "1001+moves"},
      {"", true, "<empty>"},
      {"9223372036854774807+plies", true, "9223372036854774807+plies"},
      // BASE must keep the mates of both sides apart, and fit with its band.
      {"1000+moves", false, ""},
      {"0-plies", false, ""},
      {"9223372036854774808+plies", false, ""},
      {"99999999999999999999+plies", false, ""},
      {"100000+Moves", false, ""},
      {"100000+move", false, ""},
      {"100000 +moves", false, ""},
      {"+100000+moves", false, ""},
      {"-100000+moves", false, ""},
      {"100000*moves", false, ""},
      {"100000+", false, ""},
      {"100000", false, ""},
      {"+moves", false, ""},
      {"100000+moves ", false, ""},
      {"<empty>", false, ""},
  };
  for (const auto& c : cases) {
    MateScoreRule rule{true, 5555, true, true};
    EXPECT_EQ(config::ReadMateScore(c.text, rule), c.read) << c.text;
    EXPECT_EQ(config::MateScoreText(rule), c.read ? c.back : "5555-plies") << c.text;
  }
}

TEST(MateScoreTest, ConvertsScoresInTheBandToMates) {
  const MateScoreRule fairyMax{true, 100000, false, false};
  const MateScoreRule gnuChess{true, 10000, true, true};
  const MateScoreRule plusPlies{true, 30000, false, true};
  const MateScoreRule minusMoves{true, 50000, true, false};
  const struct {
    MateScoreRule rule;
    std::int64_t score;
    bool mate;
    std::int64_t value;
  } cases[] = {
      {fairyMax, 100001, true, 1},
      {fairyMax, 100002, true, 2},
      {fairyMax, -100001, true, -1},
      {fairyMax, 101000, true, 1000},
      {fairyMax, 101001, false, 101001},
      {fairyMax, 99999, false, 99999},
      {fairyMax, 100000, true, 0},
      {fairyMax, 250, false, 250},
      {fairyMax, -250, false, -250},
      {gnuChess, 9999, true, 1},
      {gnuChess, 9997, true, 2},
      {gnuChess, -9998, true, -1},
      {gnuChess, -9996, true, -2},
      {gnuChess, 9000, true, 500},
      {gnuChess, 8999, false, 8999},
      {gnuChess, 10001, false, 10001},
      {plusPlies, 30001, true, 1},
      {plusPlies, 30003, true, 2},
      {plusPlies, -30002, true, -1},
      {minusMoves, 49999, true, 1},
      {minusMoves, -49998, true, -2},
      {MateScoreRule{}, 100001, false, 100001},
      {fairyMax, Min64, false, Min64},
      {fairyMax, Max64, false, Max64},
      {MateScoreRule{true, Max64 - 1000, false, false}, Max64, true, 1000},
  };
  for (const auto& c : cases) {
    const config::UciScore score = config::ConvertScore(c.score, c.rule);
    EXPECT_EQ(score.mate, c.mate) << config::MateScoreText(c.rule) << " " << c.score;
    EXPECT_EQ(score.value, c.value) << config::MateScoreText(c.rule) << " " << c.score;
  }
}

// The scores Debian's engines gave for a mate in 1, a mate in 2 and a mate in 1 against them.
TEST(MateScoreTest, FitsTheConventionOfThreeScores) {
  const struct {
    std::int64_t mateIn1, mateIn2, matedIn1;
    const char* fit;  // nullptr: none
  } cases[] = {
      {100001, 100002, -100001, "100000+moves"},  // Fairy-Max
      {9999, 9997, -9998, "10000-plies"},         // GNU Chess
      {29999, 29997, -29998, "30000-plies"},      // Phalanx
      {999998, 999996, -999997, "999999-plies"},  // Sjeng
      {99999, 99997, -99998, "100000-plies"},     // HoiChess
      {5001, 5003, -5002, "5000+plies"},
      {4999, 4998, -4999, "5000-moves"},
      // Scores that do not hang together.
      {100001, 100002, -100002, nullptr},
      {9999, 9997, -9997, nullptr},
      {9999, 9996, -9998, nullptr},
      {9999, 9999, -9998, nullptr},
      {500, 480, -500, nullptr},
      {1001, 1002, -1001, nullptr},
      {-9999, 9997, -9998, nullptr},
      {9999, 9997, 9998, nullptr},
      {Max64, Max64 - 1, -Max64, nullptr},
  };
  for (const auto& c : cases) {
    MateScoreRule rule;
    const bool fits = config::FitMateScore(c.mateIn1, c.mateIn2, c.matedIn1, rule);
    EXPECT_EQ(fits, c.fit != nullptr) << c.mateIn1 << " " << c.mateIn2 << " " << c.matedIn1;
    if (c.fit != nullptr) {
      EXPECT_EQ(config::MateScoreText(rule), c.fit);
      // The rule read back turns the three scores into the three mates.
      MateScoreRule read;
      ASSERT_TRUE(config::ReadMateScore(c.fit, read));
      EXPECT_EQ(config::ConvertScore(c.mateIn1, read).value, 1);
      EXPECT_EQ(config::ConvertScore(c.mateIn2, read).value, 2);
      EXPECT_EQ(config::ConvertScore(c.matedIn1, read).value, -1);
    } else {
      EXPECT_FALSE(rule.set);
    }
  }
}

}  // namespace
