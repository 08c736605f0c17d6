// Resignations and results: shown to the GUI, told to the engine, and one "bestmove" per "go".
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "output_session.h"

namespace {

using e2e::FakeEngineSession;
using namespace std::chrono_literals;

struct ResultCase {
  const char* name;
  const char* position;
  std::vector<std::string> engineLines;  // printed when the engine gets "go"
  std::vector<std::string> toGui;        // after "go", up to a second after the "bestmove"
  const char* toEngine;                  // the "result" command, or "" for none
};

// Test names show the case, not its bytes.
void PrintTo(const ResultCase& c, std::ostream* os) {
  *os << c.name;
}

const char* const BackRank = "position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1";

// The adapter's word that it answers for an engine that ended the game instead of moving.
std::string Answer(const std::string& line) {
  return "info string Kolvex answers for the engine: it ended the game: " + line +
         " (1 this session)";
}

const ResultCase resultCases[] = {
    {"Resign",
     "position startpos",
     {"resign"},
     {"info string resign", Answer("resign"), "bestmove b1a3"},
     "result 0-1"},
    {"ResignAsBlack",
     "position fen 4k3/8/8/8/8/8/8/R3K3 b - - 0 1",
     {"resign"},
     {"info string resign", Answer("resign"), "bestmove e8d8"},
     "result 1-0"},
    // Fairy-Max in stalemate, and its answer to "st 0".
    {"ResignWithComment",
     "position startpos",
     {"resign { refuses own move }"},
     {"info string resign { refuses own move }", Answer("resign { refuses own move }"),
      "bestmove b1a3"},
     "result 0-1"},
    {"ResignWithMoreWords",
     "position startpos",
     {"resign now", "move e2e4"},
     {"bestmove e2e4"},
     ""},
    // Every Debian engine announces the result right after its mating move; a result the
    // engine announced itself is not sent back to it (Fairy-Max dies on "result" while it
    // ponders).
    {"ResultAfterMatingMove",
     BackRank,
     {"move a1a8", "1-0 {White mates}"},
     {"bestmove a1a8", "info string 1-0 {White mates}"},
     ""},
    {"BlackMates",
     "position fen 6k1/r7/8/8/8/8/5PPP/6K1 b - - 0 1",
     {"move a7a1", "0-1 {Black mates}"},
     {"bestmove a7a1", "info string 0-1 {Black mates}"},
     ""},
    {"ResultInsteadOfAMove",
     "position startpos",
     {"0-1 {White resigns}"},
     {"info string 0-1 {White resigns}", Answer("0-1 {White resigns}"), "bestmove b1a3"},
     ""},
    {"DrawClaimInsteadOfAMove",
     "position startpos",
     {"1/2-1/2 {Draw by repetition}"},
     {"info string 1/2-1/2 {Draw by repetition}", Answer("1/2-1/2 {Draw by repetition}"),
      "bestmove b1a3"},
     ""},
    {"DrawAfterTheMove",
     "position startpos",
     {"move e2e4", "1/2-1/2 {Draw by repetition}"},
     {"bestmove e2e4", "info string 1/2-1/2 {Draw by repetition}"},
     ""},
};

class GameEnds : public testing::TestWithParam<ResultCase> {};

TEST_P(GameEnds, AnswerOnlyTheOutstandingSearch) {
  const ResultCase& c = GetParam();
  std::string script = "on go:\n";
  for (const std::string& line : c.engineLines) script += "  print " + line + "\n";
  FakeEngineSession session(script);
  ASSERT_TRUE(session.Start());
  std::vector<std::string> lines = session.SearchAndSettle(c.position, 1000ms);
  ASSERT_FALSE(lines.empty()) << "no bestmove";

  EXPECT_EQ(lines, c.toGui);
  std::vector<std::string> received = session.EngineReceived();
  int results = static_cast<int>(std::count_if(received.begin(), received.end(),
                                               [](auto& l) { return l.rfind("result", 0) == 0; }));
  EXPECT_EQ(results, *c.toEngine ? 1 : 0);
  if (*c.toEngine) {
    EXPECT_NE(std::find(received.begin(), received.end(), c.toEngine), received.end());
  }
  session.Quit();
}

INSTANTIATE_TEST_SUITE_P(Lines, GameEnds, testing::ValuesIn(resultCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
