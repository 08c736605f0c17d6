/*
 * Feeds setoption lines to Configuration::HandleSetOption and checks the three places where a line
 * can have an effect: a field of config.settings, the queue config.pendingEngineCommands, or the
 * engine's input. Tables of parameterised cases cover the parsing rules. With engineRuns unset, a
 * filled engine option lands in the queue; RunningEngineTest sets the flag and captures what is
 * written at once. The config, io and the counters statusPollOffs and gameResets come from the
 * shared fixture, so the order of lines within one test matters. DeclareExampleOptions has to run
 * before any line that names an engine option.
 */
#include "config/settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "config/engine_definition.h"
#include "config_test_support.h"

namespace {

// Every setting as text, so one table can check any of them.
std::string SettingText(const config::Configuration& config, const std::string& name) {
  // The lambdas below capture this reference and run before the function returns, so none of them
  // outlives the record it reads.
  const config::SettingsRecord& s = config.settings;
  // Gives booleans as words, so a table row reads "true" rather than the "1" that std::to_string
  // would give.
  auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
  // The values are callables, so a lookup formats the one field asked for. Enumerations go through
  // int, which is why the tables expect numbers such as "2" for Edit.
  const std::map<std::string, std::function<std::string()>> fields = {
      {"Program", [&] { return s.Program; }},
      {"InitString", [&] { return s.InitString; }},
      {"Hash", [&] { return std::to_string(s.Hash); }},
      {"HashCommand", [&] { return s.HashCommand; }},
      {"HashOnCommandline", [&] { return flag(s.HashOnCommandline); }},
      {"InitTime", [&] { return std::to_string(s.InitTime); }},
      {"Delay", [&] { return std::to_string(s.Delay); }},
      {"Edit", [&] { return std::to_string(static_cast<int>(s.Edit)); }},
      {"Ponder", [&] { return flag(s.Ponder); }},
      {"OwnBook", [&] { return flag(s.OwnBook); }},
      {"ShowThinkingMove", [&] { return flag(s.ShowThinkingMove); }},
      {"Analyze", [&] { return flag(s.Analyze); }},
      {"UseUndo", [&] { return flag(s.UseUndo); }},
      {"WhiteScore", [&] { return flag(s.WhiteScore); }},
      {"AddHintMove", [&] { return flag(s.AddHintMove); }},
      {"RunIdle", [&] { return flag(s.RunIdle); }},
      {"Computer", [&] { return flag(s.Computer); }},
      {"LevelExtend", [&] { return std::to_string(static_cast<int>(s.LevelExtend)); }},
      {"TerminateHard", [&] { return flag(s.TerminateHard); }},
      {"Protocol", [&] { return std::to_string(s.Protocol); }},
      {"Priority", [&] { return std::to_string(s.Priority); }},
      {"MateScore", [&] { return config::MateScoreText(s.MateScore); }},
  };
  auto it = fields.find(name);
  // An unknown name yields a text that no table row expects, so a misspelt setting fails its
  // comparison instead of passing unnoticed or dereferencing end().
  return it == fields.end() ? "no such setting" : it->second();
}

using SettingsTest = config_test::ConfigTest;

// Many later cases expect a line to leave its setting alone and compare with these values.
// Changing a default therefore means revisiting those rows as well, such as the Hash cases that
// expect "2".
TEST_F(SettingsTest, Defaults) {
  // For Program, InitString and HashCommand, "<empty>" is the literal text held until something is
  // set. It differs from the empty string that the line "value <empty>" stores. For MateScore it
  // is the text MateScoreText gives when there is no rule.
  const std::vector<std::pair<std::string, std::string>> defaults = {{"Program", "<empty>"},
                                                                     {"InitString", "<empty>"},
                                                                     {"Hash", "2"},
                                                                     {"HashCommand", "<empty>"},
                                                                     {"HashOnCommandline", "false"},
                                                                     {"InitTime", "2"},
                                                                     {"Delay", "0"},
                                                                     {"Edit", "0"},
                                                                     {"Ponder", "true"},
                                                                     {"OwnBook", "false"},
                                                                     {"ShowThinkingMove", "false"},
                                                                     {"Analyze", "true"},
                                                                     {"UseUndo", "true"},
                                                                     {"WhiteScore", "false"},
                                                                     {"AddHintMove", "false"},
                                                                     {"RunIdle", "false"},
                                                                     {"Computer", "false"},
                                                                     {"LevelExtend", "0"},
                                                                     {"TerminateHard", "false"},
                                                                     {"Protocol", "2"},
                                                                     {"MateScore", "<empty>"}};
  // The name is streamed into the failure message because all rows share this one source line.
  for (const auto& [name, value] : defaults) EXPECT_EQ(SettingText(config, name), value) << name;
  EXPECT_TRUE(config.pendingEngineCommands.empty());
}

// One row of the settings table: the lines are handled in order, then a single setting is compared
// as text. Two lines are needed where the result depends on the earlier value.
struct SetOptionCase {
  // Must hold at least one line, since PrintTo calls back() on it.
  std::vector<std::string> lines;
  // A key of the map in SettingText, spelled exactly as there. It can differ from the name in the
  // line, as when "program" is sent to show that Program stays unchanged.
  std::string setting;
  std::string expected;
};
// GoogleTest finds this overload through the namespace of SetOptionCase and uses it to print the
// parameter. The last line is shown because it is the one whose effect the row is about.
void PrintTo(const SetOptionCase& c, std::ostream* os) {
  *os << c.lines.back();
}

// GoogleTest builds a new fixture object for each parameter, so rows don't build on each other and
// can be added or reordered freely.
class SetOptionReading : public SettingsTest,
                         public ::testing::WithParamInterface<SetOptionCase> {};

// The queue must stay empty too: these rows name the adapter's own settings or nothing known, and
// no engine option has been declared here.
TEST_P(SetOptionReading, StoresWhatTheRulesSay) {
  for (const std::string& line : GetParam().lines) config.HandleSetOption(line);
  EXPECT_EQ(SettingText(config, GetParam().setting), GetParam().expected);
  EXPECT_TRUE(config.pendingEngineCommands.empty());
}

// Longer than the 255 characters InitString keeps, so the row using it shows the cut: 300
// characters go in and 255 come out.
const std::string Long300(300, 'x');

// Rows that first set a non-default value tell "reset" from "untouched". After "edit" (1), "xyz"
// gives Edit 0 while "<empty>" leaves 1; from the default 0 both would look alike. A HashCommand
// without a placeholder gains one, so "memory" becomes "memory %i", but an emptied one stays
// empty. A doubled backslash in the source is one backslash in the line, so the two characters \n
// there become a real line break in InitString.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetOptionReading,
    ::testing::Values(
        // Word splitting: runs of white space, word 2 not looked at, tabs become blanks.
        SetOptionCase{{"setoption name Program value fairymax"}, "Program", "fairymax"},
        SetOptionCase{{"setoption  name \t Program   value  a  \t b   "}, "Program", "a b"},
        SetOptionCase{{"setoption anything Program value x"}, "Program", "x"},
        SetOptionCase{{"setoption name Program value <empty>"}, "Program", ""},
        SetOptionCase{{"setoption name Program value <empty> x"}, "Program", "<empty> x"},
        SetOptionCase{{"setoption name Program value"}, "Program", "<empty>"},
        SetOptionCase{{"setoption name Program"}, "Program", "<empty>"},
        SetOptionCase{{"setoption name"}, "Program", "<empty>"},
        SetOptionCase{{"setoption name program value x"}, "Program", "<empty>"},
        SetOptionCase{{"setoption name Program Files value x"}, "Program", "<empty>"},
        SetOptionCase{{"setoption name Program value a value b"}, "Program", "a value b"},
        // Text with escapes.
        SetOptionCase{
            {"setoption name InitString value st 10\\nsd 8"}, "InitString", "st 10\nsd 8"},
        SetOptionCase{
            {"setoption name InitString value " + Long300}, "InitString", std::string(255, 'x')},
        SetOptionCase{{"setoption name HashCommand value memory"}, "HashCommand", "memory %i"},
        SetOptionCase{
            {"setoption name HashCommand value cores %i now"}, "HashCommand", "cores %i now"},
        SetOptionCase{{"setoption name HashCommand value <empty>"}, "HashCommand", ""},
        SetOptionCase{{"setoption name HashCommand value a\\tb"}, "HashCommand", "a\tb %i"},
        // Numbers: leading integer, saturated, 0 without digits.
        SetOptionCase{{"setoption name Hash value 64"}, "Hash", "64"},
        SetOptionCase{{"setoption name Hash value 12abc"}, "Hash", "12"},
        SetOptionCase{{"setoption name Hash value abc"}, "Hash", "0"},
        SetOptionCase{{"setoption name Hash value <empty>"}, "Hash", "0"},
        SetOptionCase{{"setoption name Hash value -99999999999"}, "Hash", "-99999999999"},
        SetOptionCase{
            {"setoption name Hash value 99999999999999999999"}, "Hash", "9223372036854775807"},
        SetOptionCase{
            {"setoption name Hash value -99999999999999999999"}, "Hash", "-9223372036854775808"},
        SetOptionCase{{"setoption name hash value 64"}, "Hash", "2"},
        SetOptionCase{{"setoption name Hash"}, "Hash", "2"},
        SetOptionCase{{"setoption name InitTime value 0"}, "InitTime", "0"},
        SetOptionCase{{"setoption name Delay value -5"}, "Delay", "-5"},
        SetOptionCase{{"setoption name Protocol value 1"}, "Protocol", "1"},
        // Booleans: only a leading T or t is true; <empty> keeps the old value.
        SetOptionCase{{"setoption name Ponder value false"}, "Ponder", "false"},
        SetOptionCase{{"setoption name Ponder value 1"}, "Ponder", "false"},
        SetOptionCase{{"setoption name Ponder value yes"}, "Ponder", "false"},
        SetOptionCase{{"setoption name Ponder value false", "setoption name Ponder value tRUE"},
                      "Ponder",
                      "true"},
        SetOptionCase{{"setoption name Ponder value <empty>"}, "Ponder", "true"},
        SetOptionCase{{"setoption name Ponder value false", "setoption name Ponder value <empty>"},
                      "Ponder",
                      "false"},
        SetOptionCase{{"setoption name OwnBook value true"}, "OwnBook", "true"},
        SetOptionCase{{"setoption name ShowThinkingMove value True"}, "ShowThinkingMove", "true"},
        SetOptionCase{{"setoption name Analyze value off"}, "Analyze", "false"},
        SetOptionCase{{"setoption name UseUndo value f"}, "UseUndo", "false"},
        SetOptionCase{{"setoption name WhiteScore value t"}, "WhiteScore", "true"},
        SetOptionCase{{"setoption name AddHintMove value true"}, "AddHintMove", "true"},
        SetOptionCase{{"setoption name RunIdle value true"}, "RunIdle", "true"},
        SetOptionCase{{"setoption name Computer value true"}, "Computer", "true"},
        SetOptionCase{{"setoption name TerminateHard value true"}, "TerminateHard", "true"},
        SetOptionCase{{"setoption name HashOnCommandline value true"}, "HashOnCommandline", "true"},
        // Choices by their first character.
        SetOptionCase{{"setoption name Edit value cb-edit"}, "Edit", "2"},
        SetOptionCase{{"setoption name Edit value Cb"}, "Edit", "2"},
        SetOptionCase{{"setoption name Edit value edit"}, "Edit", "1"},
        SetOptionCase{{"setoption name Edit value 2"}, "Edit", "2"},
        SetOptionCase{
            {"setoption name Edit value edit", "setoption name Edit value setboard"}, "Edit", "0"},
        SetOptionCase{
            {"setoption name Edit value edit", "setoption name Edit value xyz"}, "Edit", "0"},
        SetOptionCase{
            {"setoption name Edit value edit", "setoption name Edit value <empty>"}, "Edit", "1"},
        SetOptionCase{{"setoption name Priority value BelowNormal"}, "Priority", "-1"},
        SetOptionCase{{"setoption name Priority value Low"}, "Priority", "-15"},
        SetOptionCase{{"setoption name Priority value low"}, "Priority", "-15"},
        SetOptionCase{{"setoption name Priority value 1"}, "Priority", "-1"},
        SetOptionCase{{"setoption name Priority value Low", "setoption name Priority value Normal"},
                      "Priority",
                      "0"},
        SetOptionCase{
            {"setoption name Priority value Low", "setoption name Priority value <empty>"},
            "Priority",
            "-15"},
        SetOptionCase{{"setoption name LevelExtend value Failsafe"}, "LevelExtend", "2"},
        SetOptionCase{{"setoption name LevelExtend value strict"}, "LevelExtend", "1"},
        SetOptionCase{{"setoption name LevelExtend value Strict",
                       "setoption name LevelExtend value Progressive"},
                      "LevelExtend",
                      "0"},
        // A mate-score convention, or no text for none; anything else leaves none either.
        SetOptionCase{{"setoption name MateScore value 100000+moves"}, "MateScore", "100000+moves"},
        SetOptionCase{
            {"setoption name MateScore value 9999-plies", "setoption name MateScore value <empty>"},
            "MateScore",
            "<empty>"},
        SetOptionCase{{"setoption name MateScore value 30000-plies",
                       "setoption name MateScore value 30000 - plies"},
                      "MateScore",
                      "<empty>"},
        SetOptionCase{
            {"setoption name MateScore value 30000-plies", "setoption name MateScore value mate"},
            "MateScore",
            "<empty>"}));

// A malformed rule leaves none (a wrong rule would show false mates), is logged, and the GUI is
// told: at once once it listens.
TEST_F(SettingsTest, MalformedMateScoreLeavesNoRuleAndIsTold) {
  // Declared before the channel so that it is destroyed after it: the directory has to outlive the
  // file captured inside it.
  config_test::ScratchDirectory scratch;
  config_test::CapturedChannel gui(scratch.Work() / "gui.txt");
  io.gui.SetOutput(gui.Handle());
  // Called before any rule is set, because the refusal is expected on the GUI channel straight
  // away rather than at some later point.
  config.GuiListens();
  // The log has to be open before the refusal happens, or the "** Adapter:" line looked for below
  // would have no file to go to.
  config.HandleSetOption("setoption name Logfile value true");
  // A valid rule goes in first, so the "<empty>" expected later proves that the malformed line
  // removed a rule and did not merely fail to add one.
  config.HandleSetOption("setoption name MateScore value 999999-plies");
  EXPECT_EQ(config::MateScoreText(config.settings.MateScore), "999999-plies");
  // The base is fine here; the unit is what gets refused, since "ply" is neither "moves" nor
  // "plies".
  config.HandleSetOption("setoption name MateScore value 999999+ply");
  // Switched off before the file is read back, so the log is already closed when ReadWholeFile
  // opens it.
  config.HandleSetOption("setoption name Logfile value false");
  EXPECT_EQ(config::MateScoreText(config.settings.MateScore), "<empty>");
  const std::string told =
      "MateScore 999999+ply refused: not BASE+moves, BASE+plies, BASE-moves or BASE-plies with "
      "BASE above 1000; scores stay centipawns";
  // Compared as a whole, so it also shows that neither GuiListens nor the accepted rule wrote
  // anything to the GUI.
  EXPECT_EQ(gui.Text(), "info string " + told + "\n");
  const std::string log = config_test::ReadWholeFile(scratch.Work() / "Kolvex.log");
  // Searched rather than compared, because the log may hold other lines around this one.
  EXPECT_NE(log.find("** Adapter: " + told), std::string::npos) << log;
  EXPECT_EQ(log.find("MateScore 999999-plies refused"), std::string::npos) << log;
}

// Both values are tried because the poll is turned off whenever the setting is given, including
// when it is set to false.
TEST_F(SettingsTest, ShowThinkingMoveStopsTheStatusPoll) {
  for (const char* value : {"true", "false"}) {
    // Reset in each round, so the expected 1 means exactly one stop per line and not a running
    // total.
    statusPollOffs = 0;
    config.HandleSetOption(std::string("setoption name ShowThinkingMove value ") + value);
    EXPECT_EQ(statusPollOffs, 1) << value;
  }
}

// Follows one log through its states: a repeated "true" leaves it open, "<empty>" keeps the
// current state, and only "false" closes it.
TEST_F(SettingsTest, LogfileOpensAndClosesTheLog) {
  // The log file is looked for in this directory, so it must exist before the first Logfile line
  // opens the log.
  config_test::ScratchDirectory scratch;
  config.HandleSetOption("setoption name Logfile value true");
  config.HandleSetOption("setoption name Logfile value true");
  EXPECT_TRUE(io.log.IsOpen());
  EXPECT_TRUE(std::filesystem::exists(scratch.Work() / "Kolvex.log"));
  config.HandleSetOption("setoption name Logfile value <empty>");
  EXPECT_TRUE(io.log.IsOpen());
  config.HandleSetOption("setoption name Logfile value false");
  EXPECT_FALSE(io.log.IsOpen());
}

// The engine options of the example definition, plus templates that hold extra conversions.
void DeclareExampleOptions(config::Configuration& config) {
  // Each value is a template, a kind and the kind's own fields, split by '|'. For a check the text
  // for false precedes the text for true, so "easy|hard" sends "hard" for true. For a combo the
  // default comes before the choices: "Normal|Solid|Normal|Risky" has Solid at index 0. Style
  // appears twice on purpose, and Hash and Help share names with the adapter's own.
  const std::vector<std::pair<std::string, std::string>> extras = {
      {"Threads", "cores %i|spin|1|1|8"},
      {"Thinking mode", "%s|check|true|easy|hard"},
      {"Style", "style %s|combo|Normal|Solid|Normal|Risky"},
      {"Clear Hash", "new|button"},
      {"Personality", "personality %s|string"},
      {"Numbers", "n|combo|1|7|1|2"},
      {"Evil", "%s%s%n %x %99999d 100%%|string"},
      {"Evil spin", "sd %i %i %s %d|spin|1|1|9"},
      {"Hash", "engine hash|spin|1|1|8"},
      {"Help", "engine help|button"},
      {"Say", "say %s|string"},
      {"Style", "second style %s|combo|A|A|B"},
  };
  // ASSERT_TRUE needs a function returning void and leaves only this helper. A caller carries on
  // after a failure here, with the remaining options undeclared.
  for (const auto& [key, value] : extras) ASSERT_TRUE(config.definition.DeclareOption(key, value));
}

// One row of the engine option table: a single line and the complete queue expected after it. An
// empty list means that the line must queue nothing.
struct EngineOptionCase {
  std::string line;
  std::vector<std::string> queued;
};
void PrintTo(const EngineOptionCase& c, std::ostream* os) {
  *os << c.line;
}

class EngineOptionSetting : public SettingsTest,
                            public ::testing::WithParamInterface<EngineOptionCase> {};

// engineRuns is not set here, so the filled command can be read from the queue.
// RunningEngineSetting covers the same options with an engine present.
TEST_P(EngineOptionSetting, QueuesTheFilledTemplate) {
  DeclareExampleOptions(config);
  config.HandleSetOption(GetParam().line);
  EXPECT_EQ(config.pendingEngineCommands, GetParam().queued);
}

// Numbers are passed on without regard to the declared range: Threads is declared 1 to 8, yet
// -99999999999 goes out as given. A combo value is tried as an index, so "1x" reads as 1 and gives
// Normal, while 3 is past the last choice and queues nothing; a word outside the list is sent as
// it is. In Evil the first %s takes the value and "%%" becomes "%". Say is cut at 255 characters:
// 4 for "say " and 251 of the 300 letters.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineOptionSetting,
    ::testing::Values(
        EngineOptionCase{"setoption name Threads value 4", {"cores 4"}},
        EngineOptionCase{"setoption name Threads value -99999999999", {"cores -99999999999"}},
        EngineOptionCase{"setoption name Threads value 99999999999999999999",
                         {"cores 9223372036854775807"}},
        EngineOptionCase{"setoption name Threads value x", {"cores 0"}},
        EngineOptionCase{"setoption name Threads", {}},
        EngineOptionCase{"setoption name Thinking mode value true", {"hard"}},
        EngineOptionCase{"setoption name Thinking mode value 1", {"hard"}},
        EngineOptionCase{"setoption name Thinking mode value T", {"hard"}},
        EngineOptionCase{"setoption name Thinking mode value false", {"easy"}},
        EngineOptionCase{"setoption name Thinking mode value yes", {"easy"}},
        EngineOptionCase{"setoption name Thinking mode value <empty>", {}},
        EngineOptionCase{"setoption name Thinking   mode value true", {"hard"}},
        EngineOptionCase{"setoption name thinking mode value true", {}},
        // The first record of a name wins; an index counts from zero.
        EngineOptionCase{"setoption name Style value Risky", {"style Risky"}},
        EngineOptionCase{"setoption name Style value 2", {"style Risky"}},
        EngineOptionCase{"setoption name Style value 0", {"style Solid"}},
        EngineOptionCase{"setoption name Style value 1x", {"style Normal"}},
        EngineOptionCase{"setoption name Style value 3", {}},
        EngineOptionCase{"setoption name Style value 99999999999999999999", {}},
        EngineOptionCase{"setoption name Style value Aggressive", {"style Aggressive"}},
        EngineOptionCase{"setoption name Style value <empty>", {}},
        // A digit that is itself a choice is the choice, not an index.
        EngineOptionCase{"setoption name Numbers value 1", {"n 1"}},
        EngineOptionCase{"setoption name Numbers value 0", {"n 7"}},
        EngineOptionCase{"setoption name Numbers value 2", {"n 2"}},
        EngineOptionCase{"setoption name Clear Hash", {"new"}},
        EngineOptionCase{"setoption name Clear Hash value whatever", {"new"}},
        EngineOptionCase{"setoption name Personality value Bob  the\tGreat",
                         {"personality Bob the Great"}},
        EngineOptionCase{"setoption name Personality value <empty>", {"personality "}},
        EngineOptionCase{"setoption name Personality", {"personality "}},
        // Conversions other than the one placeholder are copied as they stand.
        EngineOptionCase{"setoption name Evil value v", {"v%s%n %x %99999d 100%"}},
        EngineOptionCase{"setoption name Evil spin value 5", {"sd 5 %i %s %d"}},
        EngineOptionCase{"setoption name Say value " + std::string(300, 'y'),
                         {"say " + std::string(251, 'y')}},
        // The adapter's own names come first; "Help" without a value is never an option.
        EngineOptionCase{"setoption name Hash value 5", {}},
        EngineOptionCase{"setoption name Help value x", {"engine help"}},
        EngineOptionCase{"setoption name Help", {}},
        EngineOptionCase{"setoption name Unknown value 1", {}}));

// Completes the Hash row of the table above, which shows that nothing is queued, by showing where
// the 5 went instead.
TEST_F(SettingsTest, OwnNameBeatsEngineOption) {
  DeclareExampleOptions(config);
  config.HandleSetOption("setoption name Hash value 5");
  EXPECT_EQ(config.settings.Hash, 5);
}

// Equal commands are not merged: the second "cores 2" stays in its place after "new", so the
// engine would see the same sequence as the lines gave.
TEST_F(SettingsTest, QueueKeepsOrderAcrossOptions) {
  DeclareExampleOptions(config);
  config.HandleSetOption("setoption name Threads value 2");
  config.HandleSetOption("setoption name Clear Hash");
  config.HandleSetOption("setoption name Threads value 2");
  EXPECT_EQ(config.pendingEngineCommands, (std::vector<std::string>{"cores 2", "new", "cores 2"}));
}

// With an engine running, what reaches its input; the input is a file standing in for the pipe.
class RunningEngineTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    // Set after the base SetUp and before any line is handled, since this flag decides whether a
    // command is written or queued.
    engineRuns = true;
    engineInput = std::make_unique<config_test::CapturedChannel>(scratch.Work() / "engine-in");
    io.engine.SetDirectOutput(engineInput->Handle());
  }
  void TearDown() override {
    // The handle is taken away from io.engine before its owner is released, so the channel is not
    // left pointing at a closed file.
    io.engine.SetDirectOutput(platform::NoHandle);
    engineInput.reset();
    SettingsTest::TearDown();
  }
  // Declared before engineInput because members are destroyed in reverse order, and the captured
  // file lives in this directory.
  config_test::ScratchDirectory scratch;
  // A pointer because the channel is created in SetUp and has to be released in TearDown, before
  // the base class is torn down.
  std::unique_ptr<config_test::CapturedChannel> engineInput;
};

// One row for a running engine: the lines, everything the engine's input must have received, and
// how many game resets they caused.
struct RunningCase {
  std::vector<std::string> lines;
  // The entire text, each command ending in a line break; an empty string means that nothing may
  // be sent.
  std::string sent;
  int resets;
};
void PrintTo(const RunningCase& c, std::ostream* os) {
  *os << c.lines.back();
}

class RunningEngineSetting : public RunningEngineTest,
                             public ::testing::WithParamInterface<RunningCase> {};

// The queue is checked as well, because a command that was both sent and queued would reach the
// engine twice.
TEST_P(RunningEngineSetting, SendsAtOnce) {
  DeclareExampleOptions(config);
  for (const std::string& line : GetParam().lines) config.HandleSetOption(line);
  EXPECT_EQ(engineInput->Text(), GetParam().sent);
  EXPECT_EQ(gameResets, GetParam().resets);
  EXPECT_TRUE(config.pendingEngineCommands.empty());
}

// A Hash line sends only when the number changes and a template has been set: 64 twice gives one
// "memory 64", and 2 gives nothing because it is the default. HashOnCommandline suppresses the
// command altogether. The filled hash command is cut to 79 characters before its line break: "m
// -99999999999" is 14, "%s%n %x" brings it to 21, and 58 of the 100 z remain. Threads and Clear
// Hash each reset the game once, hence 2, while the adapter's own settings reset nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunningEngineSetting,
    ::testing::Values(
        RunningCase{{"setoption name HashCommand value memory %i", "setoption name Hash value 64",
                     "setoption name Hash value 64"},
                    "memory 64\n",
                    0},
        RunningCase{
            {"setoption name HashCommand value memory", "setoption name Hash value 2"}, "", 0},
        RunningCase{{"setoption name HashCommand value memory",
                     "setoption name HashOnCommandline value true", "setoption name Hash value 64"},
                    "",
                    0},
        RunningCase{{"setoption name Hash value 64"}, "", 0},
        RunningCase{
            {"setoption name HashCommand value <empty>", "setoption name Hash value 64"}, "", 0},
        RunningCase{{"setoption name HashCommand value m %i%s%n %x" + std::string(100, 'z'),
                     "setoption name Hash value -99999999999"},
                    ("m -99999999999%s%n %x" + std::string(100, 'z')).substr(0, 79) + "\n",
                    0},
        RunningCase{{"setoption name Ponder value false", "setoption name Ponder value true",
                     "setoption name Ponder value true", "setoption name Ponder value <empty>"},
                    "hard\neasy\nhard\nhard\n",
                    0},
        RunningCase{{"setoption name Computer value true", "setoption name Computer value true",
                     "setoption name Computer value false"},
                    "computer\ncomputer\n",
                    0},
        RunningCase{
            {"setoption name Threads value 3", "setoption name Clear Hash"}, "cores 3\nnew\n", 2},
        RunningCase{{"setoption name Program value x", "setoption name Edit value edit"}, "", 0}));

// An input is attached although engineRuns is not set, so the empty text shows that the flag holds
// the commands back, not the lack of a handle.
TEST_F(SettingsTest, NothingIsSentOrQueuedWithoutAnEngine) {
  config_test::ScratchDirectory scratch;
  config_test::CapturedChannel engineInput(scratch.Work() / "engine-in");
  io.engine.SetDirectOutput(engineInput.Handle());
  for (const char* line :
       {"setoption name HashCommand value memory %i", "setoption name Hash value 64",
        "setoption name Ponder value false", "setoption name Computer value true"})
    config.HandleSetOption(line);
  // Must come before the local engineInput goes out of scope, because io belongs to the fixture
  // and outlives this body.
  io.engine.SetDirectOutput(platform::NoHandle);
  EXPECT_EQ(engineInput.Text(), "");
  EXPECT_TRUE(config.pendingEngineCommands.empty());
  // The settings still have to be stored, since SendHashCommand and SendPonderMode build their
  // commands from them once an engine runs.
  EXPECT_EQ(config.settings.Hash, 64);
  EXPECT_FALSE(config.settings.Ponder);
  EXPECT_TRUE(config.settings.Computer);
}

// The lines are handled before engineRuns is set, so they only store values. The two Send calls
// then turn those into commands: 8 fills the template to "memory 8", and Ponder false goes out as
// "hard" followed by "easy".
TEST_F(SettingsTest, StartUpCommandsWaitForTheEngine) {
  config.HandleSetOption("setoption name HashCommand value memory %i");
  config.HandleSetOption("setoption name Hash value 8");
  config.HandleSetOption("setoption name Ponder value false");

  config_test::ScratchDirectory scratch;
  config_test::CapturedChannel engineInput(scratch.Work() / "engine-in");
  io.engine.SetDirectOutput(engineInput.Handle());
  // Raised only after the options are in; set earlier, the Hash and Ponder lines would have
  // written their commands themselves and the text would hold them twice.
  engineRuns = true;
  config.SendHashCommand();
  config.SendPonderMode();
  io.engine.SetDirectOutput(platform::NoHandle);
  EXPECT_EQ(engineInput.Text(), "memory 8\nhard\neasy\n");
}

// Uses 600000 characters in 200000 words, once as a value and once as an option name, so that
// neither side of the word splitting relies on a fixed size.
TEST_F(SettingsTest, HugeLineIsHandled) {
  std::string words;
  for (int i = 0; i < 200000; ++i) words += "ab ";
  config.HandleSetOption("setoption name Program value " + words);
  // One less than the input because the blank after the last word is dropped: 600000 becomes
  // 599999.
  EXPECT_EQ(config.settings.Program.size(), words.size() - 1);
  // The text in words ends in a blank, so "value" still stands as a word of its own. The huge name
  // matches no option and queues nothing.
  config.HandleSetOption("setoption name " + words + "value 1");
  EXPECT_TRUE(config.pendingEngineCommands.empty());
}

TEST_F(SettingsTest, BinaryBytesStayInTheValue) {
  const char line[] = "setoption name Program value a\0b\x01\xff";
  // The length is passed explicitly because a string built from the pointer alone would end at the
  // zero byte; the 1 subtracted is the literal's own terminator.
  config.HandleSetOption(std::string(line, sizeof line - 1));
  // The 5 counts a, the zero byte, b, 0x01 and 0xff. Without it the expected string would be just
  // "a".
  EXPECT_EQ(config.settings.Program, std::string("a\0b\x01\xff", 5));
}

}  // namespace
