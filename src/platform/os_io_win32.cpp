#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/os_io.h"

// Waking a blocked read. Windows has no poll over pipes and consoles, anonymous pipes have no
// overlapped I/O, and CancelSynchronousIo cannot wake every kind of standard input (Wine cannot
// cancel a read of a standard input that is a pipe of the host). So a read that has to wait is
// done by a helper thread, the pump, while the reader waits on the pump's event and the cancel
// event together. Reads that cannot block (data already in a pipe, a disk file) skip the pump.

namespace platform {

namespace {

HANDLE Native(Handle h) {
  return reinterpret_cast<HANDLE>(h);
}

// GetStdHandle gives null for a process without that handle.
bool IsValid(Handle h) {
  return h != NoHandle && h != 0;
}

DWORD Chunk(std::size_t n) {
  return static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30));
}

long long ReadOnce(Handle h, char* buffer, std::size_t n) {
  DWORD got = 0;
  if (::ReadFile(Native(h), buffer, Chunk(n), &got, nullptr))
    return got > 0 ? static_cast<long long>(got) : ReadEnd;
  DWORD error = GetLastError();
  return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF ? ReadEnd : ReadError;
}

constexpr std::size_t kPumpBlock = 4096;

struct ReadPump {
  ReadPump()
      : requested(CreateEventA(nullptr, FALSE, FALSE, nullptr)),
        finished(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
  ~ReadPump() {
    if (requested != nullptr) ::CloseHandle(requested);
    if (finished != nullptr) ::CloseHandle(finished);
  }
  ReadPump(const ReadPump&) = delete;
  ReadPump& operator=(const ReadPump&) = delete;

  std::mutex lock;
  const HANDLE requested;  // auto-reset: a read is wanted (or the pump is abandoned)
  const HANDLE finished;   // manual-reset: a result waits to be taken
  // Guarded by lock. busy is only changed by the reading thread: from the request until the
  // whole result has been taken.
  Handle source = NoHandle;
  std::size_t want = 0;
  bool busy = false;
  bool orphaned = false;  // the read's caller was cancelled while it waited
  bool abandoned = false;
  long long result = 0;
  std::string data;
  std::size_t taken = 0;
};

// The pump keeps its own reference: an abandoned pump may still be blocked in a read.
void RunPump(std::shared_ptr<ReadPump> pump) {
  std::vector<char> buffer;
  for (;;) {
    WaitForSingleObject(pump->requested, INFINITE);
    Handle source;
    std::size_t want;
    {
      std::lock_guard<std::mutex> guard(pump->lock);
      if (pump->abandoned) return;
      source = pump->source;
      want = pump->want;
    }
    buffer.resize(want);
    long long got = ReadOnce(source, buffer.data(), want);
    std::lock_guard<std::mutex> guard(pump->lock);
    if (pump->abandoned) return;
    pump->result = got;
    pump->data.assign(buffer.data(), got > 0 ? static_cast<std::size_t>(got) : 0);
    pump->taken = 0;
    SetEvent(pump->finished);
  }
}

// One pump per ReadCancel, made at its first waiting read. Never destroyed: a ReadCancel may be
// destroyed during static destruction.
std::mutex& PumpsLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

std::map<const ReadCancel*, std::shared_ptr<ReadPump>>& Pumps() {
  static auto* pumps = new std::map<const ReadCancel*, std::shared_ptr<ReadPump>>;
  return *pumps;
}

std::shared_ptr<ReadPump> FindPump(const ReadCancel* cancel) {
  std::lock_guard<std::mutex> guard(PumpsLock());
  auto it = Pumps().find(cancel);
  return it == Pumps().end() ? nullptr : it->second;
}

std::shared_ptr<ReadPump> MakePump(const ReadCancel* cancel) {
  auto pump = std::make_shared<ReadPump>();
  if (pump->requested == nullptr || pump->finished == nullptr) return nullptr;
  try {
    std::thread(RunPump, pump).detach();
  } catch (const std::system_error&) {
    return nullptr;
  }
  std::lock_guard<std::mutex> guard(PumpsLock());
  Pumps()[cancel] = pump;
  return pump;
}

// A pump still blocked in a read ends when that read returns; what it read is dropped.
void AbandonPump(const ReadCancel* cancel) {
  std::shared_ptr<ReadPump> pump;
  {
    std::lock_guard<std::mutex> guard(PumpsLock());
    auto it = Pumps().find(cancel);
    if (it == Pumps().end()) return;
    pump = it->second;
    Pumps().erase(it);
  }
  std::lock_guard<std::mutex> guard(pump->lock);
  pump->abandoned = true;
  SetEvent(pump->requested);
}

bool PumpBusy(ReadPump& pump) {
  std::lock_guard<std::mutex> guard(pump.lock);
  return pump.busy;
}

long long ReadThroughPump(ReadPump& pump, Handle h, char* buffer, std::size_t n, HANDLE cancel) {
  for (;;) {
    {
      std::lock_guard<std::mutex> guard(pump.lock);
      if (!pump.busy) {
        pump.source = h;
        pump.want = std::min(n, kPumpBlock);
        pump.busy = true;
        ResetEvent(pump.finished);
        SetEvent(pump.requested);
      }
    }
    // The cancel comes first, so it wins over a result that is ready at the same time.
    HANDLE events[2] = {cancel, pump.finished};
    DWORD woken = WaitForMultipleObjects(2, events, FALSE, INFINITE);
    std::lock_guard<std::mutex> guard(pump.lock);
    if (woken != WAIT_OBJECT_0 + 1) {
      pump.orphaned = true;
      return woken == WAIT_OBJECT_0 ? ReadCancelled : ReadError;
    }
    // Bytes that a cancelled read brought go to the next reader of the same handle. An end or
    // error it met is not passed on: the handle may have been closed and reused meanwhile, so
    // it is read again.
    const bool ours = pump.source == h && (pump.result > 0 || !pump.orphaned);
    pump.orphaned = false;
    long long result = pump.result;
    std::size_t copied = 0;
    if (ours && result > 0) {
      copied = std::min(n, pump.data.size() - pump.taken);
      std::memcpy(buffer, pump.data.data() + pump.taken, copied);
      pump.taken += copied;
    }
    if (!ours || result <= 0 || pump.taken == pump.data.size()) {
      pump.busy = false;
      pump.data.clear();
      ResetEvent(pump.finished);
    }
    if (!ours) continue;
    return result > 0 ? static_cast<long long>(copied) : result;
  }
}

}  // namespace

ReadCancel::ReadCancel() {
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (event != nullptr) readEnd_ = reinterpret_cast<Handle>(event);
}

ReadCancel::~ReadCancel() {
  AbandonPump(this);
  CloseHandle(readEnd_);
}

void ReadCancel::Signal() {
  if (IsValid(readEnd_)) SetEvent(Native(readEnd_));
}

void ReadCancel::Clear() {
  if (!IsValid(readEnd_)) return;
  ResetEvent(Native(readEnd_));
}

bool ReadCancel::IsSignalled() const {
  return IsValid(readEnd_) && WaitForSingleObject(Native(readEnd_), 0) == WAIT_OBJECT_0;
}

Handle ReadCancel::WaitHandle() const {
  return readEnd_;
}

long long ReadBytes(Handle h, char* buffer, std::size_t n, const ReadCancel* cancel) {
  if (!IsValid(h) || n == 0) return ReadError;
  if (cancel == nullptr || !IsValid(cancel->WaitHandle())) return ReadOnce(h, buffer, n);
  if (cancel->IsSignalled()) return ReadCancelled;
  std::shared_ptr<ReadPump> pump = FindPump(cancel);
  // The pump's read, while under way, comes first: bytes must stay in order.
  if (pump == nullptr || !PumpBusy(*pump)) {
    DWORD available = 0;
    if (PeekNamedPipe(Native(h), nullptr, 0, nullptr, &available, nullptr)) {
      if (available > 0) return ReadOnce(h, buffer, std::min<std::size_t>(n, available));
    } else if (GetLastError() == ERROR_BROKEN_PIPE) {
      return ReadEnd;
    } else if (GetFileType(Native(h)) == FILE_TYPE_DISK) {
      return ReadOnce(h, buffer, n);
    }
  }
  if (pump == nullptr) pump = MakePump(cancel);
  if (pump == nullptr) return ReadError;
  return ReadThroughPump(*pump, h, buffer, n, Native(cancel->WaitHandle()));
}

bool WriteAll(Handle h, const char* data, std::size_t n) {
  if (!IsValid(h)) return false;
  while (n > 0) {
    DWORD put = 0;
    // A synchronous pipe or file takes everything in one call; the loop covers huge texts.
    if (!::WriteFile(Native(h), data, Chunk(n), &put, nullptr) || put == 0) return false;
    data += put;
    n -= put;
  }
  return true;
}

// An anonymous pipe cannot say whether a write would wait: every line goes through the writer.
bool WriteWithoutWaiting(Handle, const char*, std::size_t) {
  return false;
}

bool MakePipe(Handle& readEnd, Handle& writeEnd) {
  HANDLE r = nullptr;
  HANDLE w = nullptr;
  // No security attributes: neither end is inherited by a child.
  if (!CreatePipe(&r, &w, nullptr, 0)) {
    readEnd = writeEnd = NoHandle;
    return false;
  }
  readEnd = reinterpret_cast<Handle>(r);
  writeEnd = reinterpret_cast<Handle>(w);
  return true;
}

void CloseHandle(Handle h) {
  if (IsValid(h)) ::CloseHandle(Native(h));
}

namespace {

Handle Standard(DWORD which) {
  HANDLE h = GetStdHandle(which);
  return h == nullptr || h == INVALID_HANDLE_VALUE ? NoHandle : reinterpret_cast<Handle>(h);
}

}  // namespace

Handle StdInput() {
  return Standard(STD_INPUT_HANDLE);
}

Handle StdOutput() {
  return Standard(STD_OUTPUT_HANDLE);
}

// A write to a pipe without a reader already fails with ERROR_NO_DATA here; there is no signal.
void IgnoreBrokenPipes() {}

}  // namespace platform
