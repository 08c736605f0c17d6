/*
 * Feeds small engine definition texts to the configuration reader and checks the engine data,
 * settings, declared options, visible names and queued engine commands that result. Most tests go
 * through Read, which writes the text into a scratch directory and has the configuration read it
 * back; the declaration cases call DeclareOption directly. Declared options are compared as text
 * made by Describe, so one list comparison covers name, command, type, default and limits at once.
 * Mistakes in a definition are collected while reading and reach the GUI as "info string" lines
 * after GuiListens is called.
 */
#include "config/engine_definition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/settings.h"
#include "config_test_support.h"

namespace {

using namespace std::string_literals;
using config::EngineOption;
using config::OptionType;

// Each test gets its own configuration and scratch directory, so files and declared options do not
// carry over from one case to the next.
class EngineDefinitionTest : public config_test::ConfigTest {
 protected:
  // The fixed name "test.eng" is part of the contract: the expected notices further down begin
  // with it. A second call overwrites the file but keeps what the first one put into config.
  bool Read(const std::string& content) {
    scratch.Write("test.eng", content);
    return config.ReadEngineDefinition("test.eng");
  }

  config_test::ScratchDirectory scratch;
};

// Puts all fields of an option into one line, for example "Threads {cores %i} spin [1] [1] [8]".
// Empty fields show as "[]", so a limit that should be unset cannot go unnoticed.
std::string Describe(const EngineOption& o) {
  // Indexed by the numeric value of OptionType, so the order here must match the enumerators. A
  // type added there without a name here would read past the end of the array.
  static const char* const types[] = {"spin", "button", "check", "combo", "string"};
  return o.name + " {" + o.command + "} " + types[static_cast<int>(o.type)] + " [" + o.defaultText +
         "] [" + o.minText + "] [" + o.maxText + "]";
}

// Keeps the order of declaration and any duplicates, so comparisons with this list also check
// both.
std::vector<std::string> DescribeOptions(const config::Configuration& config) {
  std::vector<std::string> out;
  for (const EngineOption& o : config.definition.options) out.push_back(Describe(o));
  return out;
}

// A complete file with both kinds of keys. "\\n" in the C++ text is a backslash and an n in the
// file; the reader turns the pair into a real line feed, as the check of InitString shows.
TEST_F(EngineDefinitionTest, ExampleFile) {
  ASSERT_TRUE(
      Read("; example engine definition\n"
           "[ENGINE]\n"
           "Name = Example Engine 1.0\n"
           "Author = Example Author\n"
           "Visible = Hash, Ponder, Logfile, Extras, Help\n"
           "\n"
           "[OPTIONS]\n"
           "Program = exengine.exe xboard\n"
           "InitString = easy\\nst 10\n"
           "HashCommand = memory %i\n"
           "Hash = 32\n"
           "Logfile = true\n"
           "\n"
           "[EXTRAS]\n"
           "Threads = cores %i|spin|1|1|8\n"
           "Thinking mode = %s|check|true|easy|hard\n"
           "Style = style %s|combo|Normal|Solid|Normal|Risky\n"
           "Book = <readfile> %s|combo|none|none|openings\n"
           "Clear Hash = new|button\n"
           "Personality = personality %s|string\n"));
  EXPECT_EQ(config.definition.name, "Example Engine 1.0");
  EXPECT_EQ(config.definition.author, "Example Author");
  EXPECT_EQ(config.settings.Program, "exengine.exe xboard");
  EXPECT_EQ(config.settings.InitString, "easy\nst 10");
  EXPECT_EQ(config.settings.HashCommand, "memory %i");
  EXPECT_EQ(config.settings.Hash, 32);
  // "Logfile = true" takes effect during the read itself: the log is already open when Read
  // returns.
  EXPECT_TRUE(io.log.IsOpen());
  // For a combo the first field after the type is the default and the others are the choices,
  // joined with "|" in minText while maxText stays empty. A string option without a default gets
  // "<empty>", and a button has neither default nor limits.
  EXPECT_EQ(DescribeOptions(config), (std::vector<std::string>{
                                   "Threads {cores %i} spin [1] [1] [8]",
                                   "Thinking mode {%s} check [true] [easy] [hard]",
                                   "Style {style %s} combo [Normal] [Solid|Normal|Risky] []",
                                   "Book {<readfile> %s} combo [none] [none|openings] []",
                                   "Clear Hash {new} button [] [] []",
                                   "Personality {personality %s} string [<empty>] [] []",
                               }));
  // Visible is split at commas and the blanks around a name are dropped. Lookups then compare the
  // whole name exactly, so "hash" and "Hash " stay hidden, and so does Threads, although [EXTRAS]
  // declares it.
  for (const char* name : {"Hash", "Ponder", "Logfile", "Extras", "Help"})
    EXPECT_TRUE(config.definition.IsOptionVisible(name)) << name;
  for (const char* name : {"Program", "Threads", "hash", "Hash "})
    EXPECT_FALSE(config.definition.IsOptionVisible(name)) << name;
}

// A failed read returns false and leaves the definition as it was. Without a Visible line nothing
// is restricted, so even an unknown name counts as visible.
TEST_F(EngineDefinitionTest, MissingFileChangesNothing) {
  EXPECT_FALSE(config.ReadEngineDefinition("no-such-file.eng"));
  EXPECT_FALSE(config.ReadEngineDefinition(""));
  EXPECT_EQ(config.definition.name, "");
  EXPECT_EQ(config.definition.author, "");
  EXPECT_TRUE(config.definition.IsOptionVisible("Anything"));
}

// One file per row; the row says what the reader made of it.
struct FileCase {
  const char* what;
  std::string content;
  std::string name;     // engineName afterwards
  std::string program;  // Settings.Program afterwards
  // In the form made by Describe, in order of declaration.
  std::vector<std::string> options;
};
void PrintTo(const FileCase& c, std::ostream* os) {
  *os << c.what;
}

class DefinitionFile : public EngineDefinitionTest,
                       public ::testing::WithParamInterface<FileCase> {};

// Reading succeeds for every row, even for an empty file or one with unusable lines: such lines
// are passed over and do not fail the file. No row may set a declared option, since the last check
// wants an empty command queue.
TEST_P(DefinitionFile, Reads) {
  ASSERT_TRUE(Read(GetParam().content));
  EXPECT_EQ(config.definition.name, GetParam().name);
  EXPECT_EQ(config.settings.Program, GetParam().program);
  EXPECT_EQ(DescribeOptions(config), GetParam().options);
  EXPECT_TRUE(config.pendingEngineCommands.empty());
}

// 1048576 bytes, far longer than a usual line, to show that long lines are neither cut nor split
// and that the lines after them are still read.
const std::string MegabyteValue(1 << 20, 'q');

// "<empty>" in the program column is the value Program has when no line sets it. A header must
// match in full, so "[ OPTIONS ]" is an ordinary line and [ENGINE] goes on, where Program has no
// effect. Carriage returns vanish before a line is interpreted: "Na\rme = A\rB" becomes "Name =
// AB". In the row of separators the default is "d", the empty fields are dropped and "c" is left
// as the only choice. A byte-order mark is skipped at the start of the file alone; in front of a
// later key it makes that key unknown.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefinitionFile,
    ::testing::Values(
        FileCase{"empty", "", "", "<empty>", {}},
        FileCase{"only comments", "; a\n\n   ; [ENGINE]\n;Name = x\n", "", "<empty>", {}},
        FileCase{
            "before any section", "Name = x\nProgram = y\n[ENGINE]\n", "", "<empty>", {}},
        FileCase{
            "headers ignore case", "[engine]\nname = A\n[Options]\nProgram = p\n", "A", "p", {}},
        FileCase{"spaced header is a key line",
                 "[ENGINE]\n[ OPTIONS ]\nName = A\nProgram = p\n",
                 "A",
                 "<empty>",
                 {}},
        FileCase{"unknown header continues the section",
                 "[OPTIONS]\n[GENERAL]\nProgram = p\n",
                 "",
                 "p",
                 {}},
        FileCase{"sections repeat",
                 "[ENGINE]\nName = A\n[OPTIONS]\n[ENGINE]\nNAME = B\n",
                 "B",
                 "<empty>",
                 {}},
        FileCase{"no comment at the end of a line",
                 "[OPTIONS]\nProgram = x.exe ; large\n",
                 "",
                 "x.exe ; large",
                 {}},
        FileCase{"further equals signs belong to the value",
                 "[OPTIONS]\nProgram = a=b = c\n",
                 "",
                 "a=b = c",
                 {}},
        FileCase{"runs of blanks become one",
                 "[OPTIONS]\nProgram = C:\\My  Engine\\x.exe\n",
                 "",
                 "C:\\My Engine\\x.exe",
                 {}},
        FileCase{"empty value has no effect", "[OPTIONS]\nProgram =\n", "", "<empty>", {}},
        FileCase{"options keys are case-sensitive",
                 "[OPTIONS]\nprogram = p\n",
                 "",
                 "<empty>",
                 {}},
        FileCase{"engine keys ignore case, others ignored",
                 "[ENGINE]\nNaMe = A\nProgram = p\nAuthor=\n",
                 "A",
                 "<empty>",
                 {}},
        FileCase{"line without equals", "[ENGINE]\nName A\n", "", "<empty>", {}},
        FileCase{"last line without line feed", "[ENGINE]\nName = last", "last", "<empty>", {}},
        FileCase{"carriage returns dropped anywhere",
                 "[ENG\rINE]\r\nNa\rme = A\rB\r\n",
                 "AB",
                 "<empty>",
                 {}},
        FileCase{"white space of all kinds trimmed",
                 "\t[EXTRAS] \v\n \f Go\t=\tgo|button \n",
                 "",
                 "<empty>",
                 {"Go {go} button [] [] []"}},
        FileCase{"zero bytes are ordinary bytes",
                 "[ENGINE]\nName = a\0b\n[OPTIONS]\nProgram = p\n"s,
                 "a\0b"s,
                 "p",
                 {}},
        FileCase{"megabyte line, then more lines",
                 "[OPTIONS]\nProgram = " + MegabyteValue + "\n[ENGINE]\nName = after\n",
                 "after",
                 MegabyteValue,
                 {}},
        FileCase{"megabyte of separators",
                 "[EXTRAS]\nBig = x|combo|d" + std::string(1 << 20, '|') + "c\n",
                 "",
                 "<empty>",
                 {"Big {x %s} combo [d] [c] []"}},
        // Editors save UTF-8 with a byte-order mark; it must not hide the first header.
        FileCase{"byte-order mark before the first section",
                 "\xEF\xBB\xBF[OPTIONS]\r\nProgram = p\r\n[ENGINE]\nName = A\n",
                 "A",
                 "p",
                 {}},
        FileCase{"byte-order mark before a comment",
                 "\xEF\xBB\xBF; note\n[ENGINE]\nName = A\n",
                 "A",
                 "<empty>",
                 {}},
        FileCase{"only a byte-order mark", "\xEF\xBB\xBF", "", "<empty>", {}},
        FileCase{"a byte-order mark later is an ordinary byte",
                 "[ENGINE]\n\xEF\xBB\xBFName = A\nName = \xEF\xBB\xBF B\n",
                 "\xEF\xBB\xBF B",
                 "<empty>",
                 {}},
        FileCase{"extras declared after options apply too late",
                 "[OPTIONS]\nGo = 1\n[EXTRAS]\nGo = go|button\n",
                 "",
                 "<empty>",
                 {"Go {go} button [] [] []"}}));

// What a definition file got wrong is logged and waits for the GUI to listen; each row is a file
// and the "info string" lines the GUI then gets.
struct NoticeCase {
  const char* what;
  std::string content;
  // Without the "info string " prefix and the line feed, in the order the GUI gets them.
  std::vector<std::string> told;
};
void PrintTo(const NoticeCase& c, std::ostream* os) {
  *os << c.what;
}

class DefinitionNotices : public EngineDefinitionTest,
                          public ::testing::WithParamInterface<NoticeCase> {};

// The channel is attached before the file is read, so a notice sent too early would show up in the
// first check.
TEST_P(DefinitionNotices, TellTheGuiOnceItListens) {
  config_test::CapturedChannel gui(scratch.Work() / "gui.txt");
  io.gui.SetOutput(gui.Handle());
  ASSERT_TRUE(Read(GetParam().content));
  EXPECT_EQ(gui.Text(), "");  // before "uci" or "isready" the GUI is sent nothing
  config.GuiListens();
  std::string expected;
  for (const std::string& line : GetParam().told) expected += "info string " + line + "\n";
  EXPECT_EQ(gui.Text(), expected);
  // The second call must add nothing, because the waiting notices are used up by the first.
  config.GuiListens();  // told once
  EXPECT_EQ(gui.Text(), expected);
}

// The part shared by the notices for unknown [OPTIONS] keys; some rows add a hint in parentheses
// after it.
const std::string Unknown = "it names no setting and no [EXTRAS] option declared before it";

// A known key with an empty value, such as "Program =", gives no notice. For an unknown [OPTIONS]
// key the hint comes from a search that ignores case: "hash" leads to Hash, "threads" to a
// declared option, and "name" to the other section. The notice for "Go" depends on a declaration
// further down, so its wording cannot be settled at the line itself. MateScore is reported without
// the file name. In the last row the literal is split because "\x01B" would be read as one
// hexadecimal escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefinitionNotices,
    ::testing::Values(
        NoticeCase{"known keys say nothing",
                   "[engine]\nNAME = A\nauthor = B\nVisible = Hash\n[OPTIONS]\nHash = 4\n"
                   "Visible = Hash\nProgram =\n[EXTRAS]\nGo = go|button\n[OPTIONS]\nGo = 1\n",
                   {}},
        NoticeCase{"a key in the wrong case names the right one",
                   "[OPTIONS]\nhash = 48\nvisible = Hash\n",
                   {"test.eng: [OPTIONS] key \"hash\" is ignored: " + Unknown +
                        " (keys of [OPTIONS] are case-sensitive: did you mean \"Hash\"?)",
                    "test.eng: [OPTIONS] key \"visible\" is ignored: " + Unknown +
                        " (keys of [OPTIONS] are case-sensitive: did you mean \"Visible\"?)"}},
        NoticeCase{"an engine option in the wrong case",
                   "[EXTRAS]\nThreads = cores|spin|1|1|8\n[OPTIONS]\nthreads = 2\n",
                   {"test.eng: [OPTIONS] key \"threads\" is ignored: " + Unknown +
                    " (keys of [OPTIONS] are case-sensitive: did you mean \"Threads\"?)"}},
        NoticeCase{"an unknown key", "[OPTIONS]\nTimeout = 5\n",
                   {"test.eng: [OPTIONS] key \"Timeout\" is ignored: " + Unknown}},
        NoticeCase{"an [ENGINE] key in [OPTIONS]", "[OPTIONS]\nname = X\n",
                   {"test.eng: [OPTIONS] key \"name\" is ignored: " + Unknown +
                    " (Name belongs in [ENGINE])"}},
        NoticeCase{"an option set before its declaration",
                   "[OPTIONS]\nGo = 1\n[EXTRAS]\nGo = go|button\n",
                   {"test.eng: [OPTIONS] key \"Go\" is ignored: the [EXTRAS] option of that "
                    "name is declared only after it (put [EXTRAS] first)"}},
        NoticeCase{"a setting in [ENGINE]", "[ENGINE]\nprogram = p\nVersion = 2\n",
                   {"test.eng: [ENGINE] key \"program\" is ignored: [ENGINE] knows only Name, "
                    "Author, Visible, Variants and CastlingForm (Program belongs in [OPTIONS])",
                    "test.eng: [ENGINE] key \"Version\" is ignored: [ENGINE] knows only Name, "
                    "Author, Visible, Variants and CastlingForm"}},
        NoticeCase{"an [EXTRAS] line that declares nothing", "[EXTRAS]\nDepth = sd | spin|1|0|9\n",
                   {"test.eng: [EXTRAS] line \"Depth = sd | spin|1|0|9\" declares no option: it is "
                    "not NAME = COMMAND|TYPE|DEFAULT|... with a type spin, check, button, combo or "
                    "string (a spin or check needs two more fields)"}},
        NoticeCase{"a malformed MateScore", "[OPTIONS]\nMateScore = 500+moves\n",
                   {"MateScore 500+moves refused: not BASE+moves, BASE+plies, BASE-moves or "
                    "BASE-plies with BASE above 1000; scores stay centipawns"}},
        NoticeCase{"control characters are shown as blanks", "[OPTIONS]\nA\x01" "B = 1\n",
                   {"test.eng: [OPTIONS] key \"A B\" is ignored: " + Unknown}}));

struct DeclarationCase {
  // Key and value go to DeclareOption as they stand, without the trimming that lines of a file
  // get.
  std::string key;
  std::string value;
  std::vector<std::string> options;  // empty: declares nothing
};
void PrintTo(const DeclarationCase& c, std::ostream* os) {
  *os << c.key << " = " << c.value;
}

class Declaration : public EngineDefinitionTest,
                    public ::testing::WithParamInterface<DeclarationCase> {};

// The return value and the list must agree: a refused declaration returns false and leaves no
// half-made option behind.
TEST_P(Declaration, DeclaresOrIgnores) {
  bool declared = config.definition.DeclareOption(GetParam().key, GetParam().value);
  EXPECT_EQ(declared, !GetParam().options.empty());
  EXPECT_EQ(DescribeOptions(config), GetParam().options);
}

// A spin command without %i gets " %i" added, and check, combo and string commands without %s get
// " %s". Only the type's own placeholder counts, so "sd %s" as a spin becomes "sd %s %i"; a
// button's command stays as it is. Empty fields are dropped: "c|combo|d|e||f|" has default d and
// choices e and f. Fields are not trimmed, so the type " spin" matches nothing. Surplus fields are
// ignored, and missing limits refuse a spin or check. A written "\0" ends the command there. A
// command of 255 characters is accepted, one of 256 is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, Declaration,
    ::testing::Values(
        DeclarationCase{"Threads", "cores|spin|1|1", {}},
        DeclarationCase{"Threads", "cores|spin|1|1|8|9", {"Threads {cores %i} spin [1] [1] [8]"}},
        DeclarationCase{"Depth", "sd %i now|spin|1|1|8", {"Depth {sd %i now} spin [1] [1] [8]"}},
        DeclarationCase{"Depth", "sd %s|spin|1|1|8", {"Depth {sd %s %i} spin [1] [1] [8]"}},
        DeclarationCase{"Mode", "|check|true|off|on", {}},
        DeclarationCase{"Mode", "m|check|true|off", {}},
        DeclarationCase{
            "Mode", "m %i|check|true|off|on", {"Mode {m %i %s} check [true] [off] [on]"}},
        DeclarationCase{"Depth", "cmd||spin|1|0|9", {"Depth {cmd %i} spin [1] [0] [9]"}},
        DeclarationCase{"Depth", "cmd | spin|1|0|9", {}},
        DeclarationCase{"Depth", "cmd|Spin|1|0|9", {}}, DeclarationCase{"Depth", "cmd", {}},
        DeclarationCase{"", "cmd|button", {}}, DeclarationCase{"Go", "", {}},
        DeclarationCase{"Go", "go %s|button|x|y", {"Go {go %s} button [] [] []"}},
        DeclarationCase{"Two", "a\\nb|button", {"Two {a\nb} button [] [] []"}},
        DeclarationCase{"Cut", "a\\0b|button", {"Cut {a} button [] [] []"}},
        DeclarationCase{"Combo", "c|combo", {"Combo {c %s} combo [] [] []"}},
        DeclarationCase{"Combo", "c|combo|d", {"Combo {c %s} combo [d] [] []"}},
        DeclarationCase{"Combo", "c|combo|d|e||f|", {"Combo {c %s} combo [d] [e|f] []"}},
        DeclarationCase{"Text", "t|string", {"Text {t %s} string [<empty>] [] []"}},
        DeclarationCase{"Text", "t|string|x|y", {"Text {t %s} string [x] [] []"}},
        DeclarationCase{"Read", "<readfile>|combo|a|a", {"Read {<readfile> %s} combo [a] [a] []"}},
        DeclarationCase{"Long",
                        std::string(255, 'a') + "|button",
                        {"Long {" + std::string(255, 'a') + "} button [] [] []"}},
        DeclarationCase{"Long", std::string(256, 'a') + "|button", {}}));

// A repeated name neither replaces nor refuses the earlier declaration; both stay in file order.
TEST_F(EngineDefinitionTest, SameNameTwiceKeepsBoth) {
  ASSERT_TRUE(Read("[EXTRAS]\nGo = a|button\nGo = b|button\n"));
  EXPECT_EQ(DescribeOptions(config),
            (std::vector<std::string>{"Go {a} button [] [] []", "Go {b} button [] [] []"}));
}

// The value goes through the option's command: "cores" was stored as "cores %i", so 4 gives "cores
// 4". It is queued, not sent, which is why the order of the two sections matters.
TEST_F(EngineDefinitionTest, OptionsLineSetsAnEarlierExtra) {
  ASSERT_TRUE(Read("[EXTRAS]\nThreads = cores|spin|1|1|8\n[OPTIONS]\nThreads = 4\n"));
  EXPECT_EQ(config.pendingEngineCommands, (std::vector<std::string>{"cores 4"}));
}

// The name ends at the first word "value", so the line reaches the button Go even though an option
// named "Go value x" exists. A button's command has no placeholder, so the value leaves no trace
// and "go" alone is queued.
TEST_F(EngineDefinitionTest, OptionsKeyWithValueWordIsCut) {
  ASSERT_TRUE(Read("[EXTRAS]\nGo = go|button\nGo value x = 1\n[OPTIONS]\nGo value x = 1\n"));
  // The built line is "setoption name Go value x value 1": option Go, value "x value 1".
  EXPECT_EQ(config.pendingEngineCommands, (std::vector<std::string>{"go"}));
}

// Names in the first list must be visible after reading the content, those in the second must not.
struct VisibleCase {
  std::string content;
  std::vector<std::string> visible;
  std::vector<std::string> hidden;
};
void PrintTo(const VisibleCase& c, std::ostream* os) {
  *os << c.content;
}

class Visibility : public EngineDefinitionTest,
                   public ::testing::WithParamInterface<VisibleCase> {};

TEST_P(Visibility, FollowsVisibleLines) {
  ASSERT_TRUE(Read(GetParam().content));
  for (const std::string& name : GetParam().visible)
    EXPECT_TRUE(config.definition.IsOptionVisible(name)) << name;
  for (const std::string& name : GetParam().hidden)
    EXPECT_FALSE(config.definition.IsOptionVisible(name)) << name;
}

// Without any Visible line everything is visible, even the empty name. Once there is one, only
// listed names are, so an empty list hides everything and stray commas do not add an empty name.
// Lines from both sections add up: Hash from [OPTIONS] and Help from [ENGINE] are both visible.
// The key ignores case in [ENGINE] alone; "visible" in [OPTIONS] is unknown and restricts nothing.
// Blanks and tabs around an entry are trimmed, while the blank inside "Clear Hash" belongs to the
// name.
INSTANTIATE_TEST_SUITE_P(
    Cases, Visibility,
    ::testing::Values(VisibleCase{"[ENGINE]\nName = x\n", {"Hash", "Extras", "Help", ""}, {}},
                      VisibleCase{"[ENGINE]\nVisible = Ponder, Hash\n",
                                  {"Ponder", "Hash"},
                                  {"Extras", "Help", "Ponder, Hash"}},
                      VisibleCase{"[ENGINE]\nVisible =\n", {}, {"Hash", "Extras", "Help", ""}},
                      VisibleCase{"[ENGINE]\nvisible = ,, ,\n", {}, {"Hash", ""}},
                      VisibleCase{"[OPTIONS]\nVisible = Hash\n[ENGINE]\nVISIBLE = Help\n",
                                  {"Hash", "Help"},
                                  {"Ponder"}},
                      VisibleCase{"[OPTIONS]\nvisible = Hash\n", {"Hash", "Ponder"}, {}},
                      VisibleCase{"[ENGINE]\nVisible = Clear Hash ,Hash\t,Hash\n",
                                  {"Clear Hash", "Hash"},
                                  {"Clear", "Hash\t"}}));

}  // namespace
