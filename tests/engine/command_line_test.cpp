/*
 * Checks how a command line is cut into words, running one table of lines through two tests. The
 * first test compares the full word list from SplitCommandLine. The second takes the first word
 * and its length from ReadFirstWord, then splits what follows that length and expects the other
 * words, so both functions must agree on where a word ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/process.h"

namespace {

struct SplitCase {
  const char* line;
  bool ok;
  // Compared only when ok is true; rows that must fail leave it empty.
  std::vector<std::string> words;
};

class SplitCommandLineTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTest, SplitsLikeAShellWithoutExpansion) {
  const SplitCase& c = GetParam();
  // The old entry shows that the words are replaced, not appended to: for an empty line the result
  // must be empty.
  std::vector<std::string> words{"stale"};
  EXPECT_EQ(platform::SplitCommandLine(c.line, words), c.ok) << c.line;
  if (c.ok) {
    EXPECT_EQ(words, c.words) << c.line;
  }
}

// The first word alone, and where the rest of the line begins: splitting that rest gives the
// other words.
TEST_P(SplitCommandLineTest, TheFirstWordEndsWhereTheOtherWordsBegin) {
  const SplitCase& c = GetParam();
  // In a line such as engine "arg the fault lies after the first word, so a failed split says
  // nothing about ReadFirstWord.
  if (!c.ok) return;
  std::string word = "stale";
  std::size_t length = 99;
  // False means there is no word at all, as in a blank line. A quoted empty word counts as one, so
  // '' x gives true with an empty word.
  ASSERT_EQ(platform::ReadFirstWord(c.line, word, length), !c.words.empty()) << c.line;
  if (c.words.empty()) {
    EXPECT_EQ(word, "");
    EXPECT_EQ(length, 0u);
    return;
  }
  EXPECT_EQ(word, c.words[0]) << c.line;
  std::vector<std::string> rest;
  // The length counts characters of the line, quotes and backslashes included: 'my engine' takes
  // 11 of them for a word of 9.
  ASSERT_TRUE(platform::SplitCommandLine(std::string(c.line).substr(length), rest)) << c.line;
  EXPECT_EQ(rest, std::vector<std::string>(c.words.begin() + 1, c.words.end())) << c.line;
}

// Inside double quotes a backslash escapes a quote or another backslash, but \d keeps both
// characters; inside single quotes it is plain text. An escaped quote does not close the string,
// so "a\" is unterminated.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCommandLineTest,
    testing::Values(SplitCase{"", true, {}}, SplitCase{" \t ", true, {}},
                    SplitCase{"/usr/games/hoichess -x", true, {"/usr/games/hoichess", "-x"}},
                    SplitCase{"  a\t\tb  c ", true, {"a", "b", "c"}},
                    SplitCase{"'my engine' xboard", true, {"my engine", "xboard"}},
                    SplitCase{"\"my engine\" xboard", true, {"my engine", "xboard"}},
                    SplitCase{"a\\ b", true, {"a b"}}, SplitCase{"a'b c'd", true, {"ab cd"}},
                    SplitCase{"'' x", true, {"", "x"}}, SplitCase{"\"\"", true, {""}},
                    // No expansion of any kind.
                    SplitCase{"$HOME ~ *.eng `x`", true, {"$HOME", "~", "*.eng", "`x`"}},
                    SplitCase{"'a\\b'", true, {"a\\b"}},
                    SplitCase{"\"a\\\"b\\\\c\\d\"", true, {"a\"b\\c\\d"}},
                    SplitCase{"\"it's\"", true, {"it's"}},
                    SplitCase{"'say \"hi\"'", true, {"say \"hi\""}},
                    SplitCase{"a\\", true, {"a\\"}}, SplitCase{"a \\\n b", true, {"a", "b"}},
                    SplitCase{"x;y|z&", true, {"x;y|z&"}}, SplitCase{"'unterminated", false, {}},
                    SplitCase{"engine \"arg", false, {}}, SplitCase{"a 'b\" c", false, {}},
                    SplitCase{"\"a\\\"", false, {}}));

}  // namespace
