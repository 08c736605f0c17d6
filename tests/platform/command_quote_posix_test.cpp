// Command lines quoted for POSIX: SplitCommandLine gives back the words, also after a definition
// file's setoption has joined the line's words with single blanks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/text.h"

namespace {

using Words = std::vector<std::string>;

// Splits the line into tokens and puts one blank between them. A line comes back unchanged only if
// it has no longer run of blanks and none at its ends.
std::string JoinedAgain(const std::string& line) {
  std::string joined;
  for (std::string_view word : platform::Tokens(line)) {
    if (!joined.empty()) joined += ' ';
    joined += word;
  }
  return joined;
}

// For the word with two blanks, the quoted line closes the quotes after the first blank and puts
// the second in double quotes. No two blanks then stand side by side, and the adjoining quoted
// pieces still make one word.
TEST(CommandQuotePosixTest, SplitsBackToTheSameWords) {
  const struct {
    Words words;
    const char* line;
  } cases[] = {
      {{"/usr/games/hoichess", "-x"}, "/usr/games/hoichess -x"},
      {{"/my engines/x", "a b"}, "'/my engines/x' 'a b'"},
      {{"it's"}, "'it'\\''s'"},
      {{"a  b"}, "'a '\" \"'b'"},
      {{"a   b"}, "'a '\" \"''\" \"'b'"},
      {{" lead", "trail "}, "' lead' 'trail '"},
      {{"x", ""}, "x ''"},
      {{"\"q\"", "back\\slash", "$HOME", "*"}, "'\"q\"' 'back\\slash' '$HOME' '*'"},
      {{"<empty>"}, "'<empty>'"},
      {{"key=value", "50%", "a,b:c@d+e^f"}, "key=value 50% a,b:c@d+e^f"},
  };
  for (const auto& c : cases) {
    std::string line;
    ASSERT_TRUE(platform::QuoteCommandLine(c.words, line)) << c.line;
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(JoinedAgain(line), line) << line;
    Words split;
    ASSERT_TRUE(platform::SplitCommandLine(line, split)) << line;
    EXPECT_EQ(split, c.words) << line;
  }
}

TEST(CommandQuotePosixTest, RefusesWhiteSpaceOtherThanBlanks) {
  for (const char* word : {"a\tb", "a\nb", "a\rb", "a\vb", "a\fb", "\t"}) {
    std::string line = "stale";
    // Once such a character is taken for a gap between words, joining with blanks cannot bring it
    // back, so quoting has to report failure.
    EXPECT_FALSE(platform::QuoteCommandLine({"engine", word}, line)) << word;
  }
}

}  // namespace
