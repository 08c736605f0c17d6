// The one loop a program runs on: it reads its sources line by line, writes its outputs without
// ever blocking, and waits for whichever comes first, input or a deadline. On POSIX one poll()
// does all of it on the calling thread; on Windows, whose anonymous pipes cannot be polled, small
// pump threads read and write the pipes and hand over through the loop's queues, which is all
// they touch.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/os_io.h"

namespace platform {

struct LoopEvent {
  enum Kind {
    Line,  // text holds one line (line feed removed, carriage returns dropped)
    Cut,   // the source's current line grew past MaxLineBytes: the rest of it is dropped
    End,   // the source has ended (end of input or a read error); nothing follows
  };
  Kind kind = Line;
  int source = -1;
  std::string text;
};

class EventLoop {
 public:
  EventLoop();
  ~EventLoop();
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  // A source of lines read from h (not owned); returns its id.
  int AddReader(Handle h);
  // Stops reading; events of it not yet taken are dropped. Where a pump may still be blocked in
  // a read of h, closeAfter makes the pump close h once that read returns; otherwise h is closed
  // here when closeAfter is set.
  void RemoveReader(int id, bool closeAfter);
  // A paused source keeps what it has read for later and is not waited for.
  void Pause(int id, bool paused);

  // An output to h (owned from now on): Write queues bytes and sends what the pipe takes at once.
  // units is how many of the caller's items (lines) the bytes hold.
  int AddWriter(Handle h);
  void Write(int id, std::string_view bytes, std::uint64_t units = 1);
  // Bytes given to Write and not yet written.
  bool WritesPending(int id) const;
  // How many units of Write calls have been written whole (or dropped when the writer closed).
  std::uint64_t WritesDone(int id) const;
  // Drops what is not written yet and closes h (on Windows once a write under way returns).
  void CloseWriter(int id);

  // Waits until an event can be taken or a write has made progress, at most timeoutMs (negative:
  // no limit). Returns at once when an event is ready.
  void Wait(std::int64_t timeoutMs);
  // The next event of an unpaused source, in the order the sources delivered them.
  bool Take(LoopEvent& event);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform
