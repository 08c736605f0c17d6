#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// Replaced by the whole-process harness.
TEST(E2eSmoke, BinaryExists) {
  std::string cmd = std::string("test -x ") + KOLVEX_BINARY;
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}
