#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/engine_link.h"

namespace {

using xboard::DoneFeature;

// Where the wait for features ends, in ms after "protover 2", for what the engine's "done" said
// last and the InitTime setting.
TEST(FeatureWaitTest, EndsAtDoneOneElseAtTheLargerOfASecondAndInitTime) {
  constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();
  const struct {
    DoneFeature done;
    std::int64_t initTime;
    bool over;
    std::int64_t endMs;
  } cases[] = {
      {DoneFeature::One, 2, true, 0},
      {DoneFeature::One, 0, true, 0},
      {DoneFeature::One, 30, true, 0},
      {DoneFeature::Unsaid, 2, false, 2000},
      {DoneFeature::Unsaid, 1, false, 1000},
      {DoneFeature::Unsaid, 0, false, 1000},
      {DoneFeature::Unsaid, -7, false, 1000},
      {DoneFeature::Unsaid, 30, false, 30000},
      // done=0: up to 59 seconds longer for done=1.
      {DoneFeature::Zero, 2, false, 61000},
      {DoneFeature::Zero, 0, false, 60000},
      {DoneFeature::Zero, -1, false, 60000},
      {DoneFeature::Zero, 30, false, 89000},
      // Values no setting should hold saturate rather than wrap.
      {DoneFeature::Unsaid, Max, false, Max},
      {DoneFeature::Zero, Max / 1000, false, Max},
      {DoneFeature::Zero, std::numeric_limits<std::int64_t>::min(), false, 60000},
  };
  for (const auto& c : cases) {
    const engine::FeatureWait wait = engine::NextFeatureWait(c.done, c.initTime);
    EXPECT_EQ(wait.over, c.over) << static_cast<int>(c.done) << " " << c.initTime;
    if (!c.over) {
      EXPECT_EQ(wait.endMs, c.endMs) << static_cast<int>(c.done) << " " << c.initTime;
    }
  }
}

}  // namespace
