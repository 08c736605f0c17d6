#include "platform/worker_thread.h"

#include <algorithm>
#include <system_error>

#include "platform/clock.h"

namespace platform {

namespace {

constexpr std::size_t kReadBlock = 4096;
constexpr int kTimerSliceMs = 50;

// Takes the thread out of its owner under the lock, so that joining happens without it and a
// handler that asks its own reader anything cannot deadlock against Stop.
std::thread TakeThread(std::mutex& lock, std::thread& thread) {
  std::lock_guard<std::mutex> guard(lock);
  return std::move(thread);
}

}  // namespace

WorkerThread::~WorkerThread() {
  Stop();
}

bool WorkerThread::Start(int priority) {
  std::lock_guard<std::mutex> guard(lock_);
  if (thread_.joinable()) return true;
  cancel_.Clear();
  ended_ = false;
  // A new thread inherits its creator's nice value, which is what priority 0 (normal) means
  // here; the adapter starts its threads with nothing else.
  (void)priority;
  try {
    thread_ = std::thread(&WorkerThread::Run, this);
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void WorkerThread::Stop(std::uint32_t waitMs) {
  std::thread thread = TakeThread(lock_, thread_);
  if (!thread.joinable()) return;
  if (thread.get_id() == std::this_thread::get_id()) {
    // Stopped from its own handler: the loop ends at its next read.
    cancel_.Signal();
    thread.detach();
    return;
  }
  std::uint32_t start = TickCount();
  while (!ended_ && TickCount() - start < waitMs) SleepMs(5);
  // A reader still blocked in a read is woken; the handler is our own code and returns.
  cancel_.Signal();
  thread.join();
}

bool WorkerThread::HasThread() const {
  std::lock_guard<std::mutex> guard(lock_);
  return thread_.joinable();
}

bool WorkerThread::HasEnded() const {
  return ended_;
}

bool WorkerThread::ConsumeSignal() {
  return ended_;
}

void WorkerThread::Run() {
  std::string line;
  char block[kReadBlock];
  bool reading = true;
  bool cut = false;  // the line has passed MaxLineBytes; the rest of it is dropped
  while (reading) {
    // End, error and cancel all end the loop: retrying a failed read would only spin.
    long long got = ReadBytes(source, block, sizeof block, &cancel_);
    if (got <= 0) break;
    for (long long i = 0; i < got; ++i) {
      char c = block[i];
      if (c == '\n') {
        if (lineHandler != nullptr && !lineHandler(line, context)) {
          reading = false;
          break;
        }
        line.clear();
        cut = false;
      } else if (c != '\r') {
        if (line.size() < MaxLineBytes) {
          line += c;
        } else if (!cut) {
          cut = true;
          if (longLineNote != nullptr) longLineNote(context);
        }
      }
    }
  }
  ended_ = true;
  NotifyWaiters();
}

TimerThread::~TimerThread() {
  Stop();
}

bool TimerThread::Start(int periodMs, int priority) {
  period_ = periodMs;
  std::lock_guard<std::mutex> guard(lock_);
  if (thread_.joinable()) return true;
  running_ = true;
  (void)priority;  // as for the readers
  try {
    thread_ = std::thread(&TimerThread::Run, this, period_.load());
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void TimerThread::Stop() {
  running_ = false;
  std::thread thread = TakeThread(lock_, thread_);
  if (!thread.joinable()) return;
  if (thread.get_id() == std::this_thread::get_id()) {
    thread.detach();
    return;
  }
  thread.join();
}

bool TimerThread::IsRunning() const {
  std::lock_guard<std::mutex> guard(lock_);
  return running_ && thread_.joinable();
}

// The period is taken once, when the thread is made: a later Start only stores the period for
// the next thread.
void TimerThread::Run(int periodMs) {
  const std::uint32_t period = static_cast<std::uint32_t>(std::max(periodMs, 1));
  while (running_) {
    // Short slices keep Stop prompt; the tick still comes once per period.
    std::uint32_t start = TickCount();
    for (std::uint32_t slept = 0; running_ && slept < period; slept = TickCount() - start)
      SleepMs(std::min<std::uint32_t>(period - slept, kTimerSliceMs));
    if (!running_) break;
    if (tick != nullptr) tick();
  }
}

}  // namespace platform
