#include "xboard/engine_lines.h"

#include <gtest/gtest.h>

#include "xboard/features.h"
#include "xboard/refusals.h"

namespace {

using K = xboard::EngineLine::Kind;
using C = xboard::Command::Kind;

// Each kind of engine line, the refusals of commands among them: the protocol's two "Error"
// forms, Fairy-Stockfish's "unkown", HoiChess's "not implemented", and the "Illegal move" and
// "Invalid move" lines engines give a command they do not know (Phalanx, GNU Chess), told from
// the rejection of a move by what they name.
TEST(ReadEngineLine, KindsAndRefusals) {
  struct Case {
    const char* line;
    K kind;
    const char* text;
  };
  const Case cases[] = {
      {"move e2e4", K::Move, "e2e4"},
      {"12. ... Nf3", K::Move, "Nf3"},
      {"Hint: e7e5", K::Hint, "e7e5"},
      {"resign", K::Resignation, ""},
      {"1-0 {White mates}", K::Decisive, ""},
      {"1/2-1/2 {Draw}", K::Draw, ""},
      {"pong 7", K::Pong, "7"},
      {"stat01: 95 890 7 12 30 Nf3", K::Status, ""},
      {"Illegal move: e7e5", K::IllegalMove, "e7e5"},
      {"Illegal move (in check): Nf3", K::IllegalMove, "Nf3"},
      {"illegal move: e2e4", K::IllegalMove, "e2e4"},
      {"Illegal move: usermove e2e4", K::IllegalMove, "e2e4"},
      {"Illegal move", K::IllegalMove, ""},
      {"Invalid move: e2e5", K::IllegalMove, "e2e5"},
      {"Illegal move: sd 5", K::Refusal, "sd 5"},
      {"Invalid move: sd 3", K::Refusal, "sd 3"},
      {"Invalid move: .", K::Refusal, "."},
      {"Error (unknown command): analyze", K::Refusal, "analyze"},
      {"Error (unknown command): ?", K::Refusal, "?"},
      {"Error (unkown command): post", K::Refusal, "post"},
      {"Error (command not legal now): undo", K::Refusal, "undo"},
      {"Error (command not implemented): edit", K::Refusal, "edit"},
      {"Error (unknown command): memory", K::Refusal, "memory"},
      // Other errors are no refusal; an error without the command names nothing.
      {"Error (ambiguous move): Nf3", K::Other, ""},
      {"Error (unknown command):", K::Other, ""},
      {"Error", K::Other, ""},
      {"9 156 84 591 Nf3 Nf6 c4", K::Other, ""},
  };
  for (const Case& c : cases) {
    const xboard::EngineLine read = xboard::ReadEngineLine(c.line);
    EXPECT_EQ(read.kind, c.kind) << c.line;
    EXPECT_EQ(read.text, c.text) << c.line;
  }
}

TEST(KindOfCommandWord, TheAdaptersCommandsAndNothingElse) {
  EXPECT_EQ(xboard::KindOfCommandWord("sd"), C::Depth);
  EXPECT_EQ(xboard::KindOfCommandWord("st"), C::MoveTime);
  EXPECT_EQ(xboard::KindOfCommandWord("?"), C::MoveNow);
  EXPECT_EQ(xboard::KindOfCommandWord("edit"), C::Setup);
  EXPECT_EQ(xboard::KindOfCommandWord("exclude"), C::Exclude);
  EXPECT_EQ(xboard::KindOfCommandWord("nps"), C::Nps);
  EXPECT_EQ(xboard::KindOfCommandWord("usermove"), C::Move);
  EXPECT_EQ(xboard::KindOfCommandWord("variant"), C::Variant);
  for (const char* word : {"e2e4", "Nf3", "O-O", "memory", "option", "", "SD"})
    EXPECT_EQ(xboard::KindOfCommandWord(word), C::Line) << word;
}

// Refusals of the commands the adapter can do without are kept; those of the commands it cannot
// (new, go, moves, level) are not. "exclude" and "include" go together. Silence after "?" is a
// refusal only from an engine never seen to move on it.
TEST(Refusals, KeptOnlyWhereThereIsAnotherWay) {
  xboard::Refusals refusals;
  for (C kind : {C::Analyze, C::MoveTime, C::Depth, C::Post, C::Nps})
    EXPECT_TRUE(refusals.Refuse(kind)) << static_cast<int>(kind);
  for (C kind : {C::New, C::Go, C::Move, C::Level, C::Force, C::Line})
    EXPECT_FALSE(refusals.Refuse(kind)) << static_cast<int>(kind);
  EXPECT_TRUE(refusals.Refused(C::Analyze));
  EXPECT_FALSE(refusals.Refused(C::Go));
  refusals.Refuse(C::Include);
  EXPECT_TRUE(refusals.Refused(C::Exclude));

  xboard::Refusals moveNow;
  moveNow.MoveNowAnswered();
  moveNow.MoveNowUnanswered();
  EXPECT_FALSE(moveNow.Refused(C::MoveNow));
  EXPECT_TRUE(moveNow.MoveNowKnownToWork());
  moveNow.Refuse(C::MoveNow);  // "Error (unknown command): ?" says it for certain
  EXPECT_FALSE(moveNow.MoveNowKnownToWork());

  xboard::Refusals silent;
  silent.MoveNowUnanswered();
  EXPECT_TRUE(silent.Refused(C::MoveNow));
}

// The commands only engines that asked for them get; any other line may go.
TEST(Announces, FeatureCommandsNeedTheirFeature) {
  xboard::Capabilities none;
  xboard::Capabilities all;
  all.memory = all.smp = all.egt = all.exclude = all.nps = true;
  for (const char* line : {"memory 32", "cores 4", "egtpath syzygy /tb", "exclude all",
                           "include e2e4", "nps 1000", "st 1\nmemory 16"}) {
    EXPECT_FALSE(xboard::Announces(none, line)) << line;
    EXPECT_TRUE(xboard::Announces(all, line)) << line;
  }
  for (const char* line : {"option Hash=32", "new", "easy", "st 1\nsd 3", ""})
    EXPECT_TRUE(xboard::Announces(none, line)) << line;
}

}  // namespace
