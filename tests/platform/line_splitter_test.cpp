#include "platform/line_splitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* CutMark = "<cut>";

// Feeds each piece in turn; the lines and cut notes in the order they came.
std::vector<std::string> Split(const std::vector<std::string>& pieces) {
  platform::LineSplitter splitter;
  std::vector<std::string> out;
  for (const std::string& piece : pieces)
    splitter.Feed(
        piece, [&](std::string_view line) { out.emplace_back(line); },
        [&] { out.emplace_back(CutMark); });
  return out;
}

using Lines = std::vector<std::string>;

TEST(LineSplitter, DeliversCompleteLinesOnly) {
  EXPECT_EQ(Split({"uci\r\na\rb\n\n", "split\r", "\nlong ", std::string(10000, 'z') + "\n\r\rtail",
                   " without line feed"}),
            (Lines{"uci", "ab", "", "split", "long " + std::string(10000, 'z')}));
  EXPECT_EQ(Split({"no line feed"}), Lines{});
  EXPECT_EQ(Split({"a", "b", "c\nd", "e\n"}), (Lines{"abc", "de"}));
  EXPECT_EQ(Split({"\r\r\r\n"}), Lines{""});
}

TEST(LineSplitter, LongLinesAreCutAndNotedOnceEach) {
  const std::size_t limit = platform::MaxLineBytes;
  const std::string kept(limit, 'k');
  std::vector<std::string> pieces;
  // Exactly the limit, carriage returns not counted: whole, no note.
  pieces.push_back(std::string(limit / 2, 'k') + "\r\r" + std::string(limit - limit / 2, 'k') +
                   "\r\n");
  // One byte over, then three megabytes over with carriage returns inside: each is cut to the
  // limit and noted once, and the lines after them are read as usual.
  pieces.push_back(kept + "x\nnext\n" + kept);
  for (int i = 0; i < 48; ++i) pieces.push_back("\r" + std::string(65536, 'y'));
  pieces.push_back("tail\nlast\n");
  EXPECT_EQ(Split(pieces), (Lines{kept, CutMark, kept, "next", CutMark, kept, "last"}));
}

}  // namespace
