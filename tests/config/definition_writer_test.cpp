/*
 * Checks that engine options can be written as text and read back without loss. Table tests cover
 * which values survive an options line and which reason is given for an option that cannot be
 * written. The last test closes the circle: it writes an [EXTRAS] line, reads it through the
 * configuration and compares each field.
 */
#include "config/definition_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "config/settings.h"
#include "config_test_support.h"

namespace {

using config::EngineOption;
using config::OptionType;

// Default 5 and range 0 to 9 are valid, so a refusal can come only from the name or the command.
EngineOption Spin(std::string name, std::string command = "") {
  EngineOption option{std::move(name), std::move(command), "5", "0", "9", OptionType::Spin};
  // Built from option.name because the parameter name has already been moved from.
  if (option.command.empty()) option.command = "option " + option.name + "=%i";
  return option;
}

// The choices, separated by "|", go into the field where a spin keeps its minimum. The default
// comes before them in the struct, the reverse of the parameters here.
EngineOption Combo(std::string choices, std::string defaultChoice) {
  return EngineOption{"Style", "option Style=%s", std::move(defaultChoice), std::move(choices),
                      "",      OptionType::Combo};
}

// Single blanks and quotes survive. Double, leading or trailing blanks, tabs and an empty value do
// not, nor does <empty> when it is the whole value.
TEST(DefinitionWriterTest, OptionsLineValuesThatReadBackUnchanged) {
  const struct {
    const char* value;
    bool readsBack;
  } cases[] = {
      {"/usr/games/hoichess -x", true},
      {"'/my engines/x' '\" \"'", true},
      {"a  b", false},
      {" a", false},
      {"a ", false},
      {"a\tb", false},
      {"", false},
      {"<empty>", false},
      {"<empty> x", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(config::ReadsBackFromOptionsLine(c.value), c.readsBack) << c.value;
}

TEST(DefinitionWriterTest, SaysWhyAnOptionCannotBeWritten) {
  EngineOption noChoices = Combo("", "a");
  EngineOption noDefault = Spin("Depth");
  noDefault.defaultText.clear();
  // Both length cases pass 255 in different ways. The long name gives 7 + 250 + 3 = 260
  // characters. The path command has only 12 + 125 + 2 = 139, but 264 with each backslash counted
  // twice.
  const struct {
    EngineOption option;
    const char* why;  // "" when it can be written
  } cases[] = {
      {Spin("Resign Threshold"), ""},
      {Spin("Use 50%"), ""},
      {Combo("Solid|Normal|Risky", "Normal"), ""},
      {Spin(""), "it has no name"},
      {Spin("a=b"), "its name holds \"=\""},
      {Spin("a|b"), "its name holds \"|\""},
      {Spin(";x"), "its name starts with \";\""},
      {Spin("two  blanks"), "its name has blanks the GUI would not send back"},
      {Spin(" lead"), "its name has blanks the GUI would not send back"},
      {Spin("Max value"), "its name holds the word \"value\""},
      {Spin("Piece type"), "its name holds the word \"type\""},
      {Spin("name"), "its name holds the word \"name\""},
      {Spin("Hash"), "its name is one of the adapter's own options"},
      {Spin("MateScore"), "its name is one of the adapter's own options"},
      {Spin("Help"), "its name is one of the adapter's own options"},
      {Spin("TerminateHard"), "its name is one of the adapter's own options"},
      {Combo("a|b c|d", "b c"), ""},
      {Combo("a|x var y", "a"), "its choice \"x var y\" holds the word \"var\""},
      {Combo("a|b", "a|b"), "\"a|b\" holds \"|\""},
      {noChoices, "it has no choices"},
      {noDefault, "it lacks a value"},
      {Spin(std::string(250, 'n')), "its command would pass 255 characters"},
      {Spin("Path", "option Path=" + std::string(125, '\\') + "%i"),
       "its command would pass 255 characters"},
  };
  for (const auto& c : cases) EXPECT_EQ(config::WhyNotWritable(c.option), c.why) << c.option.name;
}

class DefinitionWriterReadBack : public config_test::ConfigTest {
 protected:
  config_test::ScratchDirectory scratch;
};

// Each line declares, when read, exactly the option it was written from.
TEST_F(DefinitionWriterReadBack, ExtrasLinesDeclareTheOptionTheyWereWrittenFrom) {
  // The Dir command ends in a backslash and the letter n, two characters that must not come back
  // as a line break.
  const EngineOption options[] = {
      {"Resign", "option Resign=%s", "false", "0", "1", OptionType::Check},
      {"verbose", "option verbose=%i", "0", "-2147483648", "2147483647", OptionType::Spin},
      {"Clear Hash", "option Clear Hash", "", "", "", OptionType::Button},
      {"Style", "option Style=%s", "Normal", "Solid|Normal|Risky", "", OptionType::Combo},
      {"Ini File", "option Ini File=%s", "/usr/share/fmax.ini", "", "", OptionType::String},
      {"Note", "option Note=%s", "<empty>", "", "", OptionType::String},
      {"Dir", "option Dir=C:\\Engines\\%s\\n", "a b=c", "", "", OptionType::String},
      {"Use 50%", "option Use 50%%=%i", "1", "0", "9", OptionType::Spin},
  };
  for (const EngineOption& option : options) {
    ASSERT_EQ(config::WhyNotWritable(option), "") << option.name;
    const std::string line = config::ExtrasLine(option);
    // Cleared on each round, so that the single option expected below can come only from this
    // line.
    config.definition = {};
    scratch.Write("written.eng", "[EXTRAS]\n" + line + "\n");
    ASSERT_TRUE(config.ReadEngineDefinition("written.eng"));
    // Fatal on purpose: options[0] is read next and needs an element.
    ASSERT_EQ(config.definition.options.size(), 1u) << line;
    const EngineOption& read = config.definition.options[0];
    EXPECT_EQ(read.name, option.name) << line;
    EXPECT_EQ(read.command, option.command) << line;
    EXPECT_EQ(read.type, option.type) << line;
    EXPECT_EQ(read.defaultText, option.defaultText) << line;
    EXPECT_EQ(read.minText, option.minText) << line;
    EXPECT_EQ(read.maxText, option.maxText) << line;
  }
}

}  // namespace
