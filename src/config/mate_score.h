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
// is mated).
struct UciScore {
  bool mate = false;
  std::int64_t value = 0;
};
UciScore ConvertScore(std::int64_t score, const MateScoreRule& rule);

// The rule under which the engine's scores of a mate in 1 and a mate in 2 for the side to move
// and of a mate in 1 against it are those three mates; false when they fit no rule.
bool FitMateScore(std::int64_t mateIn1, std::int64_t mateIn2, std::int64_t matedIn1,
                  MateScoreRule& rule);

}  // namespace config
