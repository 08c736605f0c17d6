// Ponder moves and hints through a whole ponder cycle: "bestmove ... ponder", "go ponder",
// the engine's thinking on its own, "ponderhit".
#include <gtest/gtest.h>

#include <ostream>

#include "output_session.h"

namespace {

using e2e::FakeEngineSession;
using namespace std::chrono_literals;

struct PonderCase {
  const char* name;
  const char* hint;        // the engine's "Hint:" after its move
  const char* ponderInfo;  // what its thinking while the GUI ponders becomes
};

// Test names show the case, not its bytes.
void PrintTo(const PonderCase& c, std::ostream* os) {
  *os << c.name;
}

const PonderCase ponderCases[] = {
    // The engine ponders on the move the GUI was told: its variation is shown after it.
    {"HintConfirmsPonderMove", "e7e5",
     "info depth 2 score cp 15 time 0 nodes 9 pv g1f3 b8c6"},
    // It ponders on another move: no variation.
    {"HintDiffers", "d7d5", "info depth 2 score cp 15 time 0 nodes 9"},
};

class PonderCycle : public testing::TestWithParam<PonderCase> {};

TEST_P(PonderCycle, FromPonderMoveToPonderHit) {
  const PonderCase& c = GetParam();
  FakeEngineSession session(std::string("on go:\n  print 1 10 0 5 e2e4 e7e5\n  print move e2e4\n"
                                        "  print Hint: ") +
                            c.hint +
                            "\n  sleep 1500\n  print 2 15 0 9 Nf3 Nc6\n"
                            "on e7e5: print move g1f3\n");
  ASSERT_TRUE(session.Start());
  ASSERT_TRUE(session.PonderOnE4E5());
  std::optional<std::string> info = session.Until("info depth 2", 5s);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(*info, c.ponderInfo);

  session.Send("ponderhit");
  std::vector<std::string> lines;
  EXPECT_EQ(session.Until("bestmove ", 10s, &lines), "bestmove g1f3");
  for (const std::string& line : session.LinesWithin(500ms)) lines.push_back(line);
  EXPECT_EQ(e2e::Count(lines, "bestmove"), 0);
  session.Quit();
}

INSTANTIATE_TEST_SUITE_P(Hints, PonderCycle, testing::ValuesIn(ponderCases),
                         [](const auto& param) { return std::string(param.param.name); });

// A "ponderhit" with no ponder search outstanding asks for nothing: it gets no "bestmove" of
// its own, and the search it came into keeps its one answer.
struct StrayPonderHitCase {
  const char* name;
  bool duringPonder;  // the ponder search is stopped first; else it comes into a normal search
};

void PrintTo(const StrayPonderHitCase& c, std::ostream* os) {
  *os << c.name;
}

class StrayPonderHit : public testing::TestWithParam<StrayPonderHitCase> {};

TEST_P(StrayPonderHit, GetsNoBestMove) {
  FakeEngineSession session(
      "on go:\n  print 1 10 0 5 e2e4 e7e5\n  sleep 800\n  print move e2e4\n"
      "on e7e5: print move g1f3\n");
  ASSERT_TRUE(session.Start());
  std::vector<std::string> lines;
  if (GetParam().duringPonder) {
    ASSERT_TRUE(session.PonderOnE4E5());
    session.Send("stop");
    ASSERT_TRUE(session.Until("bestmove ", 5s));
    session.Send("ponderhit");
  } else {
    session.Send("position startpos");
    session.Send("go wtime 60000 btime 60000");
    session.Send("ponderhit");
    EXPECT_EQ(session.Until("bestmove ", 10s, &lines), "bestmove e2e4 ponder e7e5");
  }
  for (const std::string& line : session.LinesWithin(2000ms)) lines.push_back(line);
  EXPECT_EQ(e2e::Count(lines, "bestmove"), 0);
  EXPECT_NE(session.Log().find("ponderhit with no ponder search outstanding"), std::string::npos);
  session.Quit();
}

const StrayPonderHitCase strayPonderHitCases[] = {{"AfterPonderStopped", true},
                                                  {"DuringNormalSearch", false}};

INSTANTIATE_TEST_SUITE_P(Cases, StrayPonderHit, testing::ValuesIn(strayPonderHitCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The engine was told nothing of "go ponder": a move it prints then is for the side it does not
// play, never the answer to the GUI's ponder search.
TEST(PonderSearch, EngineMoveWhileGuiPondersIsNoAnswer) {
  FakeEngineSession session(
      "on go:\n  print 1 10 0 5 e2e4 e7e5\n  print move e2e4\n  sleep 300\n"
      "  print move d7d5\n");
  ASSERT_TRUE(session.Start());
  ASSERT_TRUE(session.PonderOnE4E5());
  std::vector<std::string> lines = session.LinesWithin(1500ms);
  EXPECT_EQ(e2e::Count(lines, "bestmove"), 0);
  EXPECT_NE(session.Log().find("move nobody asked for, not reported"), std::string::npos);
  // "stop" gets its one answer, which the session's ledger holds to be legal for White.
  session.Send("stop");
  std::optional<std::string> best = session.Until("bestmove ", 5s);
  ASSERT_TRUE(best.has_value());
  EXPECT_NE(*best, "bestmove d7d5");
  session.Quit();
}

}  // namespace
