// What the GUI sees while the engine ponders on its own, through a whole ponder cycle: the lines
// in the forms the engines print them, and no status poll until the engine searches for the GUI.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "output_session.h"

namespace {

using e2e::FakeEngineSession;
using namespace std::chrono_literals;

// The engine plays 1. e4 predicting 1... e5, and the GUI ponders on 1... e5. The engine prints
// its pondering lines again and again for two seconds, so that whole rounds of them arrive
// after the GUI's "go ponder" (the adapter drops what comes before), and all are done before
// the test's "ponderhit".
std::string Script() {
  std::string script =
      "on go:\n"
      "  print 1 10 0 5 e2e4 e7e5\n"
      "  print move e2e4\n";
  for (int round = 0; round < 8; ++round) {
    script +=
        "  sleep 250\n"
        // Sjeng and HoiChess: the prediction first, the opponent's score.
        "  print 5     -30    10      100  e5 Nf3 <Nc6>\n"
        "  print 5 -40 10 100 1. ... c5 2. Nf3\n"
        "  print 5   -50     10      100\n"
        // GNU Chess: the prediction in parentheses, its own score.
        "  print 6 +35 10 100 (e5) Nf3 Nc6\n"
        "  print 6 +45 10 100 (d5) exd5\n"
        "  print stat01: 10 100 6 3 20 Nf3\n";
  }
  return script +
         "on e7e5:\n"
         "  print 7 20 5 100 Nf3 Nc6\n"
         "  wait-for . 5000\n"
         "  print move g1f3\n";
}

// With AddHintMove on too: the GUI's position already holds the move pondered on, so no variation
// may start with it.
class PonderLines : public testing::TestWithParam<const char*> {};

TEST_P(PonderLines, ShownFromTheGuisPositionWithTheEnginesScore) {
  FakeEngineSession session(Script(), "setboard=1 done=1", GetParam());
  ASSERT_TRUE(session.Start());
  ASSERT_TRUE(session.PonderOnE4E5());
  const std::string first = "info depth 5 score cp 30 time 100 nodes 100 nps 1000 pv g1f3 b8c6";
  ASSERT_TRUE(session.Until(first, 5s)) << "no round of pondering lines as expected";
  std::vector<std::string> round;
  std::optional<std::string> status = session.Until("info time ", 5s, &round);
  EXPECT_EQ(round, (std::vector<std::string>{
                       "info depth 5 score cp 40 time 100 nodes 100 nps 1000",
                       "info depth 5 score cp 50 time 100 nodes 100 nps 1000",
                       "info depth 6 score cp 35 time 100 nodes 100 nps 1000 pv g1f3 b8c6",
                       "info depth 6 score cp 45 time 100 nodes 100 nps 1000",
                   }));
  EXPECT_EQ(status, "info time 100 nodes 100 nps 1000 depth 6 currmovenumber 17 currmove g1f3");
  // The status poll is armed and the engine's thinking has come, but it ponders: no ".".
  session.LinesWithin(2500ms);
  std::vector<std::string> received = session.EngineReceived();
  EXPECT_EQ(std::count(received.begin(), received.end(), "."), 0);

  // Searching for the GUI, it is polled: its move comes once it got a ".".
  session.Send("ponderhit");
  std::vector<std::string> searching;
  EXPECT_EQ(session.Until("bestmove ", 10s, &searching), "bestmove g1f3 ponder b8c6");
  EXPECT_TRUE(
      e2e::Contains(searching, "info depth 7 score cp 20 time 50 nodes 100 nps 2000 pv g1f3 b8c6"));
  session.Quit();
  received = session.EngineReceived();
  auto hit = std::find(received.begin(), received.end(), "e7e5");
  ASSERT_NE(hit, received.end());
  EXPECT_EQ(std::count(received.begin(), hit, "."), 0);
  EXPECT_GE(std::count(hit, received.end(), "."), 1);
}

INSTANTIATE_TEST_SUITE_P(Hint, PonderLines,
                         testing::Values("ShowThinkingMove = true\n",
                                         "ShowThinkingMove = true\nAddHintMove = true\n"),
                         [](const testing::TestParamInfo<const char*>& param) {
                           return param.index == 0 ? "HintMoveOff" : "HintMoveOn";
                         });

}  // namespace
