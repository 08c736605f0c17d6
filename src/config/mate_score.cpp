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
  const std::int64_t moves = rule.plies ? (distance + 1) / 2 : distance;
  return {true, score < 0 ? -moves : moves};
}

bool FitMateScore(std::int64_t mateIn1, std::int64_t mateIn2, std::int64_t matedIn1,
                  MateScoreRule& rule) {
  if (mateIn1 <= 0 || mateIn2 <= 0 || matedIn1 >= 0 || mateIn1 == Max64) return false;
  // A mate one move (two plies) further off stands one (two) further from base.
  const std::int64_t step = mateIn2 - mateIn1;
  MateScoreRule fit;
  fit.set = true;
  fit.minus = step < 0;
  fit.plies = step == 2 || step == -2;
  if (step != 1 && step != -1 && !fit.plies) return false;
  fit.base = fit.minus ? mateIn1 + 1 : mateIn1 - 1;
  if (!IsValidBase(fit.base)) return false;
  // A mate against the side to move in one move is two plies off.
  const std::int64_t matedDistance = fit.plies ? 2 : 1;
  if (matedIn1 != -(fit.minus ? fit.base - matedDistance : fit.base + matedDistance)) return false;
  rule = fit;
  return true;
}

}  // namespace config
