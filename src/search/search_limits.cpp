#include "search/search_limits.h"

#include <algorithm>
#include <limits>

namespace search {

namespace {

constexpr std::int64_t Max64 = std::numeric_limits<std::int64_t>::max();

std::int64_t SatAdd(std::int64_t a, std::int64_t b) {
  if (b > 0 && a > Max64 - b) return Max64;
  return a + b;
}

// The earlier of two times, where -1 stands for none.
std::int64_t Earlier(std::int64_t a, std::int64_t b) {
  if (a < 0) return b;
  if (b < 0) return a;
  return std::min(a, b);
}

// The smaller of two limits, where -1 stands for none (a negative limit given is 0).
std::int64_t Tighter(std::int64_t limit, std::int64_t other) {
  if (other == -1) return limit;
  other = std::max<std::int64_t>(other, 0);
  return limit == -1 ? other : std::min(limit, other);
}

}  // namespace

Deadlines MoveDeadline(const DeadlineInputs& in) {
  std::int64_t limit = -1;
  limit = Tighter(limit, in.movetimeMs);
  limit = Tighter(limit, in.clockMs);
  limit = Tighter(limit, in.capMs);
  Deadlines d;
  if (limit < 0) return d;
  if (limit == 0) {
    d.answerAt = in.moveNowRefused ? in.goAtMs : SatAdd(in.goAtMs, NoTimeAnswerMs);
    d.moveNowAt = in.moveNowRefused ? -1 : in.goAtMs;
    return d;
  }
  d.answerAt = SatAdd(in.goAtMs, std::max(limit - AnswerLeadMs, limit / 2));
  std::int64_t lead = std::clamp(limit / 4, MoveNowLeadMinMs, MoveNowLeadMaxMs);
  if (in.moveNowLatencyMs >= 0)
    lead = std::min(lead, std::max(LearnedMoveNowLeadMinMs,
                                   2 * std::min(in.moveNowLatencyMs, Max64 / 4) + 10));
  d.moveNowAt = in.moveNowRefused ? -1 : std::max(in.goAtMs, d.answerAt - lead);
  return d;
}

Deadlines EndNowDeadline(std::int64_t nowMs, const Deadlines& current, bool moveNowRefused) {
  Deadlines d;
  if (moveNowRefused) {
    d.answerAt = nowMs;
    return d;
  }
  d.moveNowAt = Earlier(current.moveNowAt, nowMs);
  d.answerAt = Earlier(current.answerAt, SatAdd(nowMs, StopAnswerMs));
  return d;
}

EngineLimits ChooseEngineLimits(const LimitInputs& in) {
  EngineLimits out;
  const bool refused = in.moveNow == MoveNowTaken::No;
  auto takeSt = [&](std::int64_t seconds) { out.st = out.st < 0 ? seconds : std::min(out.st, seconds); };
  auto takeClock = [&](std::int64_t ms) {
    out.engineClock = out.engineClock < 0 ? ms : std::min(out.engineClock, ms);
  };
  // "st" is the one limit every engine keeps by itself; below a second a clock stands in.
  auto bound = [&](std::int64_t ms) {
    if (!in.moveTimeRefused) {
      takeSt(std::clamp<std::int64_t>(ms / 1000, 1, DaySeconds));
    } else {
      takeClock(ms);
    }
  };

  if (in.depth > 0 && !in.depthRefused) out.sd = in.depth;
  if (in.mate > 0 && in.mateScore) {
    out.mateTrigger = true;
    // A mate in N moves lies within 2N-1 plies, but HoiChess needs two more to see it there;
    // a bigger N than any search reaches needs no limit of its own.
    if (!in.depthRefused && in.mate < 1000) {
      const std::int64_t plies = 2 * in.mate + 1;
      out.sd = out.sd < 0 ? plies : std::min(out.sd, plies);
    }
  }
  if (in.nodes > 0) {
    if (in.nps && !in.moveTimeRefused) {
      // The engine's clock counts nodes: one second of it is the node limit.
      out.nps = in.nodes;
      takeSt(1);
    } else {
      out.nodeCap = std::max(MinNodeCapMs, in.nodes / (AssumedNodesPerSecond / 1000));
      if (refused) {
        // "?" cannot end it at the node count: the cap is its own limit, and a time it keeps.
        out.approximateNodes = true;
        takeClock(out.nodeCap);
      } else {
        out.nodeTrigger = true;
        out.nodeCapIfSilent = true;
        // Until it has shown that it moves on "?", a bound it keeps by itself.
        if (in.moveNow == MoveNowTaken::Unknown)
          bound(std::max<std::int64_t>(1000, in.nodes / (SlowNodesPerSecond / 1000)));
      }
    }
  }
  if (in.movetime > 0) {
    // Whole seconds that end inside the move time; an engine that ignores "?" overruns a little.
    const std::int64_t usable = refused ? in.movetime - MoveTimeOverrunMs : in.movetime;
    const std::int64_t seconds = usable / 1000;
    if (seconds >= 1 && !in.moveTimeRefused) {
      takeSt(std::min(seconds, DaySeconds));
    } else if (refused || in.moveTimeRefused) {
      // No "st" fits: the engine's own clock is the move time.
      takeClock(in.movetime);
    } else if (in.moveNow == MoveNowTaken::Unknown) {
      // Below a second, an engine that may not move on "?" is bounded by the least "st" there
      // is; once it has moved on "?" it needs none.
      takeSt(1);
    }
  }
  if (in.unboundedSearch) {
    const std::int64_t seconds = refused ? UnstoppableSearchSeconds : DaySeconds;
    if (!in.moveTimeRefused) {
      takeSt(seconds);
    } else {
      takeClock(seconds * 1000);
    }
  }
  return out;
}

std::int64_t OwnLimitEnd(const EngineLimits& limits) {
  std::int64_t end = -1;
  if (limits.st > 0 && limits.st < DaySeconds) end = limits.st * 1000 + MoveTimeOverrunMs;
  if (limits.engineClock >= 0 && (end < 0 || limits.engineClock < end))
    end = limits.engineClock + MoveTimeOverrunMs;
  return end;
}

}  // namespace search
