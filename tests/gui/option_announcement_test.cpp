/*
 * Checks the option lines sent to the GUI: their order, their length limit and the values they
 * show as defaults. A test changes the configuration through a definition file, setoption lines or
 * a field, then calls Announce, which captures one full announcement in a file and returns its
 * lines. The results are held against DefaultLines or single lines of it. Some tests pick lines by
 * index, so adding or moving an option shifts the numbers they use. Options from a definition's
 * [EXTRAS] section come before that list and shift it as well.
 */
#include "gui/option_announcement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../config/config_test_support.h"
#include "config/engine_definition.h"
#include "config/settings.h"
#include "core/channels.h"

namespace {

using Lines = std::vector<std::string>;

class AnnouncementTest : public config_test::ConfigTest {
 protected:
  // "Help" is offered while there is a help file to open.
  AnnouncementTest() { scratch.Write("Kolvex.html", "<html></html>\n"); }

  // What AnnounceOptions writes to the GUI, line by line.
  Lines Announce() {
    // Shared by all tests of the process, so each announcement gets a file of its own and a second
    // one in the same test is not mixed with the first.
    static int round = 0;
    config_test::CapturedChannel gui(scratch.Work() / ("gui-out-" + std::to_string(round++)));
    io.gui.SetOutput(gui.Handle());
    gui::AnnounceOptions(config);
    // Detached before gui goes out of scope, so that the channel is not left pointing at a capture
    // that is gone.
    io.gui.SetOutput(platform::NoHandle);
    return config_test::SplitLines(gui.Text());
  }

  // A failed ASSERT leaves only this helper, not the test that called it, so the test goes on and
  // its own expectations fail too.
  void Read(const std::string& content) {
    scratch.Write("test.eng", content);
    ASSERT_TRUE(config.ReadEngineDefinition("test.eng"));
  }

  config_test::ScratchDirectory scratch;
};

// The order matters. Counted from 0, tests below rely on InitTime at 5, Ponder at 8, UseUndo at
// 12, Priority at 16 and Computer at 18. The LevelExtend line is written as two literals with no
// comma between them, which make one string.
const Lines DefaultLines = {
    "option name Program type string default <empty>",
    "option name InitString type string default <empty>",
    "option name Hash type spin default 2 min 0 max 256",
    "option name HashCommand type string default <empty>",
    "option name HashOnCommandline type check default false",
    "option name InitTime type spin default 2 min 0 max 30",
    "option name Delay type spin default 0 min 0 max 1000",
    "option name Edit type combo default setboard var setboard var edit var cb-edit",
    "option name Ponder type check default true",
    "option name OwnBook type check default false",
    "option name ShowThinkingMove type check default false",
    "option name Analyze type check default true",
    "option name UseUndo type check default true",
    "option name WhiteScore type check default false",
    "option name AddHintMove type check default false",
    "option name Logfile type check default false",
    "option name Priority type combo default Normal var Normal var BelowNormal var Low",
    "option name RunIdle type check default false",
    "option name Computer type check default false",
    "option name LevelExtend type combo default Progressive var Progressive var Strict var "
    "Failsafe",
    "option name TerminateHard type check default false",
    "option name Protocol type spin default 2 min 1 max 2",
    "option name Help type button",
    "option name MateScore type string default <empty>",
};

TEST_F(AnnouncementTest, DefaultsInOrder) {
  EXPECT_EQ(Announce(), DefaultLines);
}

// A button that would open nothing is not offered; pressing it anyway says why.
TEST_F(AnnouncementTest, NoHelpButtonWithoutAHelpFile) {
  std::filesystem::remove(scratch.Work() / "Kolvex.html");
  Lines expected = DefaultLines;
  // The text must match an entry exactly: find would otherwise return end(), which erase must not
  // be given.
  expected.erase(std::find(expected.begin(), expected.end(), "option name Help type button"));
  EXPECT_EQ(Announce(), expected);

  config_test::CapturedChannel gui(scratch.Work() / "gui-help");
  io.gui.SetOutput(gui.Handle());
  config.GuiListens();
  config.HandleSetOption("setoption name Help");
  // The whole captured text is compared, so the press may write this one line and nothing else.
  EXPECT_EQ(gui.Text(), "info string Help: no help file Kolvex.html was found\n");
  io.gui.SetOutput(platform::NoHandle);

  // Beside the definition file, from another current directory, it is found.
  std::filesystem::create_directory(scratch.Parent() / "defs");
  scratch.Write(scratch.Parent() / "defs" / "Kolvex.html", "<html></html>\n");
  scratch.Write(scratch.Parent() / "defs" / "e.eng", "[ENGINE]\nName = E\n");
  // The copy in the work directory is still removed, so the help file can only be found through
  // the folder of this path.
  config.place.file = (scratch.Parent() / "defs" / "e.eng").string();
  EXPECT_EQ(config.HelpFile(), (scratch.Parent() / "defs" / "Kolvex.html").string());
  EXPECT_EQ(Announce(), DefaultLines);
}

TEST_F(AnnouncementTest, EngineOptionsComeFirst) {
  // The part before the first bar is what goes to the engine and never shows in the announcement.
  // "easy" and "hard" of the check option do not show either. The combo's default comes first and
  // its choices keep their own order, so Normal appears twice. With no default given, a string
  // shows <empty>, while a combo ends in a bare "default " with its trailing space.
  Read(
      "[EXTRAS]\n"
      "Threads = cores %i|spin|1|1|8\n"
      "Thinking mode = %s|check|true|easy|hard\n"
      "Style = style %s|combo|Normal|Solid|Normal|Risky\n"
      "Clear Hash = new|button\n"
      "Personality = personality %s|string\n"
      "Bare = b|combo\n");
  Lines expected = {
      "option name Threads type spin default 1 min 1 max 8",
      "option name Thinking mode type check default true",
      "option name Style type combo default Normal var Solid var Normal var Risky",
      "option name Clear Hash type button",
      "option name Personality type string default <empty>",
      "option name Bare type combo default ",
  };
  expected.insert(expected.end(), DefaultLines.begin(), DefaultLines.end());
  EXPECT_EQ(Announce(), expected);
}

struct VisibleCase {
  std::string visible;
  Lines lines;
};
// GoogleTest finds this by the argument's namespace and uses it to name the case in a failure
// message; without it the struct would be printed as raw bytes.
void PrintTo(const VisibleCase& c, std::ostream* os) {
  *os << c.visible;
}

class AnnouncedVisibility : public AnnouncementTest,
                            public ::testing::WithParamInterface<VisibleCase> {};

// Go and Run are defined in each case, yet they are announced only where the list says Extras:
// naming them, as in "Go, Run", gives no lines. "Ponder, Hash" gives Hash first, since the list
// chooses options but does not order them. An empty list hides everything, which differs from
// having no Visible line.
TEST_P(AnnouncedVisibility, FixedOrderWins) {
  Read("[ENGINE]\n" + GetParam().visible + "\n[EXTRAS]\nGo = go|button\nRun = run|button\n");
  EXPECT_EQ(Announce(), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnnouncedVisibility,
    ::testing::Values(VisibleCase{"Visible = Ponder, Hash",
                                  {"option name Hash type spin default 2 min 0 max 256",
                                   "option name Ponder type check default true"}},
                      VisibleCase{"Visible =", {}}, VisibleCase{"Visible = Go, Run", {}},
                      VisibleCase{"Visible = Help, Extras, Protocol",
                                  {"option name Go type button", "option name Run type button",
                                   "option name Protocol type spin default 2 min 1 max 2",
                                   "option name Help type button"}},
                      // Every option setoption takes is announced, TerminateHard too.
                      VisibleCase{"Visible = TerminateHard, Logfile",
                                  {"option name Logfile type check default false",
                                   "option name TerminateHard type check default false"}},
                      VisibleCase{"Visible = MateScore, Help",
                                  {"option name Help type button",
                                   "option name MateScore type string default <empty>"}}));

// The setoption lines are applied in order, so a later one can undo an earlier one, as the last
// MateScore case does.
struct CurrentValueCase {
  Lines setoptions;
  std::string line;  // an option line that must appear exactly so
};
void PrintTo(const CurrentValueCase& c, std::ostream* os) {
  *os << c.line;
}

class CurrentValues : public AnnouncementTest,
                      public ::testing::WithParamInterface<CurrentValueCase> {};

TEST_P(CurrentValues, AreTheDefaults) {
  for (const std::string& line : GetParam().setoptions) config.HandleSetOption(line);
  Lines lines = Announce();
  // Setting a value must neither add nor drop a line; the search below then asks for the exact
  // text anywhere in the list.
  EXPECT_EQ(lines.size(), DefaultLines.size());
  EXPECT_NE(std::find(lines.begin(), lines.end(), GetParam().line), lines.end()) << GetParam().line;
}

// The values are shown as stored, which is not always as typed: two spaces in the program become
// one, "memory" gains " %i", and "e" becomes "edit". A Hash below its minimum is shown unchanged.
// Setting Program to <empty> leaves nothing after "default ", while MateScore goes back to showing
// <empty>. The "\\n" in InitString is a backslash and an n, so the announcement stays on one line.
INSTANTIATE_TEST_SUITE_P(
    Cases, CurrentValues,
    ::testing::Values(
        CurrentValueCase{{"setoption name Ponder value false"},
                         "option name Ponder type check default false"},
        CurrentValueCase{{"setoption name Program value <empty>"},
                         "option name Program type string default "},
        CurrentValueCase{{"setoption name Program value fairymax  -x"},
                         "option name Program type string default fairymax -x"},
        CurrentValueCase{{"setoption name Hash value -99999999999"},
                         "option name Hash type spin default -99999999999 min 0 max 256"},
        CurrentValueCase{{"setoption name HashCommand value memory"},
                         "option name HashCommand type string default memory %i"},
        CurrentValueCase{{"setoption name InitString value st 10\\nsd 8"},
                         "option name InitString type string default st 10\\nsd 8"},
        CurrentValueCase{{"setoption name Edit value cb-edit"},
                         "option name Edit type combo default cb-edit var setboard var edit var "
                         "cb-edit"},
        CurrentValueCase{{"setoption name Edit value e"},
                         "option name Edit type combo default edit var setboard var edit var "
                         "cb-edit"},
        CurrentValueCase{{"setoption name Priority value Low"},
                         "option name Priority type combo default Low var Normal var BelowNormal "
                         "var Low"},
        CurrentValueCase{{"setoption name Priority value BelowNormal"},
                         "option name Priority type combo default BelowNormal var Normal var "
                         "BelowNormal var Low"},
        CurrentValueCase{{"setoption name LevelExtend value Failsafe"},
                         "option name LevelExtend type combo default Failsafe var Progressive var "
                         "Strict var Failsafe"},
        CurrentValueCase{{"setoption name Protocol value 1"},
                         "option name Protocol type spin default 1 min 1 max 2"},
        CurrentValueCase{{"setoption name Logfile value true"},
                         "option name Logfile type check default true"},
        CurrentValueCase{{"setoption name MateScore value 100000+moves"},
                         "option name MateScore type string default 100000+moves"},
        CurrentValueCase{
            {"setoption name MateScore value 9999-plies", "setoption name MateScore value <empty>"},
            "option name MateScore type string default <empty>"}));

// Only the exact numbers -15 and -1 have names of their own. Others fall back to Normal, on both
// sides: 2 and also -2, though it lies between the two.
TEST_F(AnnouncementTest, PriorityShowsTheSavedThreadPriority) {
  const std::pair<std::int32_t, const char*> cases[] = {
      {-15, "Low"}, {-1, "BelowNormal"}, {0, "Normal"}, {2, "Normal"}, {-2, "Normal"}};
  for (const auto& [priority, shown] : cases) {
    config.settings.Priority = priority;
    EXPECT_EQ(Announce()[16], std::string("option name Priority type combo default ") + shown +
                                  " var Normal var BelowNormal var Low")
        << priority;
  }
}

TEST_F(AnnouncementTest, DefinitionValuesAreShown) {
  // The file has no [EXTRAS], so the indexes below are those of DefaultLines.
  Read("[OPTIONS]\nPonder = false\nUseUndo = false\nInitTime = 7\n");
  Lines lines = Announce();
  EXPECT_EQ(lines[8], "option name Ponder type check default false");
  EXPECT_EQ(lines[12], "option name UseUndo type check default false");
  EXPECT_EQ(lines[5], "option name InitTime type spin default 7 min 0 max 30");
}

TEST_F(AnnouncementTest, OnlyTheTextBeforeValuesAndChoicesIsLimited) {
  const std::string longWord(300, 'p');
  config.HandleSetOption("setoption name Program value " + longWord + " -x");
  // Kept under its own limit of 255 characters, but too long for one line of 255.
  const std::string initString = std::string(240, 'i') + "\\nst 10";
  // The value has 247 characters, within its own limit, but the 43 characters before it bring the
  // line to 290.
  config.HandleSetOption("setoption name InitString value " + initString);
  std::string choices;
  Lines expectedChoices;
  // Each choice adds at least 25 characters with its " var ", so the 20 of them take 510 and the
  // Styles line is far over 255. The text starts with a bar because it is appended right after the
  // default.
  for (int i = 0; i < 20; ++i) {
    std::string choice = "personality-number-" + std::to_string(i);
    choices += "|" + choice;
    expectedChoices.push_back(choice);
  }
  const std::string longName(300, 'N');
  // Defines eight options, one for each way a line can grow too long: by its name, default,
  // choices or range. They take indexes 0 to 7 in this order, and the built-in options start at 8.
  Read("[EXTRAS]\n" + longName + " = x|button\n" + "Pick = p|combo|" + std::string(200, 'd') +
       "|a|" + std::string(30, 'b') + "|c\n" + "Styles = s|combo|personality-number-0" + choices +
       "\n" + "Wide = w|combo|" + std::string(300, 'D') + "|a|b\n" + "Path = path %s|string|" +
       longWord + "\n" + longName + "S = s|string|value\n" + "Depth = d|spin|1|" + longWord +
       "|9\n" + longName + "C = c|combo|a|a|b\n");
  Lines lines = Announce();
  // Stops the test on a wrong count, since the indexes below would otherwise reach past the end or
  // hit other options.
  ASSERT_EQ(lines.size(), 8 + DefaultLines.size());
  // "option name " takes 12 characters, so 243 of the 300 N's remain and the type is lost. The
  // long-named string and combo below are cut to this same text.
  EXPECT_EQ(lines[0], ("option name " + longName).substr(0, 255));
  // Up to the end of the default the line has 236 characters and fits; the choices then carry it
  // to 283 and are still written whole.
  EXPECT_EQ(lines[1], "option name Pick type combo default " + std::string(200, 'd') +
                          " var a var " + std::string(30, 'b') + " var c");
  std::string styles = "option name Styles type combo default personality-number-0";
  for (const std::string& choice : expectedChoices) styles += " var " + choice;
  EXPECT_EQ(lines[2], styles);
  // A default too long for the limit is cut, and the choices follow all the same.
  EXPECT_EQ(lines[3],
            ("option name Wide type combo default " + std::string(300, 'D')).substr(0, 255) +
                " var a var b");
  // A string's default is written whole however long it is, unlike a combo's default above.
  EXPECT_EQ(lines[4], "option name Path type string default " + longWord);
  // A name too long for the limit leaves no room for the value: the line is cut.
  EXPECT_EQ(lines[5], ("option name " + longName + "S type string default ").substr(0, 255));
  // A spin gets no such exception: its range counts towards the limit, so the minimum is cut after
  // 213 characters and the maximum is not reached.
  EXPECT_EQ(lines[6], ("option name Depth type spin default 1 min " + longWord).substr(0, 255));
  // Nor for the choices of a combo: after a cut name they would read as part of it.
  EXPECT_EQ(lines[7], ("option name " + longName + "C type combo default ").substr(0, 255));
  EXPECT_EQ(lines[8], "option name Program type string default " + longWord + " -x");
  EXPECT_EQ(lines[9], "option name InitString type string default " + initString);
}

TEST_F(AnnouncementTest, AnnouncedProgramSetBackKeepsIt) {
  // What a GUI does with every default: send it back with setoption.
  const std::string program = "/opt/engines/" + std::string(250, 'e') + "/engine --flag";
  config.HandleSetOption("setoption name Program value " + program);
  const std::string head = "option name Program type string default ";
  Lines lines = Announce();
  // The substr below takes everything after this head, so the line has to start with it exactly.
  ASSERT_EQ(lines[0].rfind(head, 0), 0u);
  config.HandleSetOption("setoption name Program value " + lines[0].substr(head.size()));
  EXPECT_EQ(config.settings.Program, program);
}

// The same number of lines the second time shows that nothing from the first announcement is
// repeated, and the changed Computer value shows that the lines are built anew from the current
// settings.
TEST_F(AnnouncementTest, SecondUciAnnouncesAgain) {
  EXPECT_EQ(Announce(), DefaultLines);
  config.HandleSetOption("setoption name Computer value true");
  Lines again = Announce();
  ASSERT_EQ(again.size(), DefaultLines.size());
  EXPECT_EQ(again[18], "option name Computer type check default true");
}

}  // namespace
