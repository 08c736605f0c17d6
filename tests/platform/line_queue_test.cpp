#include "platform/line_queue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

enum class Kind { Line, Cut, End };

// Events come out as they went in, with their kinds and texts, also when the queue is read
// while it is being filled and never runs empty: then what was taken is let go as it goes.
TEST(LineQueue, GivesBackWhatWentInInOrder) {
  platform::LineQueue<Kind> queue;
  EXPECT_TRUE(queue.Empty());
  queue.Push(7, Kind::Line, "uci");
  queue.Push(8, Kind::Cut, "");
  queue.Push(9, Kind::Line, std::string(70000, 'x'));
  queue.Push(10, Kind::End, "");
  std::string text = "left over";
  EXPECT_EQ(queue.FrontArrival(), 7u);
  EXPECT_EQ(queue.Pop(text), Kind::Line);
  EXPECT_EQ(text, "uci");
  EXPECT_EQ(queue.Pop(text), Kind::Cut);
  EXPECT_EQ(text, "");
  EXPECT_EQ(queue.FrontArrival(), 9u);
  EXPECT_EQ(queue.Pop(text), Kind::Line);
  EXPECT_EQ(text, std::string(70000, 'x'));
  EXPECT_EQ(queue.Pop(text), Kind::End);
  EXPECT_TRUE(queue.Empty());

  std::uint64_t in = 0, out = 0;
  for (int round = 0; round < 2000; ++round) {
    for (int i = 0; i < 3; ++i, ++in) queue.Push(in, Kind::Line, "line " + std::to_string(in));
    for (int i = 0; i < 2; ++i, ++out) {
      ASSERT_EQ(queue.FrontArrival(), out);
      ASSERT_EQ(queue.Pop(text), Kind::Line);
      ASSERT_EQ(text, "line " + std::to_string(out));
    }
  }
  while (!queue.Empty()) {
    ASSERT_EQ(queue.Pop(text), Kind::Line);
    ASSERT_EQ(text, "line " + std::to_string(out++));
  }
  EXPECT_EQ(out, in);
  queue.Push(1, Kind::Line, "again");
  queue.Clear();
  EXPECT_TRUE(queue.Empty());
}

}  // namespace
