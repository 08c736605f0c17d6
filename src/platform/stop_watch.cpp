#include "platform/stop_watch.h"

#include "platform/clock.h"

namespace platform {

// Unsigned subtraction measures a segment correctly across the wrap of the tick count.

void StopWatch::Start() {
  total = 0;
  running = true;
  startTick = TickCount();
}

std::uint32_t StopWatch::Stop() {
  if (running) {
    running = false;
    total += TickCount() - startTick;
  }
  return total;
}

std::uint32_t StopWatch::Elapsed() const {
  return running ? total + (TickCount() - startTick) : total;
}

void StopWatch::Resume() {
  startTick = TickCount();
  running = true;
}

void StopWatch::Reset() {
  startTick = 0;
  total = 0;
  running = false;
}

void StopWatch::Set(std::int32_t ms) {
  total = ms < 0 ? 0 : static_cast<std::uint32_t>(ms);
  if (running) startTick = TickCount();
}

}  // namespace platform
