#include "search/best_move.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "search/position_command.h"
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
TEST(StopStep, ByState) {
  struct Case {
    SearchState state;
    bool finished;
    Lines lines;
    std::int32_t countdown;
    SearchState stateAfter;
  };
  const Case cases[] = {
      {SearchState::Thinking, false, {"E:?"}, 4, SearchState::Thinking},
      // "exit" leaves GNU Chess out of xboard and force mode, so both follow it.
      {SearchState::Analysing, false, {"E:exit", "E:xboard", "E:force", "G:bestmove b1a3"}, 0, SearchState::Idle},
      {SearchState::Idle, false, {"G:bestmove b1a3"}, 0, SearchState::Idle},
      {SearchState::Pondering, false, {"G:bestmove b1a3"}, 0, SearchState::Idle},
      {SearchState::Idle, true, {}, 0, SearchState::Idle},
      {SearchState::Pondering, true, {}, 0, SearchState::Pondering},
  };
  for (const Case& c : cases) {
    auto s = testing_util::NewState();
    ReadPositionCommand("position startpos", s->guiGame);
    s->searchState = c.state;
    s->searchFinished = c.finished;
    s->statusPoll = search::StatusPoll::Sending;
    Outputs out;
    StopStep(*s, out);
    EXPECT_EQ(Render(out), c.lines) << static_cast<int>(c.state) << " " << c.finished;
    EXPECT_EQ(s->moveNowCountdown, c.countdown) << static_cast<int>(c.state);
    EXPECT_EQ(s->searchState, c.stateAfter) << static_cast<int>(c.state);
    EXPECT_EQ(s->statusPoll, search::StatusPoll::Off);
  }
}

TEST(MoveTimerStep, AnswersAtTheFourthTickAndForgetsTheGame) {
  for (const bool ping : {false, true}) {
    auto s = testing_util::NewState();
    ReadPositionCommand("position startpos moves e2e4", s->guiGame);
    ReadPositionCommand("position startpos moves e2e4", s->engineGame);
    s->searchState = SearchState::Thinking;
    s->searchFinished = false;
    s->pvFirst = Mv("e7e5");
    s->lastPing = 7;
    Outputs out;
    StopStep(*s, out);
    std::vector<Lines> ticks;
    for (int i = 0; i < 5; ++i) {
      out.clear();
      MoveTimerStep(*s, ping, out);
      ticks.push_back(Render(out));
    }
    Lines fourth{"G:bestmove e7e5", "E:new"};
    if (ping) fourth.push_back("E:ping 8");
    EXPECT_EQ(ticks, (std::vector<Lines>{{}, {}, {}, fourth, {}}));
    EXPECT_EQ(s->moveNowCountdown, 0);
    EXPECT_EQ(MoveCount(s->engineGame), 0);
    EXPECT_EQ(s->awaitedPong, ping ? 8 : 0);
    EXPECT_FALSE(s->engineInForce);
    // Without ping the engine's move for the abandoned position may still come.
    EXPECT_EQ(s->lateMoveOwed, !ping);
    EXPECT_EQ(MoveCount(s->abandonedGame), ping ? 0 : 1);
  }
}

// A search from the start position with a 300 ms move time, elapsedMs of it gone.
std::unique_ptr<SearchStateRecord> TimedSearch(SearchState state, bool finished,
                                               std::int32_t elapsedMs) {
  auto s = testing_util::NewState();
  ReadPositionCommand("position startpos", s->guiGame);
  s->searchState = state;
  s->searchFinished = finished;
  s->moveTime = 300;
  s->moveClock.Start();
  s->moveClock.Set(elapsedMs);
  return s;
}

// The GUI's move time runs out before the engine moves: "?" once, and the fallback four ticks
// later if the engine still says nothing.
TEST(MoveTimerStep, MoveTimeRunOutAsksForTheMove) {
  struct Case {
    const char* name;
    SearchState state;
    bool finished;
    std::int32_t elapsed;
    bool asks;
  };
  const Case cases[] = {{"RunOut", SearchState::Thinking, false, 350, true},
                        {"NotYet", SearchState::Thinking, false, 250, false},
                        {"Answered", SearchState::Idle, true, 350, false},
                        {"Analysing", SearchState::Analysing, false, 350, false},
                        {"Pondering", SearchState::Pondering, false, 350, false}};
  for (const Case& c : cases) {
    auto s = TimedSearch(c.state, c.finished, c.elapsed);
    std::vector<Lines> ticks;
    for (int i = 0; i < 6; ++i) {
      Outputs out;
      MoveTimerStep(*s, false, out);
      ticks.push_back(Render(out));
    }
    const std::vector<Lines> expected =
        c.asks ? std::vector<Lines>{{"E:?"}, {}, {}, {}, {"G:bestmove b1a3", "E:new"}, {}}
               : std::vector<Lines>(6);
    EXPECT_EQ(ticks, expected) << c.name;
  }
}

// "stop" after the move time's "?" neither asks again nor restarts the countdown.
TEST(StopStep, AfterTheMoveTimesQuestionMark) {
  auto s = TimedSearch(SearchState::Thinking, false, 400);
  Outputs out;
  MoveTimerStep(*s, false, out);
  MoveTimerStep(*s, false, out);
  StopStep(*s, out);
  EXPECT_EQ(Render(out), Lines{"E:?"});
  EXPECT_EQ(s->moveNowCountdown, 3);
}

// "." only while the engine searches for the GUI or analyses: never to an idle or pondering one.
TEST(MoveTimerStep, PollsStatusOnlyWhenPollingASearch) {
  auto s = testing_util::NewState();
  for (const SearchState state : {SearchState::Idle, SearchState::Thinking, SearchState::Pondering, SearchState::Analysing}) {
    for (const StatusPoll poll : {StatusPoll::Off, StatusPoll::Armed, StatusPoll::Sending}) {
      s->searchState = state;
      s->statusPoll = poll;
      Outputs out;
      MoveTimerStep(*s, false, out);
      const bool polled = poll == StatusPoll::Sending && (state == SearchState::Thinking || state == SearchState::Analysing);
      EXPECT_EQ(Render(out), polled ? Lines{"E:."} : Lines{})
          << "state " << static_cast<int>(state) << " poll " << static_cast<int>(poll);
    }
  }
}

}  // namespace
}  // namespace search
