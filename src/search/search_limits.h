// How each UCI search limit reaches the engine, and the millisecond deadlines the adapter keeps
// itself: when "?" goes to the engine and when the adapter answers the GUI for an engine that
// has not moved. The decisions only; the search start and the move timer act on them.
#pragma once

#include <cstdint>

namespace search {

// The answer leaves this long before the GUI's limit: its way to the GUI, and a loop turn late.
inline constexpr std::int64_t AnswerLeadMs = 20;
// "?" goes at most this long (and at least MoveNowLeadMinMs) before the answer's deadline, a
// quarter of the limit in between: most engines that honour "?" move within a few milliseconds,
// Phalanx within 80.
inline constexpr std::int64_t MoveNowLeadMaxMs = 120;
inline constexpr std::int64_t MoveNowLeadMinMs = 10;
// What the engine's own latency on "?" may shorten the lead to, at the shortest: a busy machine
// wakes an engine tens of milliseconds late now and then, and a missed answer is a move the
// engine never chose.
inline constexpr std::int64_t LearnedMoveNowLeadMinMs = 50;
// After "stop", or a line that reaches the node, mate or depth limit: the engine's time to move
// on "?" before the adapter answers (so "stop" is answered within 200 ms).
inline constexpr std::int64_t StopAnswerMs = 150;
// A limit of no time at all ("movetime 0", "nodes 0", "mate 0"): "?" at once, and this long for
// the engine's move.
inline constexpr std::int64_t NoTimeAnswerMs = 50;
// An engine still silent this long after "?" while it thinks does not take "?".
inline constexpr std::int64_t MoveNowPatienceMs = 500;
// The node rate that turns a node limit into a time cap for an engine whose node counts cannot
// be followed, and the least cap.
inline constexpr std::int64_t AssumedNodesPerSecond = 1000000;
inline constexpr std::int64_t MinNodeCapMs = 100;
// "st" for a search that only "stop" ends: a day, or, for an engine that ignores "?", a bound it
// keeps by itself.
inline constexpr std::int64_t DaySeconds = 86400;
inline constexpr std::int64_t UnstoppableSearchSeconds = 10;
// An engine that ignores "?" may overrun its "st" by this much (HoiChess: 25 ms).
inline constexpr std::int64_t MoveTimeOverrunMs = 100;
// The node rate that bounds a node limit with "st" for an engine whose way with "?" is not known
// yet: slow enough that the node count, and "?", come first for an engine that takes it.
inline constexpr std::int64_t SlowNodesPerSecond = 100000;
// An engine that owes a search's answer and keeps a limit of its own that ends within this
// long is waited for rather than started again.
inline constexpr std::int64_t OwnLimitWaitMs = 1000;

// What the engine has shown of "?": nothing yet, that it moves on it, that it does not.
enum class MoveNowTaken { Unknown, Yes, No };

struct DeadlineInputs {
  std::int64_t goAtMs = 0;
  // Each limit in ms from "go", or -1 when the search has none: the move time, the mover's
  // clock, a time cap. A limit of 0 or less asks for an answer at once.
  std::int64_t movetimeMs = -1;
  std::int64_t clockMs = -1;
  std::int64_t capMs = -1;
  bool moveNowRefused = false;  // the engine does not take "?": none is sent
  // The longest the engine has taken to move on "?" (-1: not seen yet): "?" then goes twice that
  // (and 10 ms, at least LearnedMoveNowLeadMinMs) before the answer's deadline, when that is
  // less than the usual lead.
  std::int64_t moveNowLatencyMs = -1;
};
struct Deadlines {
  std::int64_t moveNowAt = -1;  // when "?" goes (-1: never)
  std::int64_t answerAt = -1;   // when the adapter answers if the engine has not (-1: never)
};
// The deadlines of a search from the first of its limits to run out.
Deadlines MoveDeadline(const DeadlineInputs& in);
// The deadlines once the search must end now ("stop", or a line that reached a limit): "?" at
// once and the answer StopAnswerMs later, or the answer at once when "?" is refused; an earlier
// deadline that is already set stays.
Deadlines EndNowDeadline(std::int64_t nowMs, const Deadlines& current, bool moveNowRefused);

// What the engine is told of a search's limits, from the limits of "go" (each -1 when absent)
// and what the engine takes.
struct LimitInputs {
  std::int64_t movetime = -1, nodes = -1, mate = -1, depth = -1;
  // The search runs until "stop" but as a search, not an analysis ("go infinite" without one).
  bool unboundedSearch = false;
  bool mateScore = false;  // the MateScore setting reads the engine's mates
  MoveNowTaken moveNow = MoveNowTaken::Unknown;
  bool moveTimeRefused = false, depthRefused = false;
  bool nps = false;  // the engine announced nps=1 and has not refused it
};
struct EngineLimits {
  std::int64_t st = -1;           // "st" in seconds
  std::int64_t engineClock = -1;  // the clock the engine is given when it is shorter than the
                                  // GUI's (ms): its own limit then fits the GUI's
  std::int64_t sd = -1;           // "sd" in plies
  std::int64_t nps = -1;          // "nps" rate: "st 1" then ends the search at that many nodes
  std::int64_t nodeCap = -1;      // the adapter's time cap of a node limit (ms from "go")
  bool nodeCapIfSilent = false;   // the cap holds only while no line has shown a node count
  bool nodeTrigger = false;       // the search ends at the first line that reaches the nodes
  bool approximateNodes = false;  // the GUI is told the node limit is approximate
  bool mateTrigger = false;       // the search ends at a mate in mate moves or fewer
};
// How many ms after "go" the engine's own limits end its search at the latest, or -1 when they
// may not (a search of a day counts as one that does not end).
std::int64_t OwnLimitEnd(const EngineLimits& limits);
EngineLimits ChooseEngineLimits(const LimitInputs& in);

}  // namespace search
