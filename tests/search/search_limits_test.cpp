#include "search/search_limits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace search {
namespace {

constexpr std::int64_t Huge = std::numeric_limits<std::int64_t>::max();

// The first limit to run out sets both deadlines: the answer AnswerLeadMs before it (half the
// limit for the smallest), "?" a quarter of the limit before that (10 to 120 ms); a limit of
// nothing asks at once and answers NoTimeAnswerMs later; an engine that refuses "?" is sent
// none and answered for at the same deadline.
TEST(MoveDeadline, FromTheFirstLimitToRunOut) {
  struct Case {
    const char* name;
    std::int64_t movetime, clock, cap;
    bool refused;
    std::int64_t moveNowAt, answerAt;  // -1: none
  };
  const Case cases[] = {
      {"None", -1, -1, -1, false, -1, -1},
      {"MoveTime200", 200, -1, -1, false, 1130, 1180},
      {"MoveTime500", 500, -1, -1, false, 1360, 1480},
      {"MoveTime1500", 1500, -1, -1, false, 2360, 2480},
      {"SmallMoveTime", 30, -1, -1, false, 1005, 1015},
      {"TinyMoveTime", 1, -1, -1, false, 1000, 1000},
      {"Zero", 0, -1, -1, false, 1000, 1000 + NoTimeAnswerMs},
      {"ZeroRefused", 0, -1, -1, true, -1, 1000},
      {"Refused", 500, -1, -1, true, -1, 1480},
      // A clock in its last second, and one of minutes.
      {"ClockBelowASecond", -1, 800, -1, false, 1660, 1780},
      {"ClockOfMinutes", -1, 300000, -1, false, 300860, 300980},
      {"MoveTimeBeforeClock", 400, 60000, -1, false, 1280, 1380},
      {"ClockBeforeMoveTime", 5000, 700, -1, false, 1560, 1680},
      {"Cap", -1, -1, 100, false, 1055, 1080},
      // A negative clock has run out: at once.
      {"NegativeClock", -1, -500, -1, false, 1000, 1000 + NoTimeAnswerMs},
      {"HugeSaturates", Huge, -1, -1, false, Huge - 120, Huge},
  };
  for (const Case& c : cases) {
    DeadlineInputs in;
    in.goAtMs = 1000;
    in.movetimeMs = c.movetime;
    in.clockMs = c.clock;
    in.capMs = c.cap;
    in.moveNowRefused = c.refused;
    const Deadlines d = MoveDeadline(in);
    EXPECT_EQ(d.moveNowAt, c.moveNowAt) << c.name;
    EXPECT_EQ(d.answerAt, c.answerAt) << c.name;
    if (d.moveNowAt >= 0) {
      EXPECT_LE(d.moveNowAt, d.answerAt) << c.name;
    }
  }
}

// Once the engine has been seen to move on "?", "?" goes twice its longest latency (and 10 ms)
// before the answer's deadline, never less than 50 ms before it, and never earlier than
// without it.
TEST(MoveDeadline, LearnsTheEnginesLatency) {
  const std::pair<std::int64_t, std::int64_t> cases[] = {
      {-1, 1360}, {0, 1430}, {5, 1430}, {20, 1430}, {40, 1390}, {200, 1360}, {Huge, 1360}};
  for (const auto& [latency, moveNowAt] : cases) {
    DeadlineInputs in;
    in.goAtMs = 1000;
    in.movetimeMs = 500;
    in.moveNowLatencyMs = latency;
    EXPECT_EQ(MoveDeadline(in).moveNowAt, moveNowAt) << latency;
    EXPECT_EQ(MoveDeadline(in).answerAt, 1480) << latency;
  }
}

// Ending now: "?" at once and the answer StopAnswerMs later, unless deadlines already set are
// earlier; at once for an engine that refuses "?".
TEST(EndNowDeadline, KeepsEarlierDeadlines) {
  struct Case {
    Deadlines current;
    bool refused;
    Deadlines expected;
  };
  const Case cases[] = {
      {{-1, -1}, false, {2000, 2000 + StopAnswerMs}},
      {{2300, 2400}, false, {2000, 2000 + StopAnswerMs}},
      {{2050, 2100}, false, {2000, 2100}},
      {{-1, 2100}, true, {-1, 2000}},
  };
  for (const Case& c : cases) {
    const Deadlines d = EndNowDeadline(2000, c.current, c.refused);
    EXPECT_EQ(d.moveNowAt, c.expected.moveNowAt) << c.current.answerAt;
    EXPECT_EQ(d.answerAt, c.expected.answerAt) << c.current.answerAt;
  }
}

// How each limit reaches the engine, by what the engine takes: the table the README holds.
TEST(ChooseEngineLimits, ByLimitAndEngine) {
  using T = MoveNowTaken;
  struct Case {
    const char* name;
    LimitInputs in;
    EngineLimits expected;
  };
  auto in = [](auto change) {
    LimitInputs i;
    change(i);
    return i;
  };
  auto out = [](auto change) {
    EngineLimits o;
    change(o);
    return o;
  };
  const Case cases[] = {
      {"Nothing", in([](LimitInputs&) {}), out([](EngineLimits&) {})},
      {"MoveTimeHonoured", in([](LimitInputs& i) { i.movetime = 2500; i.moveNow = T::Yes; }),
       out([](EngineLimits& o) { o.st = 2; })},
      {"SubSecondHonoured", in([](LimitInputs& i) { i.movetime = 500; i.moveNow = T::Yes; }),
       out([](EngineLimits&) {})},
      {"SubSecondUnknown", in([](LimitInputs& i) { i.movetime = 500; }),
       out([](EngineLimits& o) { o.st = 1; })},
      {"SubSecondRefused", in([](LimitInputs& i) { i.movetime = 500; i.moveNow = T::No; }),
       out([](EngineLimits& o) { o.engineClock = 500; })},
      {"RefusedOverruns", in([](LimitInputs& i) { i.movetime = 1099; i.moveNow = T::No; }),
       out([](EngineLimits& o) { o.engineClock = 1099; })},
      {"RefusedWholeSecond", in([](LimitInputs& i) { i.movetime = 2100; i.moveNow = T::No; }),
       out([](EngineLimits& o) { o.st = 2; })},
      {"StRefused", in([](LimitInputs& i) { i.movetime = 2500; i.moveTimeRefused = true; }),
       out([](EngineLimits& o) { o.engineClock = 2500; })},
      {"HugeMoveTime", in([](LimitInputs& i) { i.movetime = Huge; }),
       out([](EngineLimits& o) { o.st = DaySeconds; })},
      {"Depth", in([](LimitInputs& i) { i.depth = 6; }), out([](EngineLimits& o) { o.sd = 6; })},
      {"DepthRefused", in([](LimitInputs& i) { i.depth = 6; i.depthRefused = true; }),
       out([](EngineLimits&) {})},
      {"Mate", in([](LimitInputs& i) { i.mate = 2; i.mateScore = true; }),
       out([](EngineLimits& o) { o.sd = 5; o.mateTrigger = true; })},
      {"MateWithADeeperDepth", in([](LimitInputs& i) { i.mate = 2; i.depth = 9; i.mateScore = true; }),
       out([](EngineLimits& o) { o.sd = 5; o.mateTrigger = true; })},
      // Without a MateScore the search start runs it until "stop".
      {"MateUnread", in([](LimitInputs& i) { i.mate = 2; }), out([](EngineLimits&) {})},
      {"HugeMate", in([](LimitInputs& i) { i.mate = 1000000; i.mateScore = true; }),
       out([](EngineLimits& o) { o.mateTrigger = true; })},
      {"NodesNps", in([](LimitInputs& i) { i.nodes = 5000; i.nps = true; }),
       out([](EngineLimits& o) { o.nps = 5000; o.st = 1; })},
      {"NodesHonoured", in([](LimitInputs& i) { i.nodes = 5000; i.moveNow = T::Yes; }),
       out([](EngineLimits& o) {
         o.nodeCap = 100;
         o.nodeCapIfSilent = true;
         o.nodeTrigger = true;
       })},
      {"NodesUnknown", in([](LimitInputs& i) { i.nodes = 2000000; }), out([](EngineLimits& o) {
         o.nodeCap = 2000;
         o.nodeCapIfSilent = true;
         o.nodeTrigger = true;
         o.st = 20;
       })},
      {"NodesRefused", in([](LimitInputs& i) { i.nodes = 20000; i.moveNow = T::No; }),
       out([](EngineLimits& o) {
         o.nodeCap = 100;
         o.approximateNodes = true;
         o.engineClock = 100;
       })},
      {"Unbounded", in([](LimitInputs& i) { i.unboundedSearch = true; }),
       out([](EngineLimits& o) { o.st = DaySeconds; })},
      {"UnboundedRefused", in([](LimitInputs& i) { i.unboundedSearch = true; i.moveNow = T::No; }),
       out([](EngineLimits& o) { o.st = UnstoppableSearchSeconds; })},
      {"UnboundedStRefused",
       in([](LimitInputs& i) { i.unboundedSearch = true; i.moveTimeRefused = true; }),
       out([](EngineLimits& o) { o.engineClock = DaySeconds * 1000; })},
      // Several limits: the tightest of each kind.
      {"Combined", in([](LimitInputs& i) {
         i.movetime = 3300;
         i.nodes = 10000;
         i.depth = 6;
         i.moveNow = T::Yes;
       }),
       out([](EngineLimits& o) {
         o.st = 3;
         o.sd = 6;
         o.nodeCap = 100;
         o.nodeCapIfSilent = true;
         o.nodeTrigger = true;
       })},
  };
  for (const Case& c : cases) {
    const EngineLimits got = ChooseEngineLimits(c.in);
    const EngineLimits& want = c.expected;
    EXPECT_EQ(got.st, want.st) << c.name;
    EXPECT_EQ(got.engineClock, want.engineClock) << c.name;
    EXPECT_EQ(got.sd, want.sd) << c.name;
    EXPECT_EQ(got.nps, want.nps) << c.name;
    EXPECT_EQ(got.nodeCap, want.nodeCap) << c.name;
    EXPECT_EQ(got.nodeCapIfSilent, want.nodeCapIfSilent) << c.name;
    EXPECT_EQ(got.nodeTrigger, want.nodeTrigger) << c.name;
    EXPECT_EQ(got.approximateNodes, want.approximateNodes) << c.name;
    EXPECT_EQ(got.mateTrigger, want.mateTrigger) << c.name;
  }
}

// The engine's own limits end its search by st (plus its overrun) or by its clock; a search of
// a day does not end as far as the adapter is concerned.
TEST(OwnLimitEnd, ByStOrClock) {
  EngineLimits st1;
  st1.st = 1;
  EXPECT_EQ(OwnLimitEnd(st1), 1000 + MoveTimeOverrunMs);
  EngineLimits clock;
  clock.engineClock = 300;
  EXPECT_EQ(OwnLimitEnd(clock), 300 + MoveTimeOverrunMs);
  EngineLimits day;
  day.st = DaySeconds;
  EXPECT_EQ(OwnLimitEnd(day), -1);
  EXPECT_EQ(OwnLimitEnd(EngineLimits{}), -1);
}

}  // namespace
}  // namespace search
