// What the search control reads of the engine link, which stands above it: the link installs
// the source during static initialisation. Read with core::StateLock() held.
#pragma once

namespace search {

// The announced features a search start and the move timer act on.
struct EngineFeatureFlags {
  bool san = false;
  bool usermove = false;
  bool colors = true;
  bool time = true;
  bool ping = false;
};

using EngineFeatureSource = EngineFeatureFlags (*)();
extern EngineFeatureSource engineFeatureSource;

// The engine's features from the installed source; the protocol's defaults without one.
EngineFeatureFlags CurrentEngineFeatures();

}  // namespace search
