// The checker of UCI output lines, on lines it must take and lines it must refuse.
#include "uci_lines.h"

#include <gtest/gtest.h>

namespace {

// The samples cover the odd but valid shapes: an option name of two words ("Clear Hash"), a button
// with nothing after its type, promotion letters on both the best and the ponder move, and "0000"
// or "(none)" where there is no move.
TEST(UciLines, TakesWhatAUciEngineWrites) {
  for (const char* line :
       {"id name Fairy-Max 5.0b", "id author H.G. Muller", "uciok", "readyok",
        "option name Hash type spin default 2 min 0 max 256", "option name Clear Hash type button",
        "option name Program type string default <empty>",
        "option name Edit type combo default setboard var setboard var edit var cb-edit",
        "info depth 3 score cp 10 time 0 nodes 5 pv e2e4 e7e5", "info string no help file",
        "bestmove e2e4", "bestmove e7e8q ponder a2a1n", "bestmove 0000", "bestmove (none)",
        "copyprotection ok", "registration checking", "Error starting engine."})
    EXPECT_TRUE(e2e::IsUciLine(line)) << line;
}

// Many of these are one step from an accepted line: a word missing or added, a leading space, a
// tab for a space, a trailing "\r", a lost full stop. A checker that looked only at the first word
// would let them through. In "e2e9" the rank is off the board, and "k" in "e7e8k" is no promotion
// piece.
TEST(UciLines, RefusesWhatNoUciEngineWrites) {
  for (const char* line :
       {"", "move e2e5", "Illegal move: e2e5", "telluser hello", "feature done=1", "id",
        "id name", "id version 2", "uciok now", "info", " info depth 1", "info\tdepth 1",
        "info depth 1\r", "option name Hash", "option name Hash type slider default 1",
        "option name Help type button default x", "bestmove", "bestmove e2e9", "bestmove e2e4 e7e5",
        "bestmove e2e4 ponder", "bestmove e7e8k", "copyprotection", "registration maybe",
        "Error starting engine", "Kolvex: cannot start the engine"})
    EXPECT_FALSE(e2e::IsUciLine(line)) << "[" << line << "]";
}

TEST(UciLines, ListsTheLinesThatAreNot) {
  // The refused lines come back unchanged and in input order, with the accepted ones between them
  // dropped.
  EXPECT_EQ(e2e::NonUciLines({"uciok", "move e2e4", "readyok", "1. e4"}),
            (std::vector<std::string>{"move e2e4", "1. e4"}));
  EXPECT_TRUE(e2e::NonUciLines({"uciok", "readyok"}).empty());
}

}  // namespace
