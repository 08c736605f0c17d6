/*
 * Checks how an engine's feature lines become data: ReadFeatures splits a line into names and
 * values, ReadOptionFeature parses the text of one option, and ApplyFeature stores a feature in
 * Capabilities. The first two run over tables of input and expected text, with Shown and Read
 * flattening each result to one string so that a row states the whole outcome. The variants test
 * looks at the stored state directly.
 */
#include "xboard/features.h"
#include "xboard/variants.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The brackets keep empty values and the split between features visible, as in [option|][myname|].
std::string Shown(const std::vector<xboard::Feature>& features) {
  std::string text;
  for (const xboard::Feature& feature : features)
    text += "[" + feature.name + "|" + feature.value + "]";
  return text;
}

// The first = ends the name, so a=b=c gives a and b=c. Inside quotes, blanks and = belong to the
// value; what follows the closing quote up to the next blank, like =z, is dropped.
TEST(FeatureReaderTest, ReadsNamesAndValuesQuotedOrNot) {
  const struct {
    const char* line;
    const char* features;
  } cases[] = {
      {"feature setboard=1 usermove=1 done=1", "[setboard|1][usermove|1][done|1]"},
      {"feature myname=\"Fairy-Max 5.0b\" memory=1", "[myname|Fairy-Max 5.0b][memory|1]"},
      {"feature option=\"Resign Threshold -spin 800 200 1200\" done=1",
       "[option|Resign Threshold -spin 800 200 1200][done|1]"},
      {"feature  \t ping=1   sigint=0 ", "[ping|1][sigint|0]"},
      {"feature option=\"A -string x=y\"=z done=1", "[option|A -string x=y][done|1]"},
      {"feature option=\"\" myname=", "[option|][myname|]"},
      // A quote that never closes runs to the end of the line.
      {"feature myname=\"Alpha 1.0 done=1", "[myname|Alpha 1.0 done=1]"},
      // Words without "=" or without a name are not features.
      {"feature stray =1 done=1", "[done|1]"},
      {"feature a=b=c", "[a|b=c]"},
      {"feature", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Shown(xboard::ReadFeatures(c.line)), c.features) << c.line;
}

std::string TypeName(xboard::OptionType type) {
  switch (type) {
    case xboard::OptionType::Spin:
      return "spin";
    case xboard::OptionType::Check:
      return "check";
    case xboard::OptionType::Button:
      return "button";
    case xboard::OptionType::Combo:
      return "combo";
    case xboard::OptionType::String:
      return "string";
  }
  // Reached only by a value that matches none of the enumerators above.
  return "";
}

// The option as "NAME|COMMAND|TYPE|DEFAULT|MIN|MAX", or "refused: WHY".
std::string Read(const char* text) {
  xboard::OptionFeature read = xboard::ReadOptionFeature(text);
  if (!read.read) return "refused: " + read.why;
  const xboard::EngineOption& o = read.option;
  // A combo's choices follow its default, joined by bars: Solid /// *Normal /// Risky ends in
  // Normal|Solid|Normal|Risky|.
  return o.name + "|" + o.command + "|" + TypeName(o.type) + "|" + o.defaultText + "|" + o.minText +
         "|" + o.maxText;
}

// Several types fold into one: save and reset read as buttons, slider as a spin, file and path as
// strings. Defaults are normalised: check 1 becomes true, +3 becomes 3, a missing string becomes
// <empty>, and a combo without a * takes its first choice.
TEST(FeatureReaderTest, ReadsEveryOptionTypeOfTheProtocol) {
  const struct {
    const char* text;
    // The second part is the command, with %i or %s where the value goes; a button has neither.
    const char* option;
  } cases[] = {
      {"Clear Hash -button", "Clear Hash|option Clear Hash|button|||"},
      {"Save -save", "Save|option Save|button|||"},
      {"Reset all -reset", "Reset all|option Reset all|button|||"},
      {"Resign -check 0", "Resign|option Resign=%s|check|false|0|1"},
      {"Ponder more -check 1", "Ponder more|option Ponder more=%s|check|true|0|1"},
      {"Resign Threshold -spin 800 200 1200",
       "Resign Threshold|option Resign Threshold=%i|spin|800|200|1200"},
      {"verbose -spin 0 -2147483648 2147483647",
       "verbose|option verbose=%i|spin|0|-2147483648|2147483647"},
      {"Randomizer (0-50) -slider 0 0 50",
       "Randomizer (0-50)|option Randomizer (0-50)=%i|spin|0|0|50"},
      {"Level -spin +3 -5 +10", "Level|option Level=%i|spin|3|-5|10"},
      {"Style -combo Solid /// *Normal /// Risky",
       "Style|option Style=%s|combo|Normal|Solid|Normal|Risky|"},
      {"Makruk rules -combo makruk /// Cambodian /// Ai-wok",
       "Makruk rules|option Makruk rules=%s|combo|makruk|makruk|Cambodian|Ai-wok|"},
      {"One -combo *only", "One|option One=%s|combo|only|only|"},
      {"Dummy String Example -string happy birthday!",
       "Dummy String Example|option Dummy String Example=%s|string|happy birthday!||"},
      {"Ini File -file /usr/share/games/fairymax/fmax.ini",
       "Ini File|option Ini File=%s|string|/usr/share/games/fairymax/fmax.ini||"},
      {"Book -path .", "Book|option Book=%s|string|.||"},
      {"Note -string", "Note|option Note=%s|string|<empty>||"},
      // A "%" of the name is doubled where a value is filled in, kept where none is.
      {"Use 50% -spin 1 0 9", "Use 50%|option Use 50%%=%i|spin|1|0|9"},
      {"50% off -button", "50% off|option 50% off|button|||"},
      // The type is the first " -WORD" that names one.
      {"Lines -x -spin 3 1 5", "Lines -x|option Lines -x=%i|spin|3|1|5"},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.text), c.option) << c.text;
}

// When a row breaks two rules, the order of the checks decides the reason: in 5 9 1 the default is
// out of range too, but the swapped limits are reported. A type needs a blank before its dash, so
// -spin at the very start names no type, while " -spin" has a type but no name.
TEST(FeatureReaderTest, RefusesMalformedOptionsSayingWhy) {
  const struct {
    const char* text;
    const char* why;
  } cases[] = {
      {"Resign -check 2", "a check option's default must be 0 or 1"},
      {"Resign -check", "a check option's default must be 0 or 1"},
      {"Depth -spin 5 1", "a spin option needs a default, a minimum and a maximum"},
      {"Depth -spin 5 1 9 12", "a spin option needs a default, a minimum and a maximum"},
      {"Depth -spin five 1 9", "\"five\" is no whole number"},
      {"Depth -spin 5 1 9x", "\"9x\" is no whole number"},
      {"Depth -spin 5 1 99999999999999999999", "\"99999999999999999999\" is no whole number"},
      {"Depth -spin 5 ++1 9", "\"++1\" is no whole number"},
      {"Depth -spin 5 9 1", "its minimum is above its maximum"},
      {"Depth -spin 0 1 9", "its default is outside its range"},
      {"Style -combo", "a combo option needs choices"},
      {"Style -combo a /// /// b", "it has an empty choice"},
      {"Style -combo a /// *", "it has an empty choice"},
      {"Style -combo *a /// *b", "it marks more than one default"},
      {"Colour -colour red", "its type -colour is unknown"},
      {"Nothing at all", "it names no type"},
      {"-spin 1 0 9", "it names no type"},
      {" -spin 1 0 9", "it has no name"},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.text), std::string("refused: ") + c.why) << c.text;
}

}  // namespace

namespace {

// The engine's variants are kept as it lists them; until it says, none are known.
TEST(FeatureReaderTest, VariantsAreKept) {
  xboard::Capabilities capabilities;
  // The flag tells an engine that has not listed its variants from one whose list lacks a name.
  EXPECT_FALSE(capabilities.variantsAnnounced);
  // Blanks around a name are trimmed and the empty entry between two commas is dropped.
  EXPECT_EQ(xboard::ApplyFeature(capabilities, {"variants", "normal, fischerandom,,crazyhouse "}),
            "accepted variants");
  EXPECT_TRUE(capabilities.variantsAnnounced);
  // The outer parentheses keep the macro from splitting its arguments at the commas in the braces.
  EXPECT_EQ(capabilities.variants,
            (std::vector<std::string>{"normal", "fischerandom", "crazyhouse"}));
  EXPECT_TRUE(xboard::ListsVariant(capabilities.variants, "fischerandom"));
  // Names are matched with their case.
  EXPECT_FALSE(xboard::ListsVariant(capabilities.variants, "Fischerandom"));
}

}  // namespace
