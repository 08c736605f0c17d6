#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/engine_link.h"

namespace {

using xboard::DoneFeature;

// Where the wait for features ends, in ms after "xboard" and "protover 2", for the protocol,
// what the engine's "done" said last and the InitTime setting.
TEST(FeatureWaitTest, EndsAtDoneOneElseAtTheLargerOfASecondAndInitTime) {
  constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();
  const struct {
    std::int64_t protocol;
    DoneFeature done;
    std::int64_t initTime;
    bool over;
    std::int64_t endMs;
  } cases[] = {
      {2, DoneFeature::One, 2, true, 0},
      {2, DoneFeature::One, 0, true, 0},
      {2, DoneFeature::One, 30, true, 0},
      {2, DoneFeature::Unsaid, 2, false, 2000},
      {2, DoneFeature::Unsaid, 1, false, 1000},
      {2, DoneFeature::Unsaid, 0, false, 1000},
      {2, DoneFeature::Unsaid, -7, false, 1000},
      {2, DoneFeature::Unsaid, 30, false, 30000},
      // done=0: up to 59 seconds longer for done=1.
      {2, DoneFeature::Zero, 2, false, 61000},
      {2, DoneFeature::Zero, 0, false, 60000},
      {2, DoneFeature::Zero, -1, false, 60000},
      {2, DoneFeature::Zero, 30, false, 89000},
      // Values no setting should hold saturate rather than wrap.
      {2, DoneFeature::Unsaid, Max, false, Max},
      {2, DoneFeature::Zero, Max / 1000, false, Max},
      {2, DoneFeature::Zero, std::numeric_limits<std::int64_t>::min(), false, 60000},
      // Protocol 1: InitTime after "xboard" whatever the engine says, none when it is 0 or less.
      {1, DoneFeature::Unsaid, 1, false, 1000},
      {1, DoneFeature::One, 2, false, 2000},
      {1, DoneFeature::Zero, 2, false, 2000},
      {1, DoneFeature::Unsaid, 0, false, 0},
      {1, DoneFeature::One, -5, false, 0},
      // Any protocol but 1 is 2.
      {0, DoneFeature::One, 2, true, 0},
      {7, DoneFeature::Unsaid, 2, false, 2000},
  };
  for (const auto& c : cases) {
    const engine::FeatureWait wait = engine::NextFeatureWait(c.protocol, c.done, c.initTime);
    EXPECT_EQ(wait.over, c.over) << c.protocol << " " << static_cast<int>(c.done) << " " << c.initTime;
    if (!c.over) {
      EXPECT_EQ(wait.endMs, c.endMs) << c.protocol << " " << static_cast<int>(c.done) << " " << c.initTime;
    }
  }
}

}  // namespace
