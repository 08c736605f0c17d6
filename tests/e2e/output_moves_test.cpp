// The engine's moves as the GUI gets them: notations, promotions, ponder moves, rejections.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "output_session.h"

namespace {

using e2e::FakeEngineSession;
using namespace std::chrono_literals;

struct MoveCase {
  const char* name;
  const char* position;
  std::vector<std::string> engineLines;  // printed when the engine gets "go"
  std::vector<std::string> toGui;        // after "go", up to a moment after the "bestmove"
  bool loggedIllegal;
};

// Test names show the case, not its bytes.
void PrintTo(const MoveCase& c, std::ostream* os) {
  *os << c.name;
}

const char* const Promotion = "position fen 8/4P3/8/8/8/8/k7/7K w - - 0 1";

const MoveCase moveCases[] = {
    {"San", "position startpos", {"move Nf3"}, {"bestmove g1f3"}, false},
    {"Coordinates", "position startpos", {"move g1f3"}, {"bestmove g1f3"}, false},
    {"OldForm",
     "position startpos",
     {"1. ... g1f3", "My move is : g1f3"},
     {"bestmove g1f3"},
     false},
    {"OldFormSan",
     "position fen 4k3/8/8/3q4/4P3/8/8/4K3 b - - 0 30",
     {"30. ... Qxe4+"},
     {"bestmove d5e4"},
     false},
    {"LongAlgebraic", "position startpos", {"move Ng1-f3"}, {"bestmove g1f3"}, false},
    {"PromotionSan", Promotion, {"move e8=Q"}, {"bestmove e7e8q"}, false},
    {"PromotionCoordinates", Promotion, {"move e7e8q"}, {"bestmove e7e8q"}, false},
    {"UnderPromotion", Promotion, {"move e7e8n"}, {"bestmove e7e8n"}, false},
    {"MisCasedMove",
     "position startpos",
     {"MOVE e2e4", "Move e2e4", "move d2d4"},
     {"bestmove d2d4"},
     false},
    {"PonderMove",
     "position startpos",
     {"1 10 0 5 e2e4 e7e5", "move e2e4"},
     {"info depth 1 score cp 10 time 0 nodes 5 pv e2e4 e7e5", "bestmove e2e4 ponder e7e5"},
     false},
    {"NoPonderMoveForAnotherVariation",
     "position startpos",
     {"1 10 0 5 d2d4 d7d5", "move e2e4"},
     {"info depth 1 score cp 10 time 0 nodes 5 pv d2d4 d7d5", "bestmove e2e4"},
     false},
    // The second variation has one move: the reply from the first one no longer fits (the
    // pawn that would make it has been taken).
    {"StalePonderMove",
     "position fen 4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1",
     {"1 10 0 5 e1e2 d5d4", "2 20 0 9 e4d5", "move e4d5"},
     {"info depth 1 score cp 10 time 0 nodes 5 pv e1e2 d5d4",
      "info depth 2 score cp 20 time 0 nodes 9 pv e4d5", "bestmove e4d5"},
     false},
    {"IllegalMove",
     "position startpos",
     {"move e2e5"},
     {"info string Kolvex answers for the engine: its move \"move e2e5\" is illegal in "
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 (1 this session)",
      "bestmove b1a3"},
     true},
    {"UnreadableMoveAfterThinking",
     "position startpos",
     {"1 10 0 5 d2d4", "move xx"},
     {"info depth 1 score cp 10 time 0 nodes 5 pv d2d4",
      "info string Kolvex answers for the engine: its move \"move xx\" is illegal in "
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 (1 this session)",
      "bestmove d2d4"},
     true},
};

std::string Script(const std::vector<std::string>& lines) {
  std::string script = "on go:\n";
  for (const std::string& line : lines) script += "  print " + line + "\n";
  return script;
}

class EngineMoves : public testing::TestWithParam<MoveCase> {};

TEST_P(EngineMoves, ReachTheGuiAsOneBestMove) {
  const MoveCase& c = GetParam();
  FakeEngineSession session(Script(c.engineLines));
  ASSERT_TRUE(session.Start());
  std::vector<std::string> lines = session.SearchAndSettle(c.position, 700ms);
  ASSERT_FALSE(lines.empty()) << "no bestmove";

  EXPECT_EQ(lines, c.toGui);
  EXPECT_EQ(session.Log().find("S> illegal move") != std::string::npos, c.loggedIllegal);
  session.Quit();
}

INSTANTIATE_TEST_SUITE_P(Lines, EngineMoves, testing::ValuesIn(moveCases),
                         [](const auto& param) { return std::string(param.param.name); });

// After a move the reader rejected, the engine's game is unknown: the next search starts a new
// game.
TEST(EngineMoves, NextSearchAfterARejectedMoveStartsANewGame) {
  FakeEngineSession session("on go: print move e2e5\non b1a3: print move b8c6\n");
  ASSERT_TRUE(session.Start());
  session.Send("position startpos");
  session.Send("go wtime 60000 btime 60000");
  ASSERT_EQ(session.Until("bestmove ", 10s), "bestmove b1a3");
  std::size_t before = session.EngineReceived().size();
  session.Send("position startpos moves b1a3");
  session.Send("go wtime 60000 btime 60000");
  ASSERT_EQ(session.Until("bestmove ", 10s), "bestmove b8c6");
  std::vector<std::string> received = session.EngineReceived();
  EXPECT_NE(std::find(received.begin() + static_cast<long>(before), received.end(), "new"),
            received.end());
  session.Quit();
}

// The engine refuses a move it was given: the GUI still gets a legal move, and the next search
// sets the engine up again from a new game.
TEST(EngineMoves, IllegalMoveReportAnswersTheSearch) {
  FakeEngineSession session("on e2e4 #1: print Illegal move: e2e4\non e2e4 #2: print move e7e5\n");
  ASSERT_TRUE(session.Start());
  session.Send("position startpos moves e2e4");
  session.Send("go wtime 60000 btime 60000");
  std::optional<std::string> best = session.Until("bestmove ", 10s);
  ASSERT_TRUE(best.has_value());
  EXPECT_EQ(best->size(), 13u) << *best;  // "bestmove " and a black move

  std::size_t before = session.EngineReceived().size();
  session.Send("position startpos moves e2e4");
  session.Send("go wtime 60000 btime 60000");
  EXPECT_EQ(session.Until("bestmove ", 10s), "bestmove e7e5");
  std::vector<std::string> received = session.EngineReceived();
  EXPECT_NE(std::find(received.begin() + static_cast<long>(before), received.end(), "new"),
            received.end());
  session.Quit();
}

// Greetings, thinking and hints the engine prints before the GUI's first "go" go nowhere.
TEST(EngineMoves, OutputBeforeTheFirstGoIsDropped) {
  FakeEngineSession session(
      "at-start:\n  print tellics say Fake 1\n  print 1 10 0 5 e2e4 e7e5\n"
      "on post:\n  print 2 10 0 5 d2d4\n  print stat01: 95 890 7 12 30 Nf3\n"
      "  print Hint: e2e4\n  print Error (unknown command): post\n"
      "on go: print move e2e4\n");
  std::vector<std::string> before;
  ASSERT_TRUE(session.Start(&before));
  for (const std::string& line : session.LinesWithin(500ms)) before.push_back(line);
  EXPECT_EQ(e2e::Count(before, "info"), 0);
  EXPECT_EQ(e2e::Count(before, "bestmove"), 0);
  session.Send("position startpos");
  session.Send("go wtime 60000 btime 60000");
  EXPECT_EQ(session.Until("bestmove ", 10s), "bestmove e2e4");
  session.Quit();
}

}  // namespace
