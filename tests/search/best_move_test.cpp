#include "search/best_move.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "search/position_command.h"
#include "search/search_limits.h"
#include "search_test_util.h"

namespace search {
namespace {

using testing_util::Mv;
using testing_util::Render;
using Lines = std::vector<std::string>;

struct ChoiceCase {
  const char* name;
  const char* position;
  const char* pvFirst;
  const char* pvSecond;
  const char* expected;
};

class BestMoveChoiceTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(BestMoveChoiceTest, Chooses) {
  const ChoiceCase& c = GetParam();
  auto gui = std::make_unique<GameRecord>();
  ReadPositionCommand(c.position, *gui);
  EXPECT_EQ(ChooseBestMove(*gui, Mv(c.pvFirst), Mv(c.pvSecond)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BestMoveChoiceTest,
    testing::Values(
        ChoiceCase{"FirstLegalMove", "position startpos", "", "", "b1a3"},
        ChoiceCase{"PvFirst", "position startpos", "d2d4", "d7d5", "d2d4"},
        ChoiceCase{"PvSecondWhenFirstIllegal", "position startpos", "e7e5", "g1f3", "g1f3"},
        ChoiceCase{"BothIllegal", "position startpos", "e7e5", "e2e5", "b1a3"},
        ChoiceCase{"AfterMoves", "position startpos moves e2e4", "", "", "a7a6"},
        ChoiceCase{"Promotion", "position fen 8/4P3/8/8/8/8/k7/4K3 w - -", "e7e8q", "", "e7e8q"},
        // A promotion to another piece is another move.
        ChoiceCase{"PromotionPieceMatters", "position fen 8/4P3/8/8/8/8/k7/4K3 w - -", "e7e8n", "",
                   "e7e8n"},
        ChoiceCase{"Checkmate", "position startpos moves f2f3 e7e5 g2g4 d8h4", "e2e4", "", "0000"},
        ChoiceCase{"Stalemate", "position fen k7/8/1Q6/8/8/8/8/7K b - -", "", "", "0000"}),
    [](const testing::TestParamInfo<ChoiceCase>& p) { return p.param.name; });

TEST(BestMoveReport, FinishesTheSearch) {
  auto s = testing_util::NewState();
  ReadPositionCommand("position startpos", s->guiGame);
  s->searchState = SearchState::Thinking;
  s->searchFinished = false;
  s->searchClock.StartCountdown(60000);
  Outputs out;
  BestMoveReport(*s, out);
  EXPECT_EQ(Render(out), Lines{"G:bestmove b1a3"});
  EXPECT_TRUE(s->searchFinished);
  EXPECT_EQ(s->searchState, SearchState::Idle);
  const std::uint32_t left = s->searchClock.Elapsed();
  EXPECT_EQ(s->searchClock.Elapsed(), left);  // stopped
}

// "stop" is answered only while the GUI waits for a best move: after "go ponder" (idle, or
// pondering once the engine thinks on its own) too, but not once the search has been answered.
// A thinking engine gets "?" and StopAnswerMs to move; one that refused "?" is answered for at
// once, and one that has not even been sent the search yet has it dropped.
TEST(StopStep, ByState) {
  struct Case {
    const char* name;
    SearchState state;
    bool finished;
    bool moveNowRefused;
    bool written;
    Lines lines;
    std::int64_t answerAt;
    SearchState stateAfter;
    bool dropQueued;
  };
  const std::string answer = "G:info string Kolvex answers for the engine: ";
  const Case cases[] = {
      {"Thinking", SearchState::Thinking, false, false, true, {"E:?"}, 1150, SearchState::Thinking, false},
      {"ThinkingRefusesMoveNow", SearchState::Thinking, false, true, true,
       {answer + "stop (1 this session)", "G:bestmove b1a3",
        "L:answered for the engine (stop): bestmove b1a3, 1 this session", "E:ping 8"},
       -1, SearchState::Idle, false},
      {"ThinkingNotYetSent", SearchState::Thinking, false, false, false,
       {answer + "stopped before the search reached it (1 this session)", "G:bestmove b1a3",
        "L:answered for the engine (stopped before the search reached it): bestmove b1a3, 1 this "
        "session"},
       -1, SearchState::Idle, true},
      // "exit" leaves GNU Chess out of xboard and force mode, so both follow it.
      {"Analysing", SearchState::Analysing, false, false, true,
       {"E:exit", "E:xboard", "E:force", "G:bestmove b1a3"}, -1, SearchState::Idle, false},
      {"Idle", SearchState::Idle, false, false, true, {"G:bestmove b1a3"}, -1, SearchState::Idle, false},
      {"Pondering", SearchState::Pondering, false, false, true, {"G:bestmove b1a3"}, -1,
       SearchState::Idle, false},
      {"Answered", SearchState::Idle, true, false, true, {}, -1, SearchState::Idle, false},
      {"AnsweredPondering", SearchState::Pondering, true, false, true, {}, -1, SearchState::Pondering, false},
  };
  for (const Case& c : cases) {
    auto s = testing_util::NewState();
    ReadPositionCommand("position startpos", s->guiGame);
    s->searchState = c.state;
    s->searchFinished = c.finished;
    s->statusPoll = search::StatusPoll::Sending;
    s->lastPing = 7;
    TimerSettings settings;
    settings.ping = true;
    settings.moveNowRefused = c.moveNowRefused;
    Outputs out;
    const StopResult result = StopStep(*s, settings, 1000, c.written, out);
    EXPECT_EQ(Render(out), c.lines) << c.name;
    EXPECT_EQ(s->limits.answerAt, c.answerAt) << c.name;
    EXPECT_EQ(s->searchState, c.stateAfter) << c.name;
    EXPECT_EQ(result.dropQueued, c.dropQueued) << c.name;
    EXPECT_EQ(s->statusPoll, search::StatusPoll::Off) << c.name;
  }
}

// A search that only "stop" ends, which the engine has already answered: its answer, at once.
TEST(StopStep, GivesTheHeldAnswer) {
  auto s = testing_util::NewState();
  ReadPositionCommand("position startpos", s->guiGame);
  s->searchFinished = false;
  s->infiniteSearch = true;
  s->heldAnswer = "bestmove e2e4 ponder e7e5";
  Outputs out;
  StopStep(*s, TimerSettings{}, 1000, true, out);
  EXPECT_EQ(Render(out), Lines{"G:bestmove e2e4 ponder e7e5"});
  EXPECT_TRUE(s->searchFinished);
  EXPECT_TRUE(s->heldAnswer.empty());
}

// A search with a 300 ms move time from goAt 1000 (its deadlines as MoveDeadline sets them: "?"
// at 1205, the answer at 1280), the move timer running at each time of the case.
struct TimelineCase {
  const char* name;
  bool ping;
  bool moveNowRefused;
  std::vector<std::int64_t> times;
  std::vector<Lines> expected;
};

TEST(TimerStep, MoveTimeTimeline) {
  const std::string answer =
      "G:info string Kolvex answers for the engine: its move time ran out (1 this session)";
  const std::string log =
      "L:answered for the engine (its move time ran out): bestmove e7e5, 1 this session";
  const TimelineCase cases[] = {
      {"WithPing", true, false, {1100, 1204, 1205, 1279, 1280, 1400},
       {{}, {}, {"E:?"}, {}, {answer, "G:bestmove e7e5", log, "E:ping 8"}, {}}},
      {"WithoutPing", false, false, {1205, 1280, 1300},
       {{"E:?"}, {answer, "G:bestmove e7e5", log}, {}}},
      // Nothing is asked of an engine that ignores "?": its answer waits for the deadline.
      {"MoveNowRefused", true, true, {1205, 1280},
       {{}, {answer, "G:bestmove e7e5", log, "E:ping 8"}}},
      // A late turn of the loop does what was due, in order.
      {"LateTurn", false, false, {1500}, {{"E:?", answer, "G:bestmove e7e5", log}}},
  };
  for (const TimelineCase& c : cases) {
    auto s = testing_util::NewState();
    ReadPositionCommand("position startpos moves e2e4", s->guiGame);
    ReadPositionCommand("position startpos moves e2e4", s->engineGame);
    s->searchState = SearchState::Thinking;
    s->searchFinished = false;
    s->pvFirst = Mv("e7e5");
    s->lastPing = 7;
    DeadlineInputs in;
    in.goAtMs = 1000;
    in.movetimeMs = 300;
    in.moveNowRefused = c.moveNowRefused;
    const Deadlines d = MoveDeadline(in);
    s->limits.moveNowAt = d.moveNowAt;
    s->limits.answerAt = d.answerAt;
    s->limits.answerReason = "its move time ran out";
    TimerSettings settings;
    settings.ping = c.ping;
    settings.moveNowRefused = c.moveNowRefused;
    std::vector<Lines> got;
    for (std::int64_t at : c.times) {
      Outputs out;
      TimerStep(*s, settings, at, out);
      got.push_back(Render(out));
    }
    EXPECT_EQ(got, c.expected) << c.name;
    EXPECT_TRUE(s->searchFinished) << c.name;
    // The engine still thinks on it: its answer is owed, and its game is no longer ours.
    EXPECT_TRUE(s->answerOwed) << c.name;
    EXPECT_TRUE(s->engineGameUnknown) << c.name;
    EXPECT_EQ(s->awaitedPong, c.ping ? 8 : 0) << c.name;
    EXPECT_EQ(s->lateMoveOwed, !c.ping) << c.name;
    EXPECT_EQ(MoveCount(s->abandonedGame), c.ping ? 0 : 1) << c.name;
    EXPECT_EQ(s->adapterAnswers, 1) << c.name;
    // What is left is the watch on "?", when one went.
    EXPECT_EQ(NextTimerDeadline(*s) >= 0, !c.moveNowRefused) << c.name;
  }
}

// "stop" after the move time's "?": no second "?", and the answer stays at its deadline when
// that comes first.
TEST(StopStep, AfterTheMoveTimesQuestionMark) {
  auto s = testing_util::NewState();
  ReadPositionCommand("position startpos", s->guiGame);
  s->searchState = SearchState::Thinking;
  s->searchFinished = false;
  s->limits.moveNowAt = 1220;
  s->limits.answerAt = 1280;
  Outputs out;
  TimerStep(*s, TimerSettings{}, 1230, out);
  EXPECT_EQ(Render(out), Lines{"E:?"});
  out.clear();
  StopStep(*s, TimerSettings{}, 1240, true, out);
  EXPECT_EQ(Render(out), Lines{});
  EXPECT_EQ(s->limits.answerAt, 1280);
}

// "." once a second, only while the engine searches for the GUI or analyses: never to an idle or
// pondering one; nothing without a poll.
TEST(TimerStep, PollsStatusOnlyWhenPollingASearch) {
  for (const SearchState state : {SearchState::Idle, SearchState::Thinking, SearchState::Pondering,
                                  SearchState::Analysing}) {
    for (const StatusPoll poll : {StatusPoll::Off, StatusPoll::Armed, StatusPoll::Sending}) {
      auto s = testing_util::NewState();
      s->searchState = state;
      s->statusPoll = poll;
      s->limits.statusPollAt = 2000;
      std::vector<Lines> got;
      for (std::int64_t at : {1999, 2000, 2500, 3000}) {
        Outputs out;
        TimerStep(*s, TimerSettings{}, at, out);
        got.push_back(Render(out));
      }
      const bool polled = poll == StatusPoll::Sending &&
                          (state == SearchState::Thinking || state == SearchState::Analysing);
      EXPECT_EQ(got, polled ? (std::vector<Lines>{{}, {"E:."}, {}, {"E:."}}) : std::vector<Lines>(4))
          << "state " << static_cast<int>(state) << " poll " << static_cast<int>(poll);
    }
  }
}

// An engine still silent MoveNowPatienceMs after "?" is reported once; a move before that
// ends the watch (the engine layer clears it).
TEST(TimerStep, WatchesTheQuestionMark) {
  auto s = testing_util::NewState();
  s->moveNowWatchAt = 1500;
  Outputs out;
  EXPECT_FALSE(TimerStep(*s, TimerSettings{}, 1499, out).moveNowUnanswered);
  EXPECT_TRUE(TimerStep(*s, TimerSettings{}, 1500, out).moveNowUnanswered);
  EXPECT_FALSE(TimerStep(*s, TimerSettings{}, 1600, out).moveNowUnanswered);
  EXPECT_EQ(NextTimerDeadline(*s), -1);
}

// A node limit's time cap holds only while no line has shown a node count.
TEST(TimerStep, NodeCapOnlyForAnEngineWithoutNodeCounts) {
  for (const bool seen : {false, true}) {
    auto s = testing_util::NewState();
    ReadPositionCommand("position startpos", s->guiGame);
    s->searchState = SearchState::Thinking;
    s->searchFinished = false;
    s->limits.nodeCapAt = 1100;
    s->limits.nodeCountSeen = seen;
    Outputs out;
    TimerStep(*s, TimerSettings{}, 1100, out);
    const Lines lines = Render(out);
    if (seen) {
      EXPECT_EQ(lines, Lines{});
      EXPECT_EQ(s->limits.answerAt, -1);
    } else {
      ASSERT_EQ(lines.size(), 2u);
      EXPECT_TRUE(lines[0].starts_with("G:info string the engine shows no node counts")) << lines[0];
      EXPECT_EQ(lines[1], "E:?");
      EXPECT_EQ(s->limits.answerAt, 1100 + StopAnswerMs);
    }
  }
}

// The engine is started again only when it owes an answer and will not give it soon.
TEST(EngineMustRestart, OnlyAnEngineThatWillNotAnswer) {
  struct Case {
    bool owed;
    bool moveNowRefused;
    std::int64_t since;
    bool restart;
  };
  const Case cases[] = {{false, true, 0, false},
                        {true, true, 990, true},
                        {true, false, 1000 - MoveNowPatienceMs + 1, false},
                        {true, false, 1000 - MoveNowPatienceMs, true}};
  for (const Case& c : cases) {
    auto s = testing_util::NewState();
    s->answerOwed = c.owed;
    s->answerOwedSince = c.since;
    EXPECT_EQ(EngineMustRestart(*s, c.moveNowRefused, 1000), c.restart)
        << c.owed << c.moveNowRefused << c.since;
  }
}

// With searchmoves the answer is a listed move: the engine's own first move when listed, else
// the listed move its variations scored best, else the first listed.
TEST(BestMoveChoice, SearchMovesRestrictTheAnswer) {
  struct Case {
    const char* pvFirst;
    std::vector<std::string> listed;
    std::vector<int> scores;  // per listed move; INT32_MIN none seen
    const char* expected;
  };
  const int none = INT32_MIN;
  const Case cases[] = {
      {"e2e4", {"d2d4", "e2e4"}, {none, none}, "e2e4"},
      {"g1f3", {"d2d4", "c2c4"}, {10, 40}, "c2c4"},
      {"g1f3", {"d2d4", "c2c4"}, {none, none}, "d2d4"},
      {"", {"h2h3"}, {none}, "h2h3"},
  };
  for (const Case& c : cases) {
    auto gui = std::make_unique<GameRecord>();
    ReadPositionCommand("position startpos", *gui);
    SearchLimitState limits;
    for (std::size_t i = 0; i < c.listed.size(); ++i) {
      limits.searchMoves.push_back(Mv(c.listed[i]));
      limits.searchMoveScores.push_back(c.scores[i] == none ? 0 : c.scores[i]);
      limits.searchMoveScored.push_back(c.scores[i] != none);
    }
    EXPECT_EQ(ChooseBestMove(*gui, Mv(c.pvFirst), chess::Move(), &limits), c.expected) << c.expected;
  }
}

}  // namespace
}  // namespace search
