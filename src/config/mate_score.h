// The MateScore setting: how an engine writes the scores of mates, and those scores for UCI.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace config {

// A score of base plus (or minus) the distance to mate, counted in moves or plies, is a mate for
// the side to move; the same negated is a mate against it.
struct MateScoreRule {
  bool set = false;  // false: every score stays a centipawn score
  std::int64_t base = 0;
  bool minus = false;  // base minus the distance (else plus)
  bool plies = false;  // the distance counts plies (else moves)
};

// How far from base a score may stand and still be a mate.
inline constexpr std::int64_t MateBand = 1000;

// Reads "BASE+moves", "BASE+plies", "BASE-moves" or "BASE-plies" (BASE above MateBand, so that
// the mates of both sides keep apart), or the empty text for no rule. False for anything else,
// and then rule is left as it was.
bool ReadMateScore(std::string_view text, MateScoreRule& rule);
// The text ReadMateScore reads back as rule; "<empty>" for no rule.
std::string MateScoreText(const MateScoreRule& rule);

// A score as UCI shows it: "cp value" or "mate value" (moves; negative when the side to move
// is mated). A score at base is a mate in 1 for the side it favours: never "mate 0", which
// would lose whose mate it is.
struct UciScore {
  bool mate = false;
  std::int64_t value = 0;
};
UciScore ConvertScore(std::int64_t score, const MateScoreRule& rule);

// How many mate distances each way the probe measures.
inline constexpr int MeasuredMates = 3;

// The score rule gives a mate in moves moves for the side to move (moves > 0), or against it
// (moves < 0).
std::int64_t MateScoreOf(const MateScoreRule& rule, std::int64_t moves);

// The rule under which the engine's scores of mates in 1, 2 and 3 for the side to move
// (mateIn) and of mates in 1, 2 and 3 against it (matedIn) are exactly those six mates; false
// when they fit no single rule.
bool FitMateScore(const std::int64_t (&mateIn)[MeasuredMates],
                  const std::int64_t (&matedIn)[MeasuredMates], MateScoreRule& rule);

}  // namespace config
