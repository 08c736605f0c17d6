// The main loop's waiting: an auto-reset event and a wait for any of two waitables.
#pragma once

namespace platform {

// Something the main loop can wait on (an event, or the end of a thread).
class Waitable {
 public:
  virtual ~Waitable() = default;
  // True when signalled; an auto-reset waitable clears itself when it reports true.
  virtual bool ConsumeSignal() = 0;
};

// Wakes every waiter in WaitForAny; called whenever any Waitable becomes signalled.
void NotifyWaiters();

// Auto-reset event, initially not signalled.
class AutoResetEvent : public Waitable {
 public:
  void Signal();
  bool ConsumeSignal() override;

 private:
  bool signalled_ = false;
};

// Waits until slot 0 or slot 1 is signalled, at most timeoutMs (a negative time-out is 0).
// Slot 0 is asked first, so it wins when both are signalled.
// Returns 0 or 1 for the slot, WaitTimeout, or WaitFailed when a slot is null.
inline constexpr int WaitTimeout = -1;
inline constexpr int WaitFailed = -2;
int WaitForAny(Waitable* slot0, Waitable* slot1, int timeoutMs);

}  // namespace platform
