#include "search/time_control.h"

#include <algorithm>
#include <limits>

#include "config/settings.h"

namespace search {

namespace {

constexpr std::int64_t Int64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t Int64Min = std::numeric_limits<std::int64_t>::min();

std::int64_t SatAdd(std::int64_t a, std::int64_t b) {
  if (b > 0 && a > Int64Max - b) return Int64Max;
  if (b < 0 && a < Int64Min - b) return Int64Min;
  return a + b;
}

std::int32_t ToInt32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

LevelDecision ChooseLevel(const LevelInputs& in) {
  LevelDecision out;
  const Level& old = in.levelInForce;
  const std::int64_t incMs = static_cast<std::int64_t>(old.inc) * 1000;

  // Drift test: the engine's clock is within 10 s of the GUI's, or ahead.
  if (!in.newGame && SatAdd(incMs, in.searchClockLeft) >= SatAdd(in.moverTime, -10000)) return out;

  std::int64_t minutes = 1440;
  std::int64_t seconds = 0;
  if (in.moverTime >= 0) {
    // A new game's clock is the GUI's alone: the increment in force and the search clock
    // belong to the game before it.
    const std::int64_t credit = in.newGame ? 0 : SatAdd(incMs, in.searchClockLeft);
    const std::int64_t x = SatAdd(in.moverTime, -credit);
    minutes = SatAdd(x, 30000) / 60000;
    if (minutes <= 0) {
      // A base below one second (or negative) is no valid level: give the engine one second.
      minutes = 0;
      seconds = std::max<std::int64_t>(1, SatAdd(x, 500) / 1000);
    }
  }

  const std::int64_t increment = in.whiteToMove ? in.winc : in.binc;
  const std::int32_t inc = increment > 0 ? ToInt32(SatAdd(increment, 500) / 1000) : 0;

  const std::int64_t togo = std::clamp<std::int64_t>(in.movestogo, -1, 1 << 30);
  std::int32_t mps = 0;
  if (togo >= 0) mps = ToInt32((in.guiMoves - in.engineMoves) / 2 + togo);
  if (in.levelExtend == config::LevelExtendMode::Strict && mps > 0) {
    const std::int64_t played = in.guiMoves / 2;
    if (played % mps != 0) mps = ToInt32(played + togo);
  }

  const std::int32_t base = ToInt32(minutes);
  const bool unchanged = mps == old.mps && base == old.base && inc == old.inc && !in.newGame;
  if (!unchanged) {
    if (in.levelExtend == config::LevelExtendMode::Failsafe && !in.newGame) {
      out.restart = true;
      return out;
    }
    out.send = true;
    out.command = xboard::Level(mps, base, ToInt32(seconds), inc);
  }
  out.record = true;
  out.recorded.mps = mps;
  out.recorded.base = std::min(old.base, base);
  out.recorded.inc = inc;
  return out;
}

}  // namespace search
