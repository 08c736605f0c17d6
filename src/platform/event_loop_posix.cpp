#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <deque>
#include <vector>

#include "platform/event_loop.h"
#include "platform/line_queue.h"
#include "platform/line_splitter.h"

namespace platform {

namespace {

// One read takes what a pipe holds at once: a busy engine's lines cost a read per block, not per
// line. Every line of a block waits in the reader's queue until the loop takes it, so a larger
// block would mostly cost memory: 8 KB are a hundred thinking lines.
constexpr std::size_t ReadBlock = 8 * 1024;

struct Reader {
  int id = 0;
  int fd = -1;
  bool paused = false;
  bool ended = false;
  LineSplitter splitter;
  LineQueue<LoopEvent::Kind> events;  // with their order of arrival
};

struct Writer {
  int id = 0;
  int fd = -1;
  bool broken = false;  // a write failed for good: what follows is dropped
  std::string buffer;   // bytes not yet written, from offset on
  std::size_t offset = 0;
  std::uint64_t queued = 0;           // bytes given to Write in all
  std::uint64_t written = 0;          // of them written (or dropped)
  // Where each Write not yet done ends, in queued counts, and the units it holds.
  std::deque<std::pair<std::uint64_t, std::uint64_t>> ends;
  std::uint64_t done = 0;
};

int PollTimeout(std::int64_t ms) {
  if (ms < 0) return -1;
  return static_cast<int>(std::min<std::int64_t>(ms, INT_MAX));
}

}  // namespace

struct EventLoop::State {
  int nextId = 1;
  std::uint64_t arrivals = 0;
  std::vector<Reader> readers;
  std::vector<Writer> writers;
  std::vector<char> block = std::vector<char>(ReadBlock);
  // What Wait polls, kept from one wait to the next.
  std::vector<pollfd> fds;
  std::vector<int> polledReaders, polledWriters;  // their indexes

  Reader* FindReader(int id) {
    for (Reader& r : readers)
      if (r.id == id) return &r;
    return nullptr;
  }
  Writer* FindWriter(int id) {
    for (Writer& w : writers)
      if (w.id == id) return &w;
    return nullptr;
  }
  const Writer* FindWriter(int id) const { return const_cast<State*>(this)->FindWriter(id); }

  void Push(Reader& r, LoopEvent::Kind kind, std::string_view text) {
    r.events.Push(arrivals++, kind, text);
  }

  void End(Reader& r) {
    if (r.ended) return;
    r.ended = true;
    Push(r, LoopEvent::End, {});
  }

  void ReadOnce(Reader& r) {
    ssize_t got;
    do got = read(r.fd, block.data(), block.size());
    while (got < 0 && errno == EINTR);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (got <= 0) {
      End(r);
      return;
    }
    // A busy source brings full blocks of short lines: room for one, once.
    if (static_cast<std::size_t>(got) == block.size()) r.events.Reserve(ReadBlock, ReadBlock / 48);
    r.splitter.Feed(
        std::string_view(block.data(), static_cast<std::size_t>(got)),
        [&](std::string_view line) { Push(r, LoopEvent::Line, line); },
        [&] { Push(r, LoopEvent::Cut, {}); });
  }

  void Settle(Writer& w) {
    while (!w.ends.empty() && w.ends.front().first <= w.written) {
      w.done += w.ends.front().second;
      w.ends.pop_front();
    }
    if (w.offset == w.buffer.size()) {
      w.buffer.clear();
      w.offset = 0;
    }
  }

  void Drop(Writer& w) {
    w.written = w.queued;
    w.buffer.clear();
    w.offset = 0;
    Settle(w);
  }

  // Writes what the pipe takes now.
  void Flush(Writer& w) {
    while (!w.broken && w.offset < w.buffer.size()) {
      const ssize_t put = write(w.fd, w.buffer.data() + w.offset, w.buffer.size() - w.offset);
      if (put > 0) {
        w.offset += static_cast<std::size_t>(put);
        w.written += static_cast<std::uint64_t>(put);
        continue;
      }
      if (put < 0 && errno == EINTR) continue;
      if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      // A reader that died: what is left can never be written.
      w.broken = true;
      Drop(w);
    }
    Settle(w);
  }

  bool EventReady() const {
    for (const Reader& r : readers)
      if (!r.paused && !r.events.Empty()) return true;
    return false;
  }
};

EventLoop::EventLoop() : state_(std::make_unique<State>()) {}

EventLoop::~EventLoop() {
  for (Writer& w : state_->writers) CloseHandle(w.fd);
}

int EventLoop::AddReader(Handle h) {
  State& s = *state_;
  Reader reader;
  reader.id = s.nextId++;
  reader.fd = static_cast<int>(h);
  s.readers.push_back(std::move(reader));
  // poll ignores a negative descriptor, which would never end.
  if (h < 0) s.End(s.readers.back());
  return s.readers.back().id;
}

void EventLoop::RemoveReader(int id, bool closeAfter) {
  State& s = *state_;
  auto it = std::find_if(s.readers.begin(), s.readers.end(),
                         [id](const Reader& r) { return r.id == id; });
  if (it == s.readers.end()) return;
  if (closeAfter) CloseHandle(it->fd);
  s.readers.erase(it);
}

void EventLoop::Pause(int id, bool paused) {
  if (Reader* r = state_->FindReader(id)) r->paused = paused;
}

int EventLoop::AddWriter(Handle h) {
  State& s = *state_;
  Writer writer;
  writer.id = s.nextId++;
  writer.fd = static_cast<int>(h);
  writer.broken = h < 0;
  // The loop must never wait on a pipe the engine has stopped reading.
  if (h >= 0) fcntl(writer.fd, F_SETFL, fcntl(writer.fd, F_GETFL) | O_NONBLOCK);
  s.writers.push_back(std::move(writer));
  return s.writers.back().id;
}

void EventLoop::Write(int id, std::string_view bytes, std::uint64_t units) {
  State& s = *state_;
  Writer* w = s.FindWriter(id);
  if (w == nullptr) return;
  w->queued += bytes.size();
  w->ends.emplace_back(w->queued, units);
  if (w->broken) {
    s.Drop(*w);
    return;
  }
  w->buffer.append(bytes);
  s.Flush(*w);
}

bool EventLoop::WritesPending(int id) const {
  const Writer* w = state_->FindWriter(id);
  return w != nullptr && w->written < w->queued;
}

std::uint64_t EventLoop::WritesDone(int id) const {
  const Writer* w = state_->FindWriter(id);
  return w == nullptr ? 0 : w->done;
}

void EventLoop::CloseWriter(int id) {
  State& s = *state_;
  auto it = std::find_if(s.writers.begin(), s.writers.end(),
                         [id](const Writer& w) { return w.id == id; });
  if (it == s.writers.end()) return;
  CloseHandle(it->fd);
  s.writers.erase(it);
}

void EventLoop::Wait(std::int64_t timeoutMs) {
  State& s = *state_;
  if (s.EventReady()) return;
  std::vector<pollfd>& fds = s.fds;
  fds.clear();
  s.polledReaders.clear();
  s.polledWriters.clear();
  for (std::size_t r = 0; r < s.readers.size(); ++r) {
    if (s.readers[r].paused || s.readers[r].ended) continue;
    fds.push_back({s.readers[r].fd, POLLIN, 0});
    s.polledReaders.push_back(static_cast<int>(r));
  }
  for (std::size_t w = 0; w < s.writers.size(); ++w) {
    const Writer& writer = s.writers[w];
    if (writer.broken || writer.offset == writer.buffer.size()) continue;
    fds.push_back({writer.fd, POLLOUT, 0});
    s.polledWriters.push_back(static_cast<int>(w));
  }
  const int ready = poll(fds.data(), static_cast<nfds_t>(fds.size()), PollTimeout(timeoutMs));
  if (ready <= 0) return;  // time-out, or a signal: the caller looks at its deadlines again
  std::size_t i = 0;
  for (int r : s.polledReaders) {
    const short revents = fds[i++].revents;
    if ((revents & POLLNVAL) != 0) {
      s.End(s.readers[static_cast<std::size_t>(r)]);
    } else if (revents != 0) {
      s.ReadOnce(s.readers[static_cast<std::size_t>(r)]);
    }
  }
  for (int w : s.polledWriters)
    if (fds[i++].revents != 0) s.Flush(s.writers[static_cast<std::size_t>(w)]);
}

bool EventLoop::Take(LoopEvent& event) {
  Reader* first = nullptr;
  for (Reader& r : state_->readers) {
    if (r.paused || r.events.Empty()) continue;
    if (first == nullptr || r.events.FrontArrival() < first->events.FrontArrival()) first = &r;
  }
  if (first == nullptr) return false;
  event.source = first->id;
  event.kind = first->events.Pop(event.text);
  return true;
}

}  // namespace platform
