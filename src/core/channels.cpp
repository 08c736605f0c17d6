#include "core/channels.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "core/traffic_log.h"
#include "platform/clock.h"

namespace core {
namespace {

using std::chrono::milliseconds;

// A write blocked this long means the engine has stopped reading: senders stop waiting for it.
constexpr std::uint32_t StallMs = 200;
// A sender waits no longer than this for its own line in any case.
constexpr std::uint32_t SenderWaitCapMs = 2000;
// Taking the input back waits this long for a write under way.
constexpr long long TakeWaitMs = 1000;
// No pause is longer than a day; a huge Delay must not overflow the clock.
constexpr long long LongestPauseMs = 86400000;

struct QueuedLine {
  std::string line;
  std::uint32_t requested = 0;  // tick count of the request
  std::int64_t delayMs = 0;
};

// One engine input and the thread that writes to it. Shared with that thread, which outlives
// the channel's hold on it when a write never returns.
struct EngineWriter {
  explicit EngineWriter(platform::Handle h) : input(h) {}
  const platform::Handle input;
  std::mutex lock;  // guards the rest; never held during a write or a pause
  std::condition_variable changed;
  std::deque<QueuedLine> queue;
  std::uint64_t requested = 0;  // lines sent
  std::uint64_t done = 0;       // lines written, or dropped once the input was taken back
  bool pacing = false;          // waiting out a Delay
  bool writing = false;         // inside a write, since writeStart
  std::uint32_t writeStart = 0;
  bool hasWritten = false;  // and the last write ended at lastWrite
  std::uint32_t lastWrite = 0;
  bool released = false;   // the input was taken back: nothing more is written
  bool abandoned = false;  // and the taker gave up waiting: close the input, log nothing more
  bool finished = false;
};

struct Channels {
  std::mutex guiLock;
  std::mutex engineLock;                            // guards the engine input's fields below
  platform::Handle guiOutput = platform::NoHandle;  // NoHandle: standard output
  std::shared_ptr<EngineWriter> writer;
  std::thread writerThread;
  // Written by the sender itself: only when no writer thread could be made.
  platform::Handle directInput = platform::NoHandle;
  std::atomic<std::int64_t (*)()> delaySource{nullptr};
};

// Never destroyed: a writer thread may still be blocked in a write when the process ends.
Channels& Out() {
  static Channels* channels = new Channels;
  return *channels;
}

// The text as one write: a line feed appended when it does not end with one.
std::string AsLine(std::string_view text) {
  std::string line(text);
  if (line.back() != '\n') line.push_back('\n');
  return line;
}

void RunWriter(const std::shared_ptr<EngineWriter>& w) {
  std::unique_lock lock(w->lock);
  while (!w->released) {
    if (w->queue.empty()) {
      w->changed.wait(lock);
      continue;
    }
    const std::uint32_t now = platform::TickCount();
    const QueuedLine& next = w->queue.front();
    long long pause =
        PaceWaitMs(next.delayMs, now - next.requested, w->hasWritten, now - w->lastWrite);
    if (pause > 0) {
      w->pacing = true;
      w->changed.notify_all();
      w->changed.wait_for(lock, milliseconds(std::min(pause, LongestPauseMs)));
      continue;
    }
    w->pacing = false;
    QueuedLine item = std::move(w->queue.front());
    w->queue.pop_front();
    w->writing = true;
    w->writeStart = now;
    lock.unlock();
    platform::WriteAll(w->input, item.line.data(), item.line.size());  // a failure is ignored
    lock.lock();
    w->writing = false;
    w->hasWritten = true;
    w->lastWrite = platform::TickCount();
    // Logged after the write, under the writer's lock: the log keeps the order of the writes.
    if (!w->abandoned) LogLine(item.line, TagEngineOut);
    ++w->done;
    w->changed.notify_all();
  }
  w->pacing = false;
  if (!w->abandoned)
    for (const QueuedLine& rest : w->queue) LogLine(rest.line, TagEngineOut);
  w->done += w->queue.size();
  w->queue.clear();
  if (w->abandoned) platform::CloseHandle(w->input);
  w->finished = true;
  w->changed.notify_all();
}

// Waits for the sender's own line, unless the writer is pausing for a Delay or stuck in a write.
void AwaitOwnLine(EngineWriter& w, std::uint64_t ticket) {
  std::unique_lock lock(w.lock);
  const std::uint32_t start = platform::TickCount();
  for (;;) {
    if (w.done >= ticket || w.released || w.pacing) return;
    const std::uint32_t now = platform::TickCount();
    if (w.writing && now - w.writeStart >= StallMs) return;
    if (now - start >= SenderWaitCapMs) return;
    w.changed.wait_for(lock, milliseconds(20));
  }
}

std::shared_ptr<EngineWriter> CurrentWriter() {
  Channels& out = Out();
  std::lock_guard guard(out.engineLock);
  return out.writer;
}

}  // namespace

long long PaceWaitMs(std::int64_t delayMs, std::uint32_t sinceRequestMs, bool hasWritten,
                     std::uint32_t sinceLastWriteMs) {
  if (delayMs <= 0) return 0;
  const std::uint32_t since =
      hasWritten ? std::min(sinceRequestMs, sinceLastWriteMs) : sinceRequestMs;
  return delayMs > since ? static_cast<long long>(delayMs - since) : 0;
}

void SendToGui(std::string_view text) {
  if (text.empty()) return;
  std::string line = AsLine(text);
  Channels& out = Out();
  std::lock_guard guard(out.guiLock);
  platform::Handle target =
      out.guiOutput == platform::NoHandle ? platform::StdOutput() : out.guiOutput;
  platform::WriteAll(target, line.data(), line.size());
  LogLine(line, TagGuiOut);
}

void SendToEngine(std::string_view text) {
  if (text.empty()) return;
  Channels& out = Out();
  std::int64_t (*delaySource)() = out.delaySource.load();
  const std::int64_t delay = delaySource != nullptr ? delaySource() : 0;
  std::string line = AsLine(text);
  std::shared_ptr<EngineWriter> writer;
  std::uint64_t ticket = 0;
  {
    std::lock_guard guard(out.engineLock);
    if (out.writer == nullptr) {
      if (out.directInput != platform::NoHandle)
        platform::WriteAll(out.directInput, line.data(), line.size());
      LogLine(line, TagEngineOut);
      return;
    }
    writer = out.writer;
    std::lock_guard queued(writer->lock);
    // With the writer idle and no pause due, a line the pipe has room for goes at once from
    // here: handing it over would cost every move relayed a thread's wake-up.
    if (delay <= 0 && writer->queue.empty() && !writer->writing && !writer->released &&
        platform::WriteWithoutWaiting(writer->input, line.data(), line.size())) {
      writer->hasWritten = true;
      writer->lastWrite = platform::TickCount();
      LogLine(line, TagEngineOut);
      ++writer->requested;
      ++writer->done;
      writer->changed.notify_all();
      return;
    }
    writer->queue.push_back({std::move(line), platform::TickCount(), delay});
    ticket = ++writer->requested;
    writer->changed.notify_all();
  }
  if (delay <= 0) AwaitOwnLine(*writer, ticket);
}

bool AwaitEngineWrites(long long timeoutMs) {
  std::shared_ptr<EngineWriter> w = CurrentWriter();
  if (w == nullptr) return true;
  std::unique_lock lock(w->lock);
  const std::uint64_t target = w->requested;
  const long long wait = std::clamp(timeoutMs, 0ll, LongestPauseMs);
  return w->changed.wait_for(lock, milliseconds(wait), [&] {
    return w->done >= target || w->released;
  }) && w->done >= target;
}

bool EngineWritesPending() {
  std::shared_ptr<EngineWriter> w = CurrentWriter();
  if (w == nullptr) return false;
  std::lock_guard guard(w->lock);
  return w->done < w->requested;
}

void SetEngineDelaySource(std::int64_t (*source)()) {
  Out().delaySource.store(source);
}

void SetEngineInput(platform::Handle handle) {
  TakeEngineInput();  // its owner closes it
  if (handle == platform::NoHandle) return;
  Channels& out = Out();
  auto writer = std::make_shared<EngineWriter>(handle);
  std::thread thread;
  try {
    thread = std::thread(RunWriter, writer);
  } catch (const std::system_error&) {
    std::lock_guard guard(out.engineLock);
    out.directInput = handle;
    return;
  }
  std::lock_guard guard(out.engineLock);
  out.writer = std::move(writer);
  out.writerThread = std::move(thread);
}

platform::Handle TakeEngineInput() {
  Channels& out = Out();
  std::shared_ptr<EngineWriter> w;
  std::thread thread;
  {
    std::lock_guard guard(out.engineLock);
    w = std::move(out.writer);
    thread = std::move(out.writerThread);
    platform::Handle direct = std::exchange(out.directInput, platform::NoHandle);
    if (w == nullptr) return direct;
  }
  bool finished;
  {
    std::unique_lock lock(w->lock);
    w->released = true;
    w->changed.notify_all();
    finished = w->changed.wait_for(lock, milliseconds(TakeWaitMs), [&] { return w->finished; });
    if (!finished) w->abandoned = true;
  }
  if (!finished) {
    thread.detach();
    return platform::NoHandle;
  }
  thread.join();
  return w->input;
}

void SetGuiOutput(platform::Handle handle) {
  Channels& out = Out();
  std::lock_guard guard(out.guiLock);
  out.guiOutput = handle;
}

}  // namespace core
