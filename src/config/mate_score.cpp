#include "config/mate_score.h"

#include <limits>

#include "config/settings.h"

namespace config {
namespace {

constexpr std::int64_t Max64 = std::numeric_limits<std::int64_t>::max();

bool IsValidBase(std::int64_t base) {
  return base > MateBand && base <= Max64 - MateBand;
}

// The distance to mate that a score at or above zero stands for, or -1 outside the band.
std::int64_t Distance(std::int64_t score, const MateScoreRule& rule) {
  std::int64_t distance = rule.minus ? rule.base - score : score - rule.base;
  return distance >= 0 && distance <= MateBand ? distance : -1;
}

}  // namespace

bool ReadMateScore(std::string_view text, MateScoreRule& rule) {
  if (text.empty()) {
    rule = MateScoreRule{};
    return true;
  }
  std::size_t digits = 0;
  std::int64_t base = 0;
  for (; digits < text.size() && text[digits] >= '0' && text[digits] <= '9'; ++digits) {
    const int digit = text[digits] - '0';
    if (base > (Max64 - digit) / 10) return false;
    base = base * 10 + digit;
  }
  if (digits == 0 || digits == text.size() || !IsValidBase(base)) return false;
  const char sign = text[digits];
  const std::string_view unit = text.substr(digits + 1);
  if ((sign != '+' && sign != '-') || (unit != "moves" && unit != "plies")) return false;
  rule = MateScoreRule{true, base, sign == '-', unit == "plies"};
  return true;
}

std::string MateScoreText(const MateScoreRule& rule) {
  if (!rule.set) return EmptyText;
  return std::to_string(rule.base) + (rule.minus ? "-" : "+") + (rule.plies ? "plies" : "moves");
}

UciScore ConvertScore(std::int64_t score, const MateScoreRule& rule) {
  // The most negative score has no positive counterpart; it is no mate of any rule.
  if (!rule.set || score == std::numeric_limits<std::int64_t>::min()) return {false, score};
  const std::int64_t distance = Distance(score < 0 ? -score : score, rule);
  if (distance < 0) return {false, score};
  std::int64_t moves = rule.plies ? (distance + 1) / 2 : distance;
  if (moves == 0) moves = 1;
  return {true, score < 0 ? -moves : moves};
}

std::int64_t MateScoreOf(const MateScoreRule& rule, std::int64_t moves) {
  const bool mated = moves < 0;
  const std::int64_t n = mated ? -moves : moves;
  // In plies a mate in n moves is 2n - 1 plies off, a mate against the side to move 2n.
  const std::int64_t distance = rule.plies ? (mated ? 2 * n : 2 * n - 1) : n;
  const std::int64_t score = rule.minus ? rule.base - distance : rule.base + distance;
  return mated ? -score : score;
}

bool FitMateScore(const std::int64_t (&mateIn)[MeasuredMates],
                  const std::int64_t (&matedIn)[MeasuredMates], MateScoreRule& rule) {
  for (int i = 0; i < MeasuredMates; ++i)
    if (mateIn[i] <= 0 || mateIn[i] >= Max64 - MateBand || matedIn[i] >= 0 ||
        matedIn[i] <= -(Max64 - MateBand))
      return false;
  // A mate one move (two plies) further off stands one (two) further from base.
  const std::int64_t step = mateIn[1] - mateIn[0];
  MateScoreRule fit;
  fit.set = true;
  fit.minus = step < 0;
  fit.plies = step == 2 || step == -2;
  if (step != 1 && step != -1 && !fit.plies) return false;
  fit.base = fit.minus ? mateIn[0] + 1 : mateIn[0] - 1;
  if (!IsValidBase(fit.base)) return false;
  // Every one of the six, not only the two the rule came from.
  for (int i = 0; i < MeasuredMates; ++i)
    if (mateIn[i] != MateScoreOf(fit, i + 1) || matedIn[i] != MateScoreOf(fit, -(i + 1)))
      return false;
  rule = fit;
  return true;
}

}  // namespace config
