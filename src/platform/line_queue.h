// The events a source has read and the loop has not handed out yet: their texts one after the
// other in one buffer, so that queueing a line allocates nothing once the buffer has grown to
// what one read brings, and a busy engine's thousands of lines cost no allocation each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

template <typename Kind>
class LineQueue {
 public:
  // text is at most a line (platform::MaxLineBytes), and the queue holds what a few reads bring.
  void Push(std::uint64_t arrival, Kind kind, std::string_view text) {
    entries_.push_back({arrival, static_cast<std::uint32_t>(text_.size()),
                        static_cast<std::uint32_t>(text.size()), kind});
    text_.append(text);
  }
  // Room for what one read brings, so that the buffers do not grow step by step (each step
  // would leave the heap a block larger). Never makes them smaller.
  void Reserve(std::size_t bytes, std::size_t events) {
    if (text_.capacity() < bytes) text_.reserve(bytes);
    if (entries_.capacity() < events) entries_.reserve(events);
  }
  bool Empty() const { return head_ == entries_.size(); }
  // The arrival number of the oldest event; only when not Empty.
  std::uint64_t FrontArrival() const { return entries_[head_].arrival; }
  // Takes the oldest event: its kind, and its text copied into text (whose room is reused).
  Kind Pop(std::string& text) {
    const Entry& entry = entries_[head_++];
    text.assign(text_, entry.offset, entry.length);
    const Kind kind = entry.kind;
    if (Empty()) {
      Clear();
    } else if (head_ >= 64 && head_ * 2 >= entries_.size()) {
      // A source that is read while it is being taken from would otherwise keep every byte.
      const std::uint32_t from = entries_[head_].offset;
      text_.erase(0, from);
      entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(head_));
      for (Entry& rest : entries_) rest.offset -= from;
      head_ = 0;
    }
    return kind;
  }
  void Clear() {
    entries_.clear();
    text_.clear();
    head_ = 0;
  }

 private:
  struct Entry {
    std::uint64_t arrival;
    std::uint32_t offset;
    std::uint32_t length;
    Kind kind;
  };
  std::vector<Entry> entries_;
  std::string text_;
  std::size_t head_ = 0;
};

}  // namespace platform
