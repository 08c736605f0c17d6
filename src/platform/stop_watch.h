// Millisecond stop-watch on the system tick count.
#pragma once

#include <cstdint>

namespace platform {

class StopWatch {
 public:
  StopWatch() = default;
  virtual ~StopWatch() = default;

  virtual void Start();                   // total 0, running from now
  virtual std::uint32_t Stop();           // ends the running segment; returns the total
  virtual std::uint32_t Elapsed() const;  // total plus the running segment
  virtual void Resume();                  // a new segment from now; total kept
  virtual void Reset();                   // not running, total 0
  virtual void Set(std::int32_t ms);      // total = ms (0 if negative); a running segment restarts

 protected:
  std::uint32_t startTick = 0;
  std::uint32_t total = 0;
  bool running = false;
};

}  // namespace platform
