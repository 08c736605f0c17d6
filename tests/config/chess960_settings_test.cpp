// Chess960 in the configuration: the definition file's Variants and CastlingForm, engine options
// that select a variant (never declared), and UCI_Chess960: announced only for an engine that
// plays fischerandom by setboard, refused otherwise, and a new engine game when it changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/settings.h"
#include "config_test_support.h"
#include "gui/option_announcement.h"
#include "xboard/variants.h"

namespace {

using Lines = std::vector<std::string>;

class Chess960SettingsTest : public config_test::ConfigTest {
 protected:
  // Overwrites the same test.eng on each call. ASSERT_TRUE needs a void function and ends only
  // Read, so the test itself runs on after a failed read.
  void Read(const std::string& content) {
    scratch.Write("test.eng", content);
    ASSERT_TRUE(config.ReadEngineDefinition("test.eng"));
  }
  // What a call writes to the GUI, line by line.
  template <typename F>
  Lines ToGui(F&& call) {
    static int round = 0;
    config_test::CapturedChannel gui(scratch.Work() / ("gui-" + std::to_string(round++)));
    io.gui.SetOutput(gui.Handle());
    call();
    // Detached before gui goes out of scope: its destructor closes the handle, while the io.gui
    // channel lives on in the fixture.
    io.gui.SetOutput(platform::NoHandle);
    return config_test::SplitLines(gui.Text());
  }
  Lines Announce() {
    return ToGui([this] { gui::AnnounceOptions(config); });
  }
  bool AnnouncesChess960() {
    // Kept in a variable because each Announce call builds a new vector, and begin and end must
    // come from the same one. The whole line is compared, so this holds only while the option
    // stands at false.
    const Lines lines = Announce();
    return std::find(lines.begin(), lines.end(),
                     "option name UCI_Chess960 type check default false") != lines.end();
  }
  Lines Set(const std::string& value) {
    return ToGui([&] { config.HandleSetOption("setoption name UCI_Chess960 value " + value); });
  }

  config_test::ScratchDirectory scratch;
};

// The blanks after the commas are uneven on purpose: the names must come out trimmed.
constexpr const char* Fairy =
    "[ENGINE]\nName = Fairy\nVariants = normal, fischerandom,crazyhouse\n"
    "CastlingForm = king takes rook\n";

TEST_F(Chess960SettingsTest, VariantsAndCastlingFormAreRead) {
  Read(Fairy);
  EXPECT_EQ(config.definition.variants, (Lines{"normal", "fischerandom", "crazyhouse"}));
  EXPECT_TRUE(config.definition.PlaysChess960());
  EXPECT_EQ(config.definition.castlingForm, xboard::CastlingForm::KingTakesRook);
}

TEST_F(Chess960SettingsTest, UnknownCastlingFormIsRefusedAndLogged) {
  // Logging must be on before the read, because the refusal is logged while the file is read.
  config.HandleSetOption("setoption name Logfile value true");
  Read("[ENGINE]\nCastlingForm = king jumps\n");
  config.HandleSetOption("setoption name Logfile value false");
  // A refused form leaves CastlingNotation in place, and the read as a whole still succeeds.
  EXPECT_EQ(config.definition.castlingForm, xboard::CastlingForm::CastlingNotation);
  const std::string log = config_test::ReadWholeFile(scratch.Work() / "Kolvex.log");
  EXPECT_NE(log.find("CastlingForm king jumps refused"), std::string::npos) << log;
}

// Options that select a variant are the adapter's to set: a file's [EXTRAS] cannot declare them.
TEST_F(Chess960SettingsTest, VariantOptionsAreNotDeclared) {
  // Three options that select a variant, one of them in small letters, stand before two ordinary
  // ones. Only the last two may be declared, in the order of the file.
  Read(std::string(Fairy) +
       "[EXTRAS]\nUCI_Chess960 = option UCI_Chess960=%s|check|false|0|1\n"
       "UCI_Variant = option UCI_Variant=%s|combo|chess|chess|crazyhouse\n"
       "uci_crazyhouse = option uci_crazyhouse=%s|check|false|0|1\n"
       "UCI_Elo = option UCI_Elo=%i|spin|1350|1350|2850\n"
       "Contempt = option Contempt=%i|spin|24|-100|100\n");
  Lines names;
  for (const config::EngineOption& option : config.definition.options) names.push_back(option.name);
  EXPECT_EQ(names, (Lines{"UCI_Elo", "Contempt"}));
  // The refusal sits in DeclareOption itself, not just in the reading of [EXTRAS].
  EXPECT_FALSE(config.definition.DeclareOption("UCI_Chess960", "x|check|false|0|1"));
}

TEST_F(Chess960SettingsTest, AnnouncedOnlyForAnEngineThatPlaysItBySetboard) {
  EXPECT_FALSE(AnnouncesChess960());
  // A list of variants is not enough; fischerandom has to be in it.
  Read("[ENGINE]\nVariants = normal,crazyhouse\n");
  EXPECT_FALSE(AnnouncesChess960());
  Read(Fairy);
  EXPECT_TRUE(AnnouncesChess960());
  EXPECT_EQ(Announce().back(), "option name UCI_Chess960 type check default false");
  // Whatever Visible says: runners take the option for "the engine plays Chess960".
  Read("[ENGINE]\nVisible = Hash\n");
  // The file just read has no Variants line, so the list from Fairy must outlast a second
  // definition file.
  EXPECT_TRUE(AnnouncesChess960());
  // Positions now go by the edit command instead of setboard, which withdraws the option although
  // the variant is still listed.
  config.HandleSetOption("setoption name Edit value edit");
  EXPECT_FALSE(AnnouncesChess960());
}

TEST_F(Chess960SettingsTest, RefusedForAnEngineThatDoesNotPlayIt) {
  // Nothing has been read yet, so the missing variant is the reason given. Once Fairy supplies it,
  // the way positions are sent becomes the reason.
  EXPECT_EQ(Set("true"), (Lines{"info string UCI_Chess960 refused: the engine definition file "
                                "lists no variant fischerandom (Variants)"}));
  EXPECT_FALSE(config.settings.UCI_Chess960);
  Read(Fairy);
  config.HandleSetOption("setoption name Edit value cb-edit");
  EXPECT_EQ(Set("true"), (Lines{"info string UCI_Chess960 refused: positions go by cb-edit, "
                                "which cannot carry Chess960's castling rights; setboard can"}));
  EXPECT_FALSE(config.settings.UCI_Chess960);
  // gameResets is raised by the callback that ConfigTest hands to the configuration; a refused
  // value must not reach it.
  EXPECT_EQ(gameResets, 0);
}

TEST_F(Chess960SettingsTest, SetAndClearedWithANewEngineGame) {
  Read(Fairy);
  // An accepted value writes nothing to the GUI; only refusals answer with an info string.
  EXPECT_EQ(Set("true"), Lines{});
  EXPECT_TRUE(config.settings.UCI_Chess960);
  EXPECT_EQ(gameResets, 1);
  Set("true");
  EXPECT_EQ(gameResets, 1);  // no change, no new game
  // The announced default follows the current setting, so it reads true here.
  EXPECT_EQ(Announce().back(), "option name UCI_Chess960 type check default true");
  Set("false");
  EXPECT_FALSE(config.settings.UCI_Chess960);
  EXPECT_EQ(gameResets, 2);
  // Never an engine option, and never a command to the engine.
  EXPECT_TRUE(config::IsAdapterOption("UCI_Chess960"));
  EXPECT_TRUE(config.pendingEngineCommands.empty());
}

struct SelectsCase {
  const char* name;
  bool selects;
};

// A name selects a variant when UCI_ is followed by a whole variant name, in capitals or not.
// UCI_Chess9600 fails because a matching beginning is not enough, and UCI_ alone because no name
// follows.
TEST(SelectsVariant, NamesThatChooseTheGame) {
  const SelectsCase cases[] = {
      {"UCI_Chess960", true},   {"uci_chess960", true}, {"UCI_Variant", true},
      {"UCI_Crazyhouse", true}, {"UCI_3check", true},   {"UCI_Makruk", true},
      {"UCI_Elo", false},       {"UCI_LimitStrength", false}, {"UCI_AnalyseMode", false},
      {"UCI_", false},          {"Chess960", false},    {"Variant", false},
      {"UCI_Seirawan", true},   {"UCI_Shako", true},    {"UCI_Chess9600", false},
  };
  const std::vector<std::string> engineVariants = {"shako", "fischerandom"};
  for (const SelectsCase& c : cases)
    EXPECT_EQ(xboard::SelectsVariant(c.name, engineVariants), c.selects) << c.name;
  // Shako counts only because the engine lists it: the same name with an empty list is refused,
  // whereas UCI_Seirawan passes above without being listed.
  EXPECT_FALSE(xboard::SelectsVariant("UCI_Shako", {}));
}

TEST(CastlingFormNames, ReadAndWritten) {
  for (xboard::CastlingForm form :
       {xboard::CastlingForm::CastlingNotation, xboard::CastlingForm::KingTakesRook,
        xboard::CastlingForm::KingToSquare}) {
    // Starts as KingToSquare, so for the first two forms the comparison holds only if the reader
    // really stores its result.
    xboard::CastlingForm read = xboard::CastlingForm::KingToSquare;
    ASSERT_TRUE(xboard::ReadCastlingForm(xboard::CastlingFormName(form), read));
    EXPECT_EQ(read, form);
  }
  xboard::CastlingForm form = xboard::CastlingForm::CastlingNotation;
  // Hyphens may stand for the blanks, and capitals do not matter.
  EXPECT_TRUE(xboard::ReadCastlingForm("King-Takes-Rook", form));
  EXPECT_EQ(form, xboard::CastlingForm::KingTakesRook);
  // form still holds KingTakesRook here, so the next check shows that the blanks around the text
  // are dropped and the value replaced.
  EXPECT_TRUE(xboard::ReadCastlingForm(" o-o ", form));
  EXPECT_EQ(form, xboard::CastlingForm::CastlingNotation);
  EXPECT_FALSE(xboard::ReadCastlingForm("", form));
  EXPECT_FALSE(xboard::ReadCastlingForm("O-O-O", form));
}

}  // namespace
