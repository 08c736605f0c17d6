/*
 * Frames outgoing text as lines, logs it and writes it to the GUI or the engine. GUI lines gather
 * in one buffer, flushed when the outermost batch ends or the buffer grows large. Engine lines are
 * queued with the delay in force when they were requested, and Pump releases them in order to the
 * loop's writer or into a batch for it. Running counts show how far those lines have got.
 */
#include "core/channels.h"

#include <algorithm>
#include <limits>

#include "platform/clock.h"

namespace core {
namespace {

// text must not be empty, since back() needs a character; both Send methods return early for that
// reason.
void AppendLine(std::string& out, std::string_view text) {
  out.append(text);
  if (text.back() != '\n') out.push_back('\n');
}

}  // namespace

std::int64_t PaceDueMs(std::int64_t delayMs, std::int64_t requestedMs, bool hasWritten,
                       std::int64_t lastWriteMs) {
  if (delayMs <= 0) return requestedMs;
  // With a delay of 100, a request at 1000 and a last write at 1050, the line is due at 1150.
  const std::int64_t from = hasWritten ? std::max(requestedMs, lastWriteMs) : requestedMs;
  // The limit is compared after subtracting, because adding first could overflow a signed integer.
  return from > std::numeric_limits<std::int64_t>::max() - delayMs ? std::numeric_limits<std::int64_t>::max()
                                                                  : from + delayMs;
}

void GuiChannel::Send(std::string_view text) {
  if (text.empty()) return;
  const std::size_t start = pending_.size();
  AppendLine(pending_, text);
  // Logged before Flush, which clears the buffer this view points into.
  log_.Line(std::string_view(pending_).substr(start), TagGuiOut);
  // A turn of thousands of thinking lines goes out in a few writes of whole lines, not in one
  // that would hold them all in memory.
  if (batches_ == 0 || pending_.size() >= BatchBytes) Flush();
}

void GuiChannel::Flush() {
  if (pending_.empty()) return;
  platform::Handle target = output_ == platform::NoHandle ? platform::StdOutput() : output_;
  platform::WriteAll(target, pending_.data(), pending_.size());  // a failure is ignored
  pending_.clear();
}

void EngineChannel::Attach(platform::EventLoop& loop, int writer) {
  Detach();
  loop_ = &loop;
  writer_ = writer;
  writerBase_ = loop.WritesDone(writer);
  handed_ = 0;
}

void EngineChannel::Detach() {
  // Batched lines were logged on hand-over, so only queued ones are logged here.
  for (const Queued& rest : queue_) log_.Line(rest.line, TagEngineOut);
  // Lines handed to the old writer count as settled from here on, so Written does not fall when
  // handed_ restarts at zero.
  settled_ += handed_ + queue_.size();
  handed_ = 0;
  queue_.clear();
  batch_.clear();
  batchLines_ = 0;
  if (loop_ != nullptr) loop_->CloseWriter(writer_);
  loop_ = nullptr;
  writer_ = 0;
}

void EngineChannel::Send(std::string_view text) {
  if (text.empty()) return;
  Queued queued;
  AppendLine(queued.line, text);
  queued.requested = platform::NowMs();
  queued.delayMs = delayMs_;
  ++sent_;
  if (loop_ == nullptr) {
    // Nothing to pace: the line is written straight away, or only logged without an input.
    HandOver(queued, queued.requested);
    return;
  }
  queue_.push_back(std::move(queued));
  // Pumping at the line's own request time releases it at once when its delay is zero and nothing
  // ahead of it is still waiting.
  Pump(queue_.back().requested);
}

std::int64_t EngineChannel::DueMs(const Queued& line) const {
  return PaceDueMs(line.delayMs, line.requested, hasWritten_, lastWrite_);
}

void EngineChannel::HandOver(Queued& line, std::int64_t nowMs) {
  if (loop_ != nullptr && batches_ > 0) {
    batch_.append(line.line);
    ++batchLines_;
    ++handed_;
  } else if (loop_ != nullptr) {
    loop_->Write(writer_, line.line);
    ++handed_;
  } else {
    if (direct_ != platform::NoHandle) platform::WriteAll(direct_, line.line.data(), line.line.size());
    ++settled_;
  }
  hasWritten_ = true;
  lastWrite_ = nowMs;
  // Logged as it leaves: the log keeps the order of the writes.
  log_.Line(line.line, TagEngineOut);
}

void EngineChannel::FlushBatch() {
  if (batch_.empty() || loop_ == nullptr) return;
  // handed_ counted these lines singly, so the writer is told how many this one write holds.
  loop_->Write(writer_, batch_, batchLines_);
  batch_.clear();
  batchLines_ = 0;
}

void EngineChannel::Pump(std::int64_t nowMs) {
  // Each hand-over sets lastWrite_ to nowMs, which moves the next due time: with a delay of 100, a
  // late pump at 1500 releases one line and the next waits until 1600.
  while (!queue_.empty() && DueMs(queue_.front()) <= nowMs) {
    HandOver(queue_.front(), nowMs);
    queue_.pop_front();
  }
}

std::size_t EngineChannel::DropQueued() {
  const std::size_t dropped = queue_.size();
  for (const Queued& line : queue_) log_.Line("not sent: " + line.line, TagEngineNote);
  settled_ += dropped;
  queue_.clear();
  return dropped;
}

std::int64_t EngineChannel::NextDueMs() const {
  return queue_.empty() ? -1 : DueMs(queue_.front());
}

bool EngineChannel::WritesPending() const {
  return !queue_.empty() || !batch_.empty() || (loop_ != nullptr && loop_->WritesPending(writer_));
}

std::uint64_t EngineChannel::Written() const {
  std::uint64_t done = settled_;
  // With a base of 7, a writer count of 9 and 3 lines handed over, 2 are written; lines still in
  // the batch are among those not yet done.
  if (loop_ != nullptr) done += std::min<std::uint64_t>(handed_, loop_->WritesDone(writer_) - writerBase_);
  return done;
}

}  // namespace core
