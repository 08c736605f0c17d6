/*
 * Runs the loop on queues shared with detached threads. A reader pump splits what it reads into
 * numbered events, which Take hands out in order of arrival; a writer pump takes the bytes Write
 * has queued and writes them with the lock released. One condition variable serves both
 * directions: it wakes Wait on new events or finished writes, and the writer pumps on new bytes or
 * closing. The lists of records and the id counter are used without the lock, so the loop's
 * methods must not be called from several threads at once.
 */
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/event_loop.h"
#include "platform/line_queue.h"
#include "platform/line_splitter.h"

// Anonymous pipes have neither poll nor overlapped I/O here, so each pipe gets a pump thread that
// does its blocking reads or writes. A pump touches only its own record, under the shared lock,
// and keeps a reference to it: a pump can outlive the loop while it is blocked in a read.

namespace platform {

namespace {

constexpr DWORD PumpBlock = 64 * 1024;

// Held through a shared_ptr by the loop and by each pump, so the mutex still exists when a blocked
// pump returns after the loop is gone.
struct Shared {
  std::mutex lock;
  std::condition_variable changed;
  // One count for all sources, so that Take can compare the fronts of two queues.
  std::uint64_t arrivals = 0;
  bool progress = false;  // a write finished since the last Wait
};

struct ReaderRecord {
  int id = 0;
  HANDLE handle = nullptr;
  // Guarded by Shared::lock.
  bool paused = false;
  bool removed = false;
  bool closeAfter = false;
  LineQueue<LoopEvent::Kind> events;
};

struct WriterRecord {
  int id = 0;
  HANDLE handle = nullptr;
  // Guarded by Shared::lock.
  std::deque<std::pair<std::string, std::uint64_t>> queue;  // bytes and the units they hold
  // Covers bytes that have left the queue but are not written yet; without it WritesPending would
  // miss them.
  bool busy = false;  // a write is under way
  bool closed = false;
  std::uint64_t done = 0;
};

bool IsValid(Handle h) {
  return h != NoHandle && h != 0;
}

// The caller holds Shared::lock: an event must get its number and its place in the queue in one
// step.
void Push(Shared& shared, ReaderRecord& r, LoopEvent::Kind kind, std::string_view text) {
  r.events.Push(shared.arrivals++, kind, text);
}

// Ends when the handle is invalid, a read fails or brings no bytes, or the source is removed. A
// paused source is still read: its lines gather in its queue, and only their delivery waits.
void RunReader(std::shared_ptr<Shared> shared, std::shared_ptr<ReaderRecord> r) {
  LineSplitter splitter;
  std::vector<char> block(PumpBlock);
  for (;;) {
    DWORD got = 0;
    const bool ok = IsValid(reinterpret_cast<Handle>(r->handle)) &&
                    ::ReadFile(r->handle, block.data(), PumpBlock, &got, nullptr) && got > 0;
    // Taken only after the read, which may block for any length of time while Take and Write need
    // the lock.
    std::lock_guard<std::mutex> guard(shared->lock);
    // Comes before the result is looked at, so nothing enters the queue RemoveReader has cleared.
    // No read uses the handle any more, so it can be closed here.
    if (r->removed) {
      if (r->closeAfter) ::CloseHandle(r->handle);
      return;
    }
    if (!ok) {
      Push(*shared, *r, LoopEvent::End, {});
      shared->changed.notify_all();
      return;
    }
    splitter.Feed(
        std::string_view(block.data(), got),
        [&](std::string_view line) { Push(*shared, *r, LoopEvent::Line, line); },
        [&] { Push(*shared, *r, LoopEvent::Cut, {}); });
    // One wake-up per block is enough. A block that completes no line wakes nobody.
    if (!r->paused && !r->events.Empty()) shared->changed.notify_all();
  }
}

void RunWriter(std::shared_ptr<Shared> shared, std::shared_ptr<WriterRecord> w) {
  std::unique_lock<std::mutex> lock(shared->lock);
  for (;;) {
    // Other pumps' notifications arrive here too, so the condition is tested again after each
    // wake-up.
    shared->changed.wait(lock, [&] { return w->closed || !w->queue.empty(); });
    if (w->closed) break;
    // Moved out of the queue so that Write can append to it while the lock is released.
    std::string bytes = std::move(w->queue.front().first);
    const std::uint64_t units = w->queue.front().second;
    w->queue.pop_front();
    w->busy = true;
    lock.unlock();
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
      DWORD put = 0;
      // WriteFile takes a 32-bit count, so a longer text goes out in pieces of at most 1 GiB; a
      // short write continues from where it stopped.
      if (!::WriteFile(w->handle, data, static_cast<DWORD>(std::min<std::size_t>(left, 1u << 30)),
                       &put, nullptr) ||
          put == 0)
        break;  // a reader that died: the line is dropped, as later ones will be
      data += put;
      left -= put;
    }
    lock.lock();
    w->busy = false;
    // Counted after a failed write too, so dropped lines do not hold WritesDone back.
    w->done += units;
    shared->progress = true;
    shared->changed.notify_all();
  }
  for (const auto& rest : w->queue) w->done += rest.second;
  w->queue.clear();
  ::CloseHandle(w->handle);
}

}  // namespace

struct EventLoop::State {
  std::shared_ptr<Shared> shared = std::make_shared<Shared>();
  int nextId = 1;
  std::vector<std::shared_ptr<ReaderRecord>> readers;
  std::vector<std::shared_ptr<WriterRecord>> writers;

  std::shared_ptr<ReaderRecord> FindReader(int id) const {
    for (const auto& r : readers)
      if (r->id == id) return r;
    return nullptr;
  }
  std::shared_ptr<WriterRecord> FindWriter(int id) const {
    for (const auto& w : writers)
      if (w->id == id) return w;
    return nullptr;
  }
  // With the lock held.
  bool EventReady() const {
    for (const auto& r : readers)
      if (!r->paused && !r->events.Empty()) return true;
    return false;
  }
};

EventLoop::EventLoop() : state_(std::make_unique<State>()) {}

// Pumps still blocked in a read or a write end when it returns; each holds what it needs.
EventLoop::~EventLoop() {
  std::lock_guard<std::mutex> guard(state_->shared->lock);
  // closeAfter stays false here, so these handles are left open for their owner, while each writer
  // pump closes its own.
  for (const auto& r : state_->readers) r->removed = true;
  for (const auto& w : state_->writers) w->closed = true;
  state_->shared->changed.notify_all();
}

int EventLoop::AddReader(Handle h) {
  State& s = *state_;
  auto record = std::make_shared<ReaderRecord>();
  record->id = s.nextId++;
  record->handle = reinterpret_cast<HANDLE>(h);
  s.readers.push_back(record);
  // Without a thread nothing would ever read the source, so it is reported as ended at once.
  try {
    std::thread(RunReader, s.shared, record).detach();
  } catch (const std::system_error&) {
    std::lock_guard<std::mutex> guard(s.shared->lock);
    Push(*s.shared, *record, LoopEvent::End, {});
  }
  return record->id;
}

void EventLoop::RemoveReader(int id, bool closeAfter) {
  State& s = *state_;
  auto it = std::find_if(s.readers.begin(), s.readers.end(),
                         [id](const auto& r) { return r->id == id; });
  if (it == s.readers.end()) return;
  {
    std::lock_guard<std::mutex> guard(s.shared->lock);
    (*it)->removed = true;
    (*it)->closeAfter = closeAfter;
    (*it)->events.Clear();
  }
  s.readers.erase(it);
}

void EventLoop::Pause(int id, bool paused) {
  std::shared_ptr<ReaderRecord> r = state_->FindReader(id);
  if (r == nullptr) return;
  std::lock_guard<std::mutex> guard(state_->shared->lock);
  // Needs no notification: the next Wait tests for ready events before it sleeps.
  r->paused = paused;
}

int EventLoop::AddWriter(Handle h) {
  State& s = *state_;
  auto record = std::make_shared<WriterRecord>();
  record->id = s.nextId++;
  record->handle = reinterpret_cast<HANDLE>(h);
  s.writers.push_back(record);
  try {
    std::thread(RunWriter, s.shared, record).detach();
  } catch (const std::system_error&) {
    std::lock_guard<std::mutex> guard(s.shared->lock);
    record->closed = true;  // every write is dropped
  }
  return record->id;
}

void EventLoop::Write(int id, std::string_view bytes, std::uint64_t units) {
  std::shared_ptr<WriterRecord> w = state_->FindWriter(id);
  if (w == nullptr) return;
  std::lock_guard<std::mutex> guard(state_->shared->lock);
  // CloseWriter also removes the record from the list, so this is reached when the pump could not
  // be started.
  if (w->closed) {
    w->done += units;
    return;
  }
  w->queue.emplace_back(std::string(bytes), units);
  state_->shared->changed.notify_all();
}

bool EventLoop::WritesPending(int id) const {
  std::shared_ptr<WriterRecord> w = state_->FindWriter(id);
  if (w == nullptr) return false;
  std::lock_guard<std::mutex> guard(state_->shared->lock);
  return w->busy || !w->queue.empty();
}

std::uint64_t EventLoop::WritesDone(int id) const {
  std::shared_ptr<WriterRecord> w = state_->FindWriter(id);
  if (w == nullptr) return 0;
  std::lock_guard<std::mutex> guard(state_->shared->lock);
  return w->done;
}

void EventLoop::CloseWriter(int id) {
  State& s = *state_;
  auto it = std::find_if(s.writers.begin(), s.writers.end(),
                         [id](const auto& w) { return w->id == id; });
  if (it == s.writers.end()) return;
  {
    std::lock_guard<std::mutex> guard(s.shared->lock);
    (*it)->closed = true;
    // Wakes an idle pump so that it can close the handle; a busy one sees the flag after its
    // write. The pump's own reference keeps the record alive after the erase below.
    s.shared->changed.notify_all();
  }
  s.writers.erase(it);
}

void EventLoop::Wait(std::int64_t timeoutMs) {
  State& s = *state_;
  std::unique_lock<std::mutex> lock(s.shared->lock);
  auto ready = [&] { return s.EventReady() || s.shared->progress; };
  if (timeoutMs < 0) {
    s.shared->changed.wait(lock, ready);
  } else {
    // No wait is longer than a day: a huge time-out must not overflow the clock.
    s.shared->changed.wait_for(lock, std::chrono::milliseconds(std::min<std::int64_t>(timeoutMs, 86400000)), ready);
  }
  // Cleared on leaving, not on entry, so a write that finished between two waits makes the next
  // one return at once.
  s.shared->progress = false;
}

bool EventLoop::Take(LoopEvent& event) {
  State& s = *state_;
  std::lock_guard<std::mutex> guard(s.shared->lock);
  ReaderRecord* first = nullptr;
  for (const auto& r : s.readers) {
    if (r->paused || r->events.Empty()) continue;
    // With fronts numbered 7 and 4, the source holding 4 goes first. A paused source is passed
    // over, so its older events can come out after newer ones of others.
    if (first == nullptr || r->events.FrontArrival() < first->events.FrontArrival()) first = r.get();
  }
  if (first == nullptr) return false;
  event.source = first->id;
  event.kind = first->events.Pop(event.text);
  return true;
}

}  // namespace platform
