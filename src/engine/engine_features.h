// What the engine announced in its feature negotiation. Guarded by core::StateLock(), except
// waitingForDone, which the handshake polls while it sleeps.
#pragma once

#include <atomic>

namespace engine {

struct EngineFeaturesRecord {
  bool san = false;
  bool usermove = false;
  bool colors = true;
  bool time = true;
  bool ping = false;
  std::atomic<bool> waitingForDone{false};
};

extern EngineFeaturesRecord EngineFeatures;

}  // namespace engine
