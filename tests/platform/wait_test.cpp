/*
 * Checks waiting on two slots: WaitForAny returns the index of the slot that was signalled, or a
 * code for time-out or failure. An AutoResetEvent loses its signal when a wait reports it, while
 * other waitables decide in ConsumeSignal whether to stay signalled. Two tests signal from a
 * second thread to show that a blocked wait is woken.
 */
#include "platform/wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/clock.h"

namespace {

using platform::AutoResetEvent;
using platform::WaitFailed;
using platform::WaitForAny;
using platform::WaitTimeout;

TEST(Wait, NullSlotFails) {
  AutoResetEvent event;
  event.Signal();
  EXPECT_EQ(WaitForAny(nullptr, &event, 10), WaitFailed);
  EXPECT_EQ(WaitForAny(&event, nullptr, 10), WaitFailed);
  // The failed waits consumed nothing.
  EXPECT_TRUE(event.ConsumeSignal());
}

TEST(Wait, TimesOutWhenNothingIsSignalled) {
  AutoResetEvent a, b;
  std::uint32_t start = platform::TickCount();
  EXPECT_EQ(WaitForAny(&a, &b, 60), WaitTimeout);
  EXPECT_GE(platform::TickCount() - start, 50u);
  EXPECT_EQ(WaitForAny(&a, &b, 0), WaitTimeout);
  // A negative time-out does not mean forever; it gives up like 0.
  EXPECT_EQ(WaitForAny(&a, &b, -1), WaitTimeout);
}

TEST(Wait, EventResetsItselfWhenReported) {
  AutoResetEvent a, b;
  b.Signal();
  b.Signal();  // signalling twice is still one signal
  EXPECT_EQ(WaitForAny(&a, &b, 1000), 1);
  EXPECT_EQ(WaitForAny(&a, &b, 20), WaitTimeout);
  EXPECT_FALSE(b.ConsumeSignal());
}

TEST(Wait, SlotZeroIsAskedFirst) {
  AutoResetEvent a, b;
  a.Signal();
  b.Signal();
  // This wait consumes only the signal of slot 0, so the second one still finds slot 1.
  EXPECT_EQ(WaitForAny(&a, &b, 1000), 0);
  EXPECT_EQ(WaitForAny(&a, &b, 1000), 1);
}

TEST(Wait, SignalFromAnotherThreadWakesTheWaiter) {
  AutoResetEvent a, b;
  std::thread signaller([&] {
    platform::SleepMs(30);
    a.Signal();
  });
  // A missed wake-up would run into the long time-out and report WaitTimeout.
  EXPECT_EQ(WaitForAny(&b, &a, 30000), 1);
  signaller.join();
}

// A waitable that stays signalled once set, like a reader thread that has ended.
class Latch : public platform::Waitable {
 public:
  void Set() {
    // The flag must be set before the notification, or a woken waiter could find it false and go
    // back to sleep.
    set_ = true;
    platform::NotifyWaiters();
  }
  bool ConsumeSignal() override { return set_; }

 private:
  std::atomic<bool> set_{false};
};

TEST(Wait, NotifyWaitersWakesForOtherWaitables) {
  AutoResetEvent event;
  Latch latch;
  std::thread setter([&] {
    platform::SleepMs(30);
    latch.Set();
  });
  EXPECT_EQ(WaitForAny(&event, &latch, 30000), 1);
  // The latch never clears, so even a wait without time reports it again.
  EXPECT_EQ(WaitForAny(&event, &latch, 0), 1);
  setter.join();
}

}  // namespace
