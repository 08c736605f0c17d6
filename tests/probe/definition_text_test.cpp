/*
 * Compares the definition text that the probe makes from its findings with the text expected. One
 * helper builds a rich set of findings; one test checks its whole text, while others change a few
 * fields and look for, or rule out, single lines. The fixture test writes the same text to a file
 * and reads it back through the config reader, so a change of format has to suit both writer and
 * reader. The tests share no state, since the helper returns new findings on every call.
 */
#include "probe/definition_text.h"

#include <gtest/gtest.h>

#include <string>

#include "../config/config_test_support.h"
#include "config/engine_definition.h"
#include "config/mate_score.h"
#include "config/settings.h"

namespace {

// Several tests start from these findings and replace only some fields, so a changed value here
// can alter what they expect too. The handshake's times, 12 and 40 ms, are short enough for an
// InitTime of 1.
probe::Findings FairyMaxLike() {
  probe::Findings findings;
  findings.commandLine = "'/opt/my engines/fmax' -x";
  findings.programName = "fmax";
  findings.handshake = {true, 12, 40};
  // The order counts: the option lines follow it, and of two options with one name the first wins,
  // so the spin "Resign" is turned down after the check "Resign". Depth gives 9 as its minimum and
  // 1 as its maximum. The starred choice of Style is its default.
  findings.features = {{"myname", "Fairy-Max 5.0b"},
                       {"memory", "1"},
                       {"smp", "1"},
                       {"option", "Resign -check 0"},
                       {"option", "Resign Threshold -spin 800 200 1200"},
                       {"option", "Style -combo Solid /// *Normal /// Risky"},
                       {"option", "Clear Hash -button"},
                       {"option", "Ini File -file fmax.ini"},
                       {"option", "Depth -spin 5 9 1"},
                       {"option", "a|b -check 1"},
                       {"option", "Resign -spin 1 0 9"},
                       {"option", "Hash -spin 1 0 9"},
                       {"egt", "syzygy,gaviota"},
                       {"done", "1"}};
  // Scores of the mates in 1, 2 and 3 for the engine, then of those against it. The size grows by
  // 1 per move, so 100000+moves fits: 100000+3 is 100003. Counted in plies, a mate in 3 takes 5
  // and would score 100005.
  findings.mate = {6, {100001, 100002, 100003, -100001, -100002, -100003}, ""};
  return findings;
}

TEST(DefinitionTextTest, WritesWhatTheEngineAnnounced) {
  // Comparing the whole text pins the order of sections and lines as well. The bar separates the
  // fields of an option line, so a name holding one cannot be written. A refused option leaves a
  // comment in its place, and egt gives one path line per listed format.
  EXPECT_EQ(probe::DefinitionText(FairyMaxLike()),
            "; Written by kolvex-probe from: '/opt/my engines/fmax' -x\n"
            "[ENGINE]\n"
            "Name = Fairy-Max 5.0b\n"
            "\n"
            "[OPTIONS]\n"
            "Program = '/opt/my engines/fmax' -x\n"
            "InitTime = 1\n"
            "HashCommand = memory %i\n"
            "MateScore = 100000+moves\n"
            "\n"
            "[EXTRAS]\n"
            "Resign = option Resign=%s|check|false|0|1\n"
            "Resign Threshold = option Resign Threshold=%i|spin|800|200|1200\n"
            "Style = option Style=%s|combo|Normal|Solid|Normal|Risky\n"
            "Clear Hash = option Clear Hash|button\n"
            "Ini File = option Ini File=%s|string|fmax.ini\n"
            "; option \"Depth -spin 5 9 1\" not written: its minimum is above its maximum\n"
            "; option \"a|b -check 1\" not written: its name holds \"|\"\n"
            "; option \"Resign -spin 1 0 9\" not written: its name is taken by an earlier option\n"
            "; option \"Hash -spin 1 0 9\" not written: its name is one of the adapter's own "
            "options\n"
            "; smp=1: the engine takes \"cores N\"; a GUI offers no more threads than its machine "
            "has\n"
            "Threads = cores %i|spin|1|1|256\n"
            "syzygy path = egtpath syzygy %s|string\n"
            "gaviota path = egtpath gaviota %s|string\n");
}

// With no features the name falls back on the program's file name, and there is neither a
// HashCommand nor an [EXTRAS] section. The reason stored with the mate findings goes into the
// comment word for word.
TEST(DefinitionTextTest, AnEngineWithoutFeaturesGetsProtocol1AndItsFileName) {
  probe::Findings findings;
  findings.commandLine = "/usr/games/gnuchess";
  findings.programName = "gnuchess";
  findings.mate = {1, {9999}, "the engine did not move in the mate in 2"};
  EXPECT_EQ(probe::DefinitionText(findings),
            "; Written by kolvex-probe from: /usr/games/gnuchess\n"
            "[ENGINE]\n"
            "Name = gnuchess\n"
            "\n"
            "[OPTIONS]\n"
            "Program = /usr/games/gnuchess\n"
            "Protocol = 1\n"
            "InitTime = 2\n"
            "; MateScore not written: the engine did not move in the mate in 2\n");
}

TEST(DefinitionTextTest, ScoresOfNoConventionGetAComment) {
  probe::Findings findings = FairyMaxLike();
  // A name of blanks counts as none, so programName is used. No option, egt or smp is left, which
  // is why the [EXTRAS] heading must be gone as well.
  findings.features = {{"myname", "  "}, {"done", "1"}};
  // The first three fit 100000+moves; the mate in 3 against it does not.
  findings.mate = {6, {100001, 100002, 100003, -100001, -100002, -100004}, ""};
  const std::string text = probe::DefinitionText(findings);
  EXPECT_NE(text.find("Name = fmax\n"), std::string::npos) << text;
  EXPECT_NE(text.find("; MateScore not written: the engine scored the mates in 1, 2 and 3 for it "
                      "100001, 100002, 100003 and against it -100001, -100002, -100004, which fit "
                      "no single convention BASE+moves, BASE+plies, BASE-moves or BASE-plies\n"),
            std::string::npos)
      << text;
  // The equals sign is needed here, because the comment found above holds the word MateScore too.
  EXPECT_EQ(text.find("MateScore ="), std::string::npos) << text;
  EXPECT_EQ(text.find("[EXTRAS]"), std::string::npos) << text;
}

class DefinitionTextReadBack : public config_test::ConfigTest {
 protected:
  config_test::ScratchDirectory scratch;
};

// The adapter reads the file as it stands: the settings and options the text names.
TEST_F(DefinitionTextReadBack, TheAdapterReadsItAsItStands) {
  scratch.Write("probe.eng", probe::DefinitionText(FairyMaxLike()));
  ASSERT_TRUE(config.ReadEngineDefinition("probe.eng"));
  EXPECT_EQ(config.definition.name, "Fairy-Max 5.0b");
  EXPECT_EQ(config.settings.Program, "'/opt/my engines/fmax' -x");
  EXPECT_EQ(config.settings.InitTime, 1);
  EXPECT_EQ(config.settings.HashCommand, "memory %i");
  EXPECT_EQ(config::MateScoreText(config.settings.MateScore), "100000+moves");
  // The text has no Protocol line, so 2 is what the reader gives without one; the engine without
  // features is the case that gets "Protocol = 1".
  EXPECT_EQ(config.settings.Protocol, 2);
  std::vector<std::string> names;
  for (const config::EngineOption& option : config.definition.options) names.push_back(option.name);
  // The refused options are comment lines and so add no names. Threads and the two paths come from
  // smp and egt, after the engine's own options.
  EXPECT_EQ(names,
            (std::vector<std::string>{"Resign", "Resign Threshold", "Style", "Clear Hash",
                                      "Ini File", "Threads", "syzygy path", "gaviota path"}));
}

}  // namespace

namespace {

// The engine's variants and castling form go to [ENGINE]; an option that selects a variant is a
// comment. fischerandom stays out where kolvex cannot play it with this engine.
TEST(DefinitionTextTest, VariantsAndCastlingForm) {
  probe::Findings findings = FairyMaxLike();
  findings.features = {{"myname", "Fairy"},
                       {"variants", "normal, fischerandom"},
                       {"option", "UCI_Chess960 -check 0"},
                       {"option", "UCI_Elo -spin 1350 1350 2850"},
                       {"done", "1"}};
  findings.castling = {true, true, xboard::CastlingForm::KingTakesRook, ""};
  std::string text = probe::DefinitionText(findings);
  // The match runs on through the blank line to [OPTIONS], which proves that both lines stand in
  // [ENGINE]. The space after the comma in the engine's list is dropped.
  EXPECT_NE(text.find("[ENGINE]\nName = Fairy\nVariants = normal,fischerandom\n"
                      "CastlingForm = king takes rook\n\n[OPTIONS]\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("; option \"UCI_Chess960 -check 0\" not written: it selects a variant, "
                      "which Kolvex sets itself (UCI_Chess960 with Variants)\n"
                      "UCI_Elo = option UCI_Elo=%i|spin|1350|1350|2850\n"),
            std::string::npos)
      << text;

  // The second flag is now false, so the reason is written and fischerandom left out, though a
  // castling form is still set; no CastlingForm line may follow from it.
  findings.castling = {true, false, xboard::CastlingForm::CastlingNotation,
                       "the engine took none of O-O, d1h1, d1g1 as castling in a Chess960 game"};
  text = probe::DefinitionText(findings);
  EXPECT_NE(text.find("Name = Fairy\nVariants = normal\n; fischerandom left out of Variants: the "
                      "engine took none of O-O, d1h1, d1g1 as castling in a Chess960 game\n\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("CastlingForm"), std::string::npos) << text;

  // With the castling findings reset, the reason has to come from the feature list, here
  // setboard=0.
  findings.features.push_back({"setboard", "0"});
  findings.castling = {};
  text = probe::DefinitionText(findings);
  EXPECT_NE(text.find("; fischerandom left out of Variants: the engine takes no setboard"),
            std::string::npos)
      << text;
  // No variants feature, no Variants line.
  EXPECT_EQ(probe::DefinitionText(FairyMaxLike()).find("Variants"), std::string::npos);
}

}  // namespace
