// Chess960 through kolvex with the scripted fake engine, traffic exact: every 960 game starts
// with "new", "variant fischerandom" and setboard; castling goes to the engine in the form the
// definition file names and comes back from it in any form, for the GUI as the king taking its
// rook; a standard game names no variant; and what kolvex refuses to give the engine.
#include <algorithm>
#include <string>
#include <vector>

#include "output_session.h"

namespace e2e {
namespace {

constexpr const char* Start = "1r1k3r/pppppppp/8/8/8/8/PPPPPPPP/1R1K3R w KQkq - 4 12";

std::string Definition(const char* castlingForm) {
  return std::string("\n[ENGINE]\nVariants = normal,fischerandom\nCastlingForm = ") +
         castlingForm + "\n";
}

// The engine's lines from the last "new" on.
std::vector<std::string> LastGame(const std::vector<std::string>& received) {
  const auto last = std::find(received.rbegin(), received.rend(), "new");
  if (last == received.rend()) return {};
  return std::vector<std::string>(last.base() - 1, received.end());
}

struct FormCase {
  const char* name;
  const char* form;
  const char* whiteCastling;  // as the engine gets White's short castling
  const char* reply;          // the engine's castling, in some form
  const char* bestmove;       // as the GUI gets it
};

void PrintTo(const FormCase& c, std::ostream* os) {
  *os << c.name;
}

const FormCase formCases[] = {
    {"CastlingNotation", "O-O", "O-O", "move O-O-O", "bestmove d8b8"},
    {"KingTakesRook", "king takes rook", "d1h1", "move d8b8", "bestmove d8b8"},
    // The king's square three files away; d8c8 would be the king's step.
    {"KingToSquare", "king to square", "d1g1", "move d8g8", "bestmove d8h8"},
};

class Chess960Traffic : public testing::TestWithParam<FormCase> {};

TEST_P(Chess960Traffic, CastlingBothWaysInTheEnginesForm) {
  const FormCase& c = GetParam();
  FakeEngineSession session(std::string("on ") + c.whiteCastling + ": print " + c.reply + "\n",
                            "setboard=1 variants=\"normal,fischerandom\" done=1",
                            Definition(c.form));
  std::vector<std::string> before;
  ASSERT_TRUE(session.Start(&before));
  EXPECT_TRUE(Contains(before, "option name UCI_Chess960 type check default false"));
  session.Send("setoption name UCI_Chess960 value true");
  const std::vector<std::string> lines =
      session.SearchAndSettle(std::string("position fen ") + Start + " moves d1h1", 200ms);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(Count(lines, "bestmove "), 1);
  EXPECT_TRUE(Contains(lines, c.bestmove)) << lines.back();
  session.Quit();
  const std::vector<std::string> game = LastGame(session.EngineReceived());
  ASSERT_GE(game.size(), 9u);
  EXPECT_EQ(std::vector<std::string>(game.begin(), game.begin() + 6),
            (std::vector<std::string>{"new", "variant fischerandom", "post", "hard", "force",
                                      std::string("setboard ") + Start}));
  EXPECT_TRUE(std::find(game.begin(), game.end(), c.whiteCastling) != game.end());
}

INSTANTIATE_TEST_SUITE_P(Chess960, Chess960Traffic, testing::ValuesIn(formCases),
                         [](const auto& param) { return std::string(param.param.name); });

// UCI_Chess960 set and cleared between searches: each change starts a new engine game, of its
// variant or of none.
TEST(Chess960Traffic, SwitchingStartsANewGame) {
  FakeEngineSession session("on go: print move e7e5\non d2d4 #1: print move d7d5\n",
                            "setboard=1 done=1", Definition("O-O"));
  ASSERT_TRUE(session.Start());
  session.Send("setoption name UCI_Chess960 value true");
  EXPECT_EQ(session.SearchAndSettle("position startpos moves d2d4", 100ms).back(),
            "bestmove d7d5");
  std::vector<std::string> game = LastGame(session.EngineReceived());
  EXPECT_TRUE(Contains(game, "variant fischerandom"));
  EXPECT_TRUE(Contains(game, "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
  session.Send("setoption name UCI_Chess960 value false");
  EXPECT_EQ(session.SearchAndSettle("position startpos moves d2d4 d7d5 e2e4", 100ms).back(),
            "bestmove e7e5");
  game = LastGame(session.EngineReceived());
  ASSERT_FALSE(game.empty());
  EXPECT_FALSE(Contains(game, "variant fischerandom"));
  EXPECT_EQ(std::count_if(game.begin(), game.end(),
                          [](const std::string& l) { return l.rfind("setboard", 0) == 0; }),
            0);
  session.Quit();
}

// What kolvex does not give the engine: UCI_Chess960 for an engine whose file lists no
// fischerandom; a Chess960 game for an engine that said it plays none; a position with a move
// that is not legal where it stands.
TEST(Chess960Traffic, RefusalsReachTheGuiAndNotTheEngine) {
  {
    FakeEngineSession session("on go: print move e7e5\n");
    std::vector<std::string> before;
    ASSERT_TRUE(session.Start(&before));
    EXPECT_FALSE(Contains(before, "option name UCI_Chess960 type check default false"));
    session.Send("setoption name UCI_Chess960 value true");
    EXPECT_EQ(session.Until("info string", 5s),
              "info string UCI_Chess960 refused: the engine definition file lists no variant "
              "fischerandom (Variants)");
    session.Quit();
  }
  {
    FakeEngineSession session("on go: print move e7e5\n",
                              "setboard=1 variants=\"normal\" done=1", Definition("O-O"));
    ASSERT_TRUE(session.Start());
    session.Send("setoption name UCI_Chess960 value true");
    const std::vector<std::string> lines =
        session.SearchAndSettle(std::string("position fen ") + Start, 100ms);
    EXPECT_TRUE(Contains(lines, "info string Chess960 not played: the engine's variants feature "
                                "lists no fischerandom"));
    EXPECT_EQ(lines.back(), "bestmove 0000");
    session.Quit();
    EXPECT_FALSE(Contains(session.EngineReceived(), "variant fischerandom"));
  }
  {
    FakeEngineSession session("on go: print move e7e5\n");
    ASSERT_TRUE(session.Start());
    const std::vector<std::string> lines =
        session.SearchAndSettle("position startpos moves e2e4 e7e5 e2e4 g8f6", 100ms);
    EXPECT_TRUE(Contains(lines, "info string position refused: move 3, e2e4, is not legal where "
                                "it stands; it is not searched (bestmove 0000)"));
    EXPECT_EQ(lines.back(), "bestmove 0000");
    EXPECT_EQ(Count(lines, "bestmove"), 1);
    session.Quit();
    const std::vector<std::string> received = session.EngineReceived();
    EXPECT_FALSE(Contains(received, "e2e4"));
    EXPECT_FALSE(Contains(received, "go"));
  }
}

// An engine that lists fischerandom but refuses "variant fischerandom" does not play the GUI's
// game: that search is answered by Kolvex, and every later Chess960 one is refused at once.
TEST(Chess960Traffic, AnEngineThatRefusesTheVariant) {
  FakeEngineSession session(
      "on variant: print Error (unknown command): variant fischerandom\non go: print move d1h1\n",
      "setboard=1 variants=\"normal,fischerandom\" done=1", Definition("king takes rook"));
  ASSERT_TRUE(session.Start());
  session.Send("setoption name UCI_Chess960 value true");
  std::vector<std::string> lines =
      session.SearchAndSettle(std::string("position fen ") + Start, 200ms);
  EXPECT_TRUE(Contains(lines, "info string Kolvex answers for the engine: it refused \"variant "
                              "fischerandom\" (1 this session)"));
  EXPECT_EQ(Count(lines, "bestmove"), 1);
  lines = session.SearchAndSettle(std::string("position fen ") + Start, 100ms);
  EXPECT_TRUE(Contains(lines, "info string Chess960 not played: the engine refused \"variant "
                              "fischerandom\""));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "bestmove 0000");
  session.Quit();
  EXPECT_EQ(Count(session.EngineReceived(), "variant"), 1);
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// Castling rights that no king and rook of the position can hold are dropped and logged; the
// position is played with the others, and its numbers reach the engine.
TEST(Chess960Traffic, RightsThatCannotHoldAreDroppedAndLogged) {
  FakeEngineSession session("on go: print move e1e2\n");
  ASSERT_TRUE(session.Start());
  const std::vector<std::string> lines =
      session.SearchAndSettle("position fen 4k3/8/8/8/8/8/8/R3K2R w KQkqC - 12 40", 100ms);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "bestmove e1e2");
  session.Quit();
  EXPECT_TRUE(Contains(session.EngineReceived(), "setboard 4k3/8/8/8/8/8/8/R3K2R w KQ - 12 40"));
  EXPECT_NE(session.Log().find("castling rights kqC dropped"), std::string::npos) << session.Log();
}

}  // namespace
}  // namespace e2e
