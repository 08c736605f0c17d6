// A stop-watch that counts down from a limit.
#pragma once

#include <cstdint>

#include "platform/stop_watch.h"

namespace search {

class CountdownClock : public platform::StopWatch {
 public:
  std::uint32_t Elapsed() const override;  // time left: limit less the time run, at least 0
  void Reset() override;                   // the stop-watch reset, then limit 0
  void Set(std::int32_t ms) override;      // new limit; a running clock starts again from 0
  // Start, then Set(ms).
  void StartCountdown(std::int64_t ms);
  std::uint32_t Limit() const { return limit; }

 protected:
  std::uint32_t limit = 0;
};

}  // namespace search
