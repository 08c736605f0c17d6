// Process-wide objects shared by the adapter's four threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/wait.h"
#include "platform/worker_thread.h"

namespace core {

// Guards the search state, both game records, the settings, the engine features, the engine's
// name and author and the pending engine commands. Lock order: stateLock, then a channel lock,
// then the log lock. Never held while sleeping for another thread.
std::recursive_mutex& StateLock();
using StateGuard = std::lock_guard<std::recursive_mutex>;

struct AdapterState {
  // Slot 0 of the main wait: the engine-started event until it fires, then the engine reader.
  platform::AutoResetEvent engineStartedEvent;
  std::atomic<bool> engineStartedEventOpen{false};
  std::atomic<platform::Waitable*> waitSlot0{nullptr};
  platform::WorkerThread guiReader;
  platform::WorkerThread engineReader;
  platform::TimerThread moveTimer;

  // Priorities (Windows values as the portable vocabulary): the class and thread priority the
  // engine is to get, and whether the watch may touch the engine now.
  std::atomic<std::uint32_t> savedPriorityClass{32};
  std::atomic<std::int32_t> savedThreadPriority{0};
  std::atomic<bool> priorityWatchArmed{true};
};

AdapterState& Adapter();

// Signals engineStartedEvent when it is still open; otherwise empties slot 0 so that the main
// loop's next wait fails and the adapter ends.
void WakeMainLoop();
// Signals engineStartedEvent if it is still open; returns whether it was.
bool SignalEngineStarted();

}  // namespace core
