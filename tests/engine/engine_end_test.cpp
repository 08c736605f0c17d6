// The words of an engine's end and of an illegal engine move, as the GUI and standard error get
// them.
#include <gtest/gtest.h>

#include <string>

#include "chess/board.h"
#include "engine/engine_link.h"

namespace {

struct LastWordsCase {
  const char* line;
  bool kept;
};

// The word must open the line, match in case and end there: "telluser" and "Error" count alone or
// before a space, and "Error" also before a colon, while "tellusers" and "Errors" are other words.
TEST(EngineEndReport, LastWordsAreTheLinesThatSayWhatWentWrong) {
  const LastWordsCase cases[] = {
      {"telluser piece-description file './fmax.ini'  not found", true},
      {"tellusererror cannot open book.bin", true},
      {"telluser", true},
      {"Error (unknown command): ?", true},
      {"Error: no such variant", true},
      {"Error", true},
      {"tellics say     Fairy-Max 5.0b", false},
      {"tellusers", false},
      {"Errors were made", false},
      {"error (lower case)", false},
      {"# telluser in a comment", false},
      {"Illegal move: e2e4", false},
      {"move e2e4", false},
      {"", false},
  };
  for (const LastWordsCase& c : cases) EXPECT_EQ(engine::IsLastWordsLine(c.line), c.kept) << c.line;
}

TEST(EngineEndReport, TheReasonCarriesTheLastWordsWhenThereAreAny) {
  EXPECT_EQ(engine::WithLastWords("the engine ended", ""), "the engine ended");
  EXPECT_EQ(engine::WithLastWords("the engine ended", "telluser bye"),
            "the engine ended; its last words: telluser bye");
}

TEST(EngineEndReport, PrintableTextIsOneBoundedLine) {
  EXPECT_EQ(engine::PrintableText("plain", 10), "plain");
  // The literal is split because "d" is a hex digit and would otherwise be read as part of the
  // \x7f escape.
  EXPECT_EQ(engine::PrintableText("a\rb\tc\x7f"
                                  "d",
                                  10),
            "a?b?c?d");
  // The limit counts the text kept, not the dots: ten characters stay and "..." is added, 13 in
  // all.
  EXPECT_EQ(engine::PrintableText("0123456789abc", 10), "0123456789...");
  // The explicit length of 10 keeps the NUL and what follows it; built from the bare literal, the
  // string would end at "nul".
  EXPECT_EQ(engine::PrintableText(std::string("nul\0inside", 10), 100), "nul?inside");
  EXPECT_EQ(engine::PrintableText("", 0), "");
  // With a limit of 0 the dots still tell that something was cut, whereas the empty text above
  // loses nothing.
  EXPECT_EQ(engine::PrintableText("x", 0), "...");
}

TEST(EngineEndReport, AnIllegalMoveIsNamedWithThePosition) {
  chess::Board board;
  board.ReadFen(chess::StartFen);
  EXPECT_EQ(engine::IllegalMoveReason("move e2e5", board),
            "its move \"move e2e5\" is illegal in "
            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  // A long line with control characters stays one line of bounded length.
  const std::string reason = engine::IllegalMoveReason("move \r" + std::string(500, 'x'), board);
  EXPECT_EQ(reason.find('\r'), std::string::npos);
  // The 500 x's alone would break this bound, so the move text has to be cut.
  EXPECT_LT(reason.size(), 300u);
  // The dots sit inside the closing quote and the position still follows, so the cut falls on the
  // move and not on the whole sentence.
  EXPECT_NE(reason.find("...\" is illegal in "), std::string::npos) << reason;
}

}  // namespace
