/*
 * Checks that the words after "code" in a register line are masked for the log, and that long
 * lines are cut to 255 characters.
 */
#include "gui/gui_text.h"

#include <gtest/gtest.h>

namespace {

struct RedactCase {
  const char* command;
  const char* logged;
};

TEST(RedactForLog, HidesOnlyTheWordsAfterCodeOfARegisterLine) {
  // Masking starts at the first "code", so a second one is hidden too. A register line comes out
  // with single spaces between its words, while "go  wtime 1" keeps its two.
  const RedactCase cases[] = {
      {"register name Jane code 1234", "register name Jane code ***"},
      {"register  name Jane\tcode  12 34", "register name Jane code *** ***"},
      {"register later", "register later"},
      {"register code", "register code"},
      {"register code a code b", "register code *** *** ***"},
      {"\tregister name X\vcode\f1 ", "register name X code ***"},
      {"setoption name code value 1234", "setoption name code value 1234"},
      {"go  wtime 1", "go  wtime 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(gui::RedactForLog(c.command), c.logged) << c.command;
}

// Comparing the whole text shows that none of the 10000 numbered words is lost or joined to
// another.
TEST(RedactForLog, LongLineKeepsEveryWord) {
  std::string command = "register name Jane";
  for (int i = 0; i < 5000; ++i) command += " n" + std::to_string(i);
  std::string logged = command + " code";
  command += " code";
  for (int i = 0; i < 5000; ++i) {
    command += " c" + std::to_string(i);
    logged += " ***";
  }
  EXPECT_EQ(gui::RedactForLog(command), logged);
}

TEST(CutToLineLimit, KeepsAtMost255Characters) {
  EXPECT_EQ(gui::CutToLineLimit("id name x"), "id name x");
  EXPECT_EQ(gui::CutToLineLimit(std::string(300, 'a')).size(), 255u);
}

}  // namespace
