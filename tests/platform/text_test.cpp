/*
 * Checks the text helpers with tables of inputs and expected results, covering splitting,
 * trimming, escapes, number reading, case folding, UTF-8 validation and template filling. Many
 * rows hold malformed or extreme input, for which the helpers must give a defined result: an empty
 * string, a clamped number or the text unchanged. Strings with an embedded NUL are built with an
 * explicit length, because a plain literal would end there. The last test compares Tokens with
 * Token, so the two must be changed together.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>

namespace {

using platform::CharInSet;
using platform::EqualsIgnoreCase;
using platform::FillTemplate;
using platform::ReadInt64;
using platform::Token;
using platform::Trim;
using platform::Unescape;

// A null delimiters pointer stands for white space, including vertical tab and form feed;
// otherwise each character of the string separates tokens.
struct TokenCase {
  std::string text;
  int index;
  const char* delimiters;
  std::string expected;
};

TEST(Text, Token) {
  // Indexes count from 1, and anything lower acts as 1. A run of delimiters separates just once,
  // so "a||b" has "b" as token 2, not an empty one. An index past the last token gives an empty
  // string, and a NUL does not end a token.
  const TokenCase cases[] = {
      {"  go   depth  5 ", 1, nullptr, "go"},
      {"  go   depth  5 ", 2, nullptr, "depth"},
      {"  go   depth  5 ", 3, nullptr, "5"},
      {"  go   depth  5 ", 4, nullptr, ""},
      {"  go   depth  5 ", 0, nullptr, "go"},
      {"  go   depth  5 ", -7, nullptr, "go"},
      {"", 1, nullptr, ""},
      {"", 3, nullptr, ""},
      {" \t\r\n\v\f", 1, nullptr, ""},
      {"x", 1, "|", "x"},
      {"x", 2, "|", ""},
      {"a||b", 2, "|", "b"},
      {"a||b", 3, "|", ""},
      {"|a", 1, "|", "a"},
      {"a b|c", 1, "|", "a b"},
      {"one\ttwo\vthree\ffour", 4, nullptr, "four"},
      {"k=v=w", 2, "=", "v"},
      {std::string("a\0b c", 5), 1, nullptr, std::string("a\0b", 3)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Token(c.text, c.index, c.delimiters), c.expected)
        << "text '" << c.text << "' index " << c.index;
}

TEST(Text, Trim) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},           {" \t \t", ""},
      {"a b", "a b"},     {"\r\n uci \r\n", "uci"},
      {"\v\fx\v\f", "x"}, {"  inner  spaces  ", "inner  spaces"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(Trim(text), expected) << text;
}

TEST(Text, Unescape) {
  // An unknown or unfinished escape keeps its backslash, as in "\\q" or "\\x" without digits. A
  // NUL ends the result, whether raw or escaped: "\\400" is octal 256, whose low 8 bits are 0, so
  // nothing remains. In "\\1019" the 9 is no octal digit, so \101 gives "A" and the 9 follows as
  // text.
  const std::pair<std::string, std::string> cases[] = {
      {"st 10\\nsd 8", "st 10\nsd 8"},
      {"a\\\\b", "a\\b"},
      {"50\\%", "50\\%"},
      {"\\x41\\x4a", "AJ"},
      {"\\x", "\\x"},
      {"ab\\", "ab\\"},
      {"\\xg", "\\xg"},
      {"\\400", ""},
      {"ok\\0tail", "ok"},
      {"\\101\\102", "AB"},
      {"\\q\\8\\9", "\\q\\8\\9"},
      {"\\\"\\'\\?", "\"'?"},
      {"\\a\\b\\f\\n\\r\\t\\v", "\a\b\f\n\r\t\v"},
      // Long digit runs keep only the low 8 bits and never overflow.
      {"\\x0000000000000000000000000000041z", "Az"},
      {"\\xFFFFFFFFFFFFFFFFFFFFFFFFFFFF41", "A"},
      {"\\77777777777777777777777777777777101", "A"},
      {"\\1019", "A9"},
      {std::string("a\0b", 3), "a"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(Unescape(text), expected) << text;
}

TEST(Text, CharInSet) {
  EXPECT_TRUE(CharInSet('3', "36"));
  EXPECT_TRUE(CharInSet('6', "36"));
  EXPECT_FALSE(CharInSet('4', "36"));
  // The terminating NUL is not a member of the set; a bare strchr would find it and answer yes.
  EXPECT_FALSE(CharInSet('\0', "36"));
  EXPECT_FALSE(CharInSet('\0', ""));
  EXPECT_FALSE(CharInSet('a', ""));
  EXPECT_FALSE(CharInSet('a', nullptr));
}

TEST(Text, ReadInt) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  // One optional sign is read, then digits up to the first other character; leading spaces are not
  // skipped, so " 12" gives 0. Values out of range stop at the nearest limit instead of wrapping:
  // 9223372036854775808 gives the maximum.
  const std::pair<std::string, std::int64_t> cases[] = {
      {"", 0},
      {"42", 42},
      {"-17", -17},
      {"+8", 8},
      {"9.", 9},
      {"9&", 9},
      {"007", 7},
      {"-", 0},
      {"+", 0},
      {"--5", 0},
      {"x12", 0},
      {" 12", 0},
      {"9223372036854775807", kMax},
      {"9223372036854775808", kMax},
      {"-9223372036854775808", kMin},
      {"-9223372036854775809", kMin},
      {"99999999999999999999", kMax},
      {"-99999999999", -99999999999},
      {"-99999999999999999999999999", kMin},
      {"123456789012345678901234567890abc", kMax},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ReadInt64(text), expected) << text;
}

TEST(Text, EqualsIgnoreCase) {
  EXPECT_TRUE(EqualsIgnoreCase("[ENGINE]", "[engine]"));
  EXPECT_TRUE(EqualsIgnoreCase(".EXE", ".exe"));
  EXPECT_TRUE(EqualsIgnoreCase("", ""));
  EXPECT_FALSE(EqualsIgnoreCase("abc", "abcd"));
  EXPECT_FALSE(EqualsIgnoreCase("a", "b"));
  // Only ASCII letters fold: '@' and '`', '[' and '{' differ by the case bit but are no letters.
  EXPECT_FALSE(EqualsIgnoreCase("@", "`"));
  EXPECT_FALSE(EqualsIgnoreCase("[", "{"));
  // These are Ä and ä in Windows-1252; bytes above ASCII must match exactly.
  EXPECT_FALSE(EqualsIgnoreCase("\xC4", "\xE4"));
}

TEST(Text, IsValidUtf8) {
  // Overlong forms spell a code point in more bytes than it needs: E0 9F BF would be U+07FF, which
  // fits in two. The surrogate row would be U+D800, and F4 90 80 80 would be U+110000, one past
  // the last code point.
  const std::pair<std::string, bool> cases[] = {
      {"", true},
      {"C:\\Engines\\fmax.exe", true},
      {"J\xC3\xB6rg", true},                    // "Jörg" in UTF-8
      {"J\xF6rg", false},                       // "Jörg" in Windows-1252
      {"\xE2\x82\xAC \xF0\x9F\x98\x80", true},  // three and four bytes
      {"\xEF\xBF\xBF\xF4\x8F\xBF\xBF", true},   // U+FFFF, U+10FFFF
      {"\xC3", false},                          // cut short at the end
      {"\xE2\x82", false},
      {"\xE2\x82x", false},
      {"\x80", false},      // a continuation byte alone
      {"\xC0\xAF", false},  // overlong forms
      {"\xC1\xBF", false},
      {"\xE0\x9F\xBF", false},
      {"\xF0\x8F\xBF\xBF", false},
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"\xFF", false},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(platform::IsValidUtf8(text), valid) << text;
}

// The flag fillNumber selects which placeholder is live: %i takes the number when it is true, %s
// takes the text when it is false. The other one is copied as it stands.
struct FillCase {
  std::string templ;
  bool fillNumber;
  std::int64_t number;
  std::string text;
  std::size_t maxLength;
  std::string expected;
};

TEST(Text, FillTemplate) {
  // Only the first live placeholder is filled, and the inserted text is not scanned again, so a
  // value of "%i%s%n" comes out literally. Unknown forms such as "%99999d" are copied, never
  // treated as a width. The limit applies to the whole result: with 8, "cut " leaves room for
  // "abcd".
  const FillCase cases[] = {
      {"memory %i", true, 64, "", 256, "memory 64"},
      {"cores %i", true, -3, "", 256, "cores -3"},
      {"big %i", true, std::numeric_limits<std::int64_t>::min(), "", 256,
       "big -9223372036854775808"},
      {"style %s", false, 0, "Risky", 256, "style Risky"},
      {"%s%s%n", false, 0, "x", 256, "x%s%n"},
      {"%x", false, 0, "v", 256, "%x"},
      {"%x", true, 5, "", 256, "%x"},
      {"%99999d", true, 5, "", 256, "%99999d"},
      {"%99999d %i", true, 5, "", 256, "%99999d 5"},
      {"%i %i", true, 5, "", 256, "5 %i"},
      {"%s only", true, 5, "t", 256, "%s only"},
      {"%i only", false, 5, "t", 256, "%i only"},
      {"50%% of %i", true, 7, "", 256, "50% of 7"},
      {"%%s %s", false, 0, "v", 256, "%s v"},
      {"trailing %", false, 0, "v", 256, "trailing %"},
      {"two\nlines %s", false, 0, "v", 256, "two\nlines v"},
      {"value %s", false, 0, "%i%s%n", 256, "value %i%s%n"},
      {"no placeholder", false, 0, "v", 256, "no placeholder"},
      {"cut %s", false, 0, "abcdefgh", 8, "cut abcd"},
      {"%i", true, 123456, "", 3, "123"},
      {"abc", false, 0, "", 0, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FillTemplate(c.templ, c.fillNumber, c.number, c.text, c.maxLength), c.expected)
        << c.templ;
}

TEST(Text, FillTemplateCutsHugeText) {
  std::string huge(1 << 20, 'y');
  // The limit of 255 less the 2 characters of "p " leaves 253 of the text, and the trailing " q"
  // is lost as well.
  EXPECT_EQ(FillTemplate("p %s q", false, 0, huge, 255), "p " + std::string(253, 'y'));
}

}  // namespace

namespace {

// Tokens gives, in one pass, exactly the tokens Token finds one by one.
TEST(TokensTest, AgreeWithTokenForEveryIndex) {
  struct Case {
    std::string text;
    const char* delimiters;
  };
  const Case cases[] = {
      {"  go   depth  5 ", nullptr}, {"", nullptr},      {"x", "|"},
      {"cmd||spin|1|0|9|", "|"},     {" , a,,b ,", ","}, {std::string("a\0b c", 5), nullptr},
      {"\t\v\f\r\n", nullptr},
  };
  for (const Case& c : cases) {
    // The views own no characters; c.text outlives them here.
    std::vector<std::string_view> tokens = platform::Tokens(c.text, c.delimiters);
    // Runs one index past the last token, where Token must return an empty string; otherwise
    // Tokens would have missed one.
    for (int i = 1; i <= static_cast<int>(tokens.size()) + 1; ++i) {
      std::string expected = platform::Token(c.text, i, c.delimiters);
      std::string got = i <= static_cast<int>(tokens.size()) ? std::string(tokens[i - 1]) : "";
      EXPECT_EQ(got, expected) << "text '" << c.text << "' index " << i;
    }
  }
}

}  // namespace
