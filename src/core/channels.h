// The two output channels: every line to the GUI and to the engine passes here and is logged.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "core/traffic_log.h"
#include "platform/event_loop.h"
#include "platform/os_io.h"

namespace core {

class GuiChannel {
 public:
  static constexpr std::size_t BatchBytes = 8 * 1024;

  explicit GuiChannel(TrafficLog& log) : log_(log) {}
  GuiChannel(const GuiChannel&) = delete;
  GuiChannel& operator=(const GuiChannel&) = delete;

  // Writes text (a line feed appended when missing) to the GUI and logs it "C<"; inside a
  // Batch the lines wait for its end and go out together in one write (in one per BatchBytes
  // when there are more).
  void Send(std::string_view text);
  // Redirects the channel (tests); NoHandle is standard output.
  void SetOutput(platform::Handle handle) { output_ = handle; }

  // What one turn of the loop sends, written at its end.
  class Batch {
   public:
    explicit Batch(GuiChannel& channel) : channel_(channel) { ++channel_.batches_; }
    ~Batch() {
      if (--channel_.batches_ == 0) channel_.Flush();
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    GuiChannel& channel_;
  };

 private:
  void Flush();
  TrafficLog& log_;
  platform::Handle output_ = platform::NoHandle;
  int batches_ = 0;
  std::string pending_;
};

// Lines for the engine: each waits out the Delay (counted from the later of its request and the
// previous line's write), then goes to the engine's input writer, which never blocks the loop.
// Without an input the lines are only logged.
class EngineChannel {
 public:
  explicit EngineChannel(TrafficLog& log) : log_(log) {}
  EngineChannel(const EngineChannel&) = delete;
  EngineChannel& operator=(const EngineChannel&) = delete;

  // The engine's input from now on: the loop's writer of that id.
  void Attach(platform::EventLoop& loop, int writer);
  // The engine's input is gone: lines not yet handed over are only logged, and the writer is
  // closed (what it has not written is dropped).
  void Detach();
  // Writes straight to a handle instead (tests); NoHandle for none.
  void SetDirectOutput(platform::Handle handle) { direct_ = handle; }
  // The Delay setting in ms.
  void SetDelay(std::int64_t delayMs) { delayMs_ = delayMs; }

  // Queues text (a line feed appended when missing); it goes at once when no Delay is due
  // (inside a Batch, at its end). Logged "S<" when it leaves.
  void Send(std::string_view text);

  // What one turn of the loop sends the engine, handed to its writer in one write at the end:
  // the engine reads the lines as it would have, with one system call instead of one per line.
  class Batch {
   public:
    explicit Batch(EngineChannel& channel) : channel_(channel) { ++channel_.batches_; }
    ~Batch() {
      if (--channel_.batches_ == 0) channel_.FlushBatch();
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    EngineChannel& channel_;
  };

  // Hands over the lines whose Delay has passed by nowMs.
  void Pump(std::int64_t nowMs);
  // Drops the lines still waiting out their Delay (they count as written, and are logged as not
  // sent); how many.
  std::size_t DropQueued();
  // When the next waiting line is due, or -1 when none waits.
  std::int64_t NextDueMs() const;
  // Whether lines sent are still waiting, here or in the writer.
  bool WritesPending() const;
  // Lines sent so far, of them the ones past their Delay (handed to the writer, written, or
  // dropped), and of those the ones written whole (or dropped).
  std::uint64_t Sent() const { return sent_; }
  std::uint64_t HandedOver() const { return settled_ + handed_; }
  std::uint64_t Written() const;

 private:
  struct Queued {
    std::string line;
    std::int64_t requested = 0;
    std::int64_t delayMs = 0;
  };
  std::int64_t DueMs(const Queued& line) const;
  void HandOver(Queued& line, std::int64_t nowMs);
  void FlushBatch();

  TrafficLog& log_;
  platform::EventLoop* loop_ = nullptr;
  int writer_ = 0;
  platform::Handle direct_ = platform::NoHandle;
  std::int64_t delayMs_ = 0;
  std::deque<Queued> queue_;
  bool hasWritten_ = false;
  std::int64_t lastWrite_ = 0;
  std::uint64_t sent_ = 0;
  // Lines done without the current writer: written straight, only logged, or dropped.
  std::uint64_t settled_ = 0;
  std::uint64_t handed_ = 0;      // lines handed to the current writer (or to the batch)
  std::uint64_t writerBase_ = 0;  // the writer's own count when it was attached
  int batches_ = 0;
  std::string batch_;             // lines left for the writer at the end of the batch
  std::uint64_t batchLines_ = 0;
};

// When a line asked for at requestedMs may leave: Delay after the later of its request and the
// previous write (at lastWriteMs; ignored while nothing has been written), so that lines sent
// together still leave Delay apart. With no Delay, at its request. Saturates at the 64-bit limit.
std::int64_t PaceDueMs(std::int64_t delayMs, std::int64_t requestedMs, bool hasWritten,
                       std::int64_t lastWriteMs);

}  // namespace core
