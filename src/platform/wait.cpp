#include "platform/wait.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

namespace {

// One lock and one condition for every waitable: the main loop is the only waiter, and
// signals are rare, so a shared generation counter is all that is needed.
std::mutex& WaitLock() {
  static std::mutex lock;
  return lock;
}

std::condition_variable& WaitCondition() {
  static std::condition_variable condition;
  return condition;
}

std::uint64_t generation = 0;  // guarded by WaitLock()

}  // namespace

void NotifyWaiters() {
  {
    std::lock_guard<std::mutex> guard(WaitLock());
    ++generation;
  }
  WaitCondition().notify_all();
}

void AutoResetEvent::Signal() {
  {
    std::lock_guard<std::mutex> guard(WaitLock());
    signalled_ = true;
    ++generation;
  }
  WaitCondition().notify_all();
}

bool AutoResetEvent::ConsumeSignal() {
  std::lock_guard<std::mutex> guard(WaitLock());
  bool was = signalled_;
  signalled_ = false;
  return was;
}

int WaitForAny(Waitable* slot0, Waitable* slot1, int timeoutMs) {
  if (slot0 == nullptr || slot1 == nullptr) return WaitFailed;
  auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
  for (;;) {
    // The generation is taken before the slots are asked, so a signal that comes between the
    // question and the sleep is not missed.
    std::uint64_t seen;
    {
      std::lock_guard<std::mutex> guard(WaitLock());
      seen = generation;
    }
    if (slot0->ConsumeSignal()) return 0;
    if (slot1->ConsumeSignal()) return 1;
    std::unique_lock<std::mutex> lock(WaitLock());
    if (!WaitCondition().wait_until(lock, deadline, [&] { return generation != seen; }))
      return WaitTimeout;
  }
}

}  // namespace platform
