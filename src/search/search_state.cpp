/*
 * Defines the one search record its users share, and reads engine features, all defaults without a
 * source.
 */
#include "search/search_state.h"

#include "search/engine_link.h"

namespace search {

SearchStateRecord State;
EngineFeatureSource engineFeatureSource = nullptr;

EngineFeatureFlags CurrentEngineFeatures() {
  return engineFeatureSource != nullptr ? engineFeatureSource() : EngineFeatureFlags{};
}

}  // namespace search
