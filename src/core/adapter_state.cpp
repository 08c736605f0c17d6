/*
 * Keeps the shared lock and state as function-local statics, built on first use, and wakes the
 * main loop through them.
 */
#include "core/adapter_state.h"

namespace core {

std::recursive_mutex& StateLock() {
  static std::recursive_mutex lock;
  return lock;
}

AdapterState& Adapter() {
  static AdapterState state;
  return state;
}

bool SignalEngineStarted() {
  AdapterState& adapter = Adapter();
  if (!adapter.engineStartedEventOpen.load()) return false;
  adapter.engineStartedEvent.Signal();
  return true;
}

void WakeMainLoop() {
  if (SignalEngineStarted()) return;
  // Emptied before the notification, so a woken waiter finds no object here.
  Adapter().waitSlot0.store(nullptr);
  platform::NotifyWaiters();
}

}  // namespace core
