// Command lines quoted for Windows: the system's own splitting gives back the words.
// clang-format off
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>  // after windows.h, which it needs
// clang-format on
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/process.h"

namespace {

using Words = std::vector<std::string>;

// The words Windows makes of a command line (ASCII only in these cases).
Words SplitAsWindows(const std::string& line) {
  std::wstring wide(line.begin(), line.end());
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(wide.c_str(), &count);
  Words words;
  for (int i = 0; i < count; ++i) {
    std::wstring word(arguments[i]);
    words.emplace_back(word.begin(), word.end());
  }
  LocalFree(arguments);
  return words;
}

TEST(CommandQuoteWin32Test, SplitsBackToTheSameWords) {
  const struct {
    Words words;
    const char* line;
  } cases[] = {
      {{"C:\\Engines\\hoichess.exe", "-x"}, "C:\\Engines\\hoichess.exe -x"},
      {{"C:\\My Engines\\x.exe", "a b"}, "\"C:\\My Engines\\x.exe\" \"a b\""},
      {{"x.exe", "say \"hi\""}, "x.exe \"say \\\"hi\\\"\""},
      {{"x.exe", "C:\\dir with blank\\"}, "x.exe \"C:\\dir with blank\\\\\""},
      {{"x.exe", "a\\\\\"b"}, "x.exe \"a\\\\\\\\\\\"b\""},
      {{"x.exe", ""}, "x.exe \"\""},
      {{"x.exe", "back\\slash"}, "x.exe back\\slash"},
  };
  for (const auto& c : cases) {
    std::string line;
    ASSERT_TRUE(platform::QuoteCommandLine(c.words, line)) << c.line;
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(SplitAsWindows(line), c.words) << line;
  }
}

TEST(CommandQuoteWin32Test, RefusesWhatNoLineCarries) {
  const Words cases[] = {
      {"x.exe", "a\tb"}, {"x.exe", "a  b"}, {"C:\\a  b\\x.exe"}, {"C:\\\"q\".exe"}};
  for (const Words& words : cases) {
    std::string line;
    EXPECT_FALSE(platform::QuoteCommandLine(words, line)) << words.back();
  }
}

}  // namespace
