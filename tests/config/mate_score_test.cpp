/*
 * Checks the rules by which engines encode a forced mate as a large score: a base plus or minus a
 * distance counted in moves or plies. Rules are read from text and written back, used to turn
 * scores into mates, and derived from six sample scores. The last test joins these paths: a
 * derived rule is written as text, read again, and must convert the samples to mates in 1 to 3 and
 * back to the same scores.
 */
#include "config/mate_score.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

using config::MateScoreRule;

// The ends of the 64-bit range serve as scores and bases for which plain addition or negation
// would overflow.
constexpr std::int64_t Max64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t Min64 = std::numeric_limits<std::int64_t>::min();

// Reading is strict: no sign in front, no blanks, no other case, nothing after the unit. Leading
// zeros are accepted and disappear when written back. An empty text is valid and gives a rule that
// is written as "<empty>", yet that word itself is refused as input. The base must be at least
// 1001 and at most the 64-bit maximum less 1000, so that base plus 1000 still fits.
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
    // Starts from a recognisable rule, written as "5555-plies". A refused text must leave it
    // untouched, which the second check below confirms.
    MateScoreRule rule{true, 5555, true, true};
    EXPECT_EQ(config::ReadMateScore(c.text, rule), c.read) << c.text;
    EXPECT_EQ(config::MateScoreText(rule), c.read ? c.back : "5555-plies") << c.text;
  }
}

TEST(MateScoreTest, ConvertsScoresInTheBandToMates) {
  // The initialisers are, in order: rule in force, base, minus instead of plus, plies instead of
  // moves. So this one is "100000+moves" and the next "10000-plies".
  const MateScoreRule fairyMax{true, 100000, false, false};
  const MateScoreRule gnuChess{true, 10000, true, true};
  const MateScoreRule plusPlies{true, 30000, false, true};
  const MateScoreRule minusMoves{true, 50000, true, false};
  // A mate lies up to 1000 units from the base on the side the sign names. Plies are rounded up to
  // moves: for "10000-plies", 9997 is 3 plies away and gives (3 + 1) / 2 = 2, while 9000 gives 500
  // and 8999 is an ordinary score. Min64 is included because its magnitude does not fit in 64
  // bits.
  const struct {
    MateScoreRule rule;
    std::int64_t score;
    bool mate;
    // Moves to mate, negative when the engine is being mated; for an ordinary score, the score
    // unchanged.
    std::int64_t value;
  } cases[] = {
      {fairyMax, 100001, true, 1},
      {fairyMax, 100002, true, 2},
      {fairyMax, -100001, true, -1},
      {fairyMax, 101000, true, 1000},
      {fairyMax, 101001, false, 101001},
      {fairyMax, 99999, false, 99999},
      // At base: a mate for the side the sign favours, never "mate 0".
      {fairyMax, 100000, true, 1},
      {fairyMax, -100000, true, -1},
      {gnuChess, 10000, true, 1},
      {gnuChess, -10000, true, -1},
      {plusPlies, 30000, true, 1},
      {plusPlies, -30000, true, -1},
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

// The scores Debian's engines gave for mates in 1, 2 and 3 for them and against them.
TEST(MateScoreTest, FitsTheConventionOfSixScores) {
  const struct {
    // Element i belongs to a mate in i + 1. In plies, mating in n takes 2n - 1 and being mated in
    // n takes 2n, hence 9999, 9997, 9995 against -9998, -9996, -9994 for base 10000.
    std::int64_t mateIn[3], matedIn[3];
    const char* fit;  // nullptr: none
  } cases[] = {
      {{100001, 100002, 100003}, {-100001, -100002, -100003}, "100000+moves"},  // Fairy-Max
      {{9999, 9997, 9995}, {-9998, -9996, -9994}, "10000-plies"},               // GNU Chess
      {{29999, 29997, 29995}, {-29998, -29996, -29994}, "30000-plies"},         // Phalanx
      {{999998, 999996, 999994}, {-999997, -999995, -999993}, "999999-plies"},  // Sjeng
      {{99999, 99997, 99995}, {-99998, -99996, -99994}, "100000-plies"},        // HoiChess
      {{5001, 5003, 5005}, {-5002, -5004, -5006}, "5000+plies"},
      {{4999, 4998, 4997}, {-4999, -4998, -4997}, "5000-moves"},
      // Any one of the six off: no single convention.
      {{100001, 100002, 100004}, {-100001, -100002, -100003}, nullptr},
      {{100001, 100002, 100003}, {-100002, -100002, -100003}, nullptr},
      {{100001, 100002, 100003}, {-100001, -100002, -100002}, nullptr},
      {{29999, 29997, 29995}, {-29998, -29996, -29995}, nullptr},
      {{9999, 9997, 9997}, {-9998, -9996, -9994}, nullptr},
      {{9999, 9996, 9993}, {-9998, -9996, -9994}, nullptr},
      {{9999, 9999, 9999}, {-9998, -9998, -9998}, nullptr},
      {{500, 480, 460}, {-500, -480, -460}, nullptr},
      {{1001, 1002, 1003}, {-1001, -1002, -1003}, nullptr},
      {{-9999, 9997, 9995}, {-9998, -9996, -9994}, nullptr},
      {{9999, 9997, 9995}, {9998, -9996, -9994}, nullptr},
      {{Max64, Max64 - 1, Max64 - 2}, {-Max64, -Max64 + 1, -Max64 + 2}, nullptr},
      {{Min64, 1, 2}, {Min64, -1, -2}, nullptr},
  };
  for (const auto& c : cases) {
    // Begins unset; when no convention fits, it must still be unset afterwards.
    MateScoreRule rule;
    const bool fits = config::FitMateScore(c.mateIn, c.matedIn, rule);
    const std::string scores = std::to_string(c.mateIn[0]) + " " + std::to_string(c.matedIn[0]);
    EXPECT_EQ(fits, c.fit != nullptr) << scores;
    if (c.fit != nullptr) {
      EXPECT_EQ(config::MateScoreText(rule), c.fit);
      // The rule read back turns the six scores into the six mates.
      MateScoreRule read;
      ASSERT_TRUE(config::ReadMateScore(c.fit, read));
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(config::ConvertScore(c.mateIn[i], read).value, i + 1) << scores;
        EXPECT_EQ(config::ConvertScore(c.matedIn[i], read).value, -(i + 1)) << scores;
        // MateScoreOf is the inverse of ConvertScore here. With plies two scores share one mate,
        // so it has to pick the odd distance for a win and the even one for a loss to return the
        // samples.
        EXPECT_EQ(config::MateScoreOf(read, i + 1), c.mateIn[i]);
        EXPECT_EQ(config::MateScoreOf(read, -(i + 1)), c.matedIn[i]);
      }
    } else {
      EXPECT_FALSE(rule.set);
    }
  }
}

}  // namespace
