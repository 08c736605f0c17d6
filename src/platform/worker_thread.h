// Reader threads that deliver lines, and the periodic timer thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "platform/os_io.h"
#include "platform/wait.h"

namespace platform {

// Called once per line (line feed removed, carriage returns dropped); false ends the reader.
using LineHandler = bool (*)(const std::string& line, std::uint32_t context);
// Called once for each line that grows past MaxLineBytes, when it does.
using LongLineNote = void (*)(std::uint32_t context);

// The longest line a reader keeps: the rest of a longer line is dropped up to its line feed, and
// the line is delivered cut to this length.
inline constexpr std::size_t MaxLineBytes = 64 * 1024;

// Reads a handle in blocks and hands each complete line to its handler. A last line without a
// line feed is never delivered; no line is delivered after the handler returned false. A line
// holds at most MaxLineBytes, so a peer that never ends its line cannot exhaust memory.
// A read error ends the loop like the end of input (retrying it would only spin). The waitable
// is signalled once the reading loop has ended.
class WorkerThread : public Waitable {
 public:
  WorkerThread() = default;
  ~WorkerThread() override;
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  Handle source = NoHandle;
  std::uint32_t context = 0;
  LineHandler lineHandler = nullptr;
  LongLineNote longLineNote = nullptr;

  bool Start(int priority);  // true when a thread runs (also when one already did)
  // Waits up to 1000 ms for the loop to end, cancelling a blocked read; the thread is gone after.
  void Stop() { Stop(1000); }
  // The same with another wait; 0 cancels a blocked read at once (shutdown, reading the GUI).
  void Stop(std::uint32_t waitMs);
  bool HasThread() const;         // a thread was started and not yet stopped
  bool HasEnded() const;          // the reading loop has ended
  bool ConsumeSignal() override;  // true once the loop has ended (stays true)

 private:
  void Run();
  mutable std::mutex lock_;  // guards thread_ (Start, Stop and HasThread come from any thread)
  std::thread thread_;
  ReadCancel cancel_;
  std::atomic<bool> ended_{false};
};

using TickFunction = void (*)();

// Sleeps for a period, calls its tick, repeats until stopped.
class TimerThread {
 public:
  TimerThread() = default;
  virtual ~TimerThread();
  TimerThread(const TimerThread&) = delete;
  TimerThread& operator=(const TimerThread&) = delete;

  TickFunction tick = nullptr;

  bool Start(int periodMs, int priority);  // a running thread only gets the new period stored
  void Stop();                             // clears running and waits for the thread to end
  bool IsRunning() const;

 private:
  void Run(int periodMs);
  mutable std::mutex lock_;  // guards thread_
  std::thread thread_;
  std::atomic<int> period_{1000};
  std::atomic<bool> running_{false};
};

}  // namespace platform
