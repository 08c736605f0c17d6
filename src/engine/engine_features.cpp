/*
 * Holds the shared feature record and lets the search code read five of its flags through a hook.
 */
#include "engine/engine_features.h"

#include "search/engine_link.h"

namespace engine {

EngineFeaturesRecord EngineFeatures;

namespace {

search::EngineFeatureFlags FeatureFlags() {
  const EngineFeaturesRecord& f = EngineFeatures;
  return {f.san, f.usermove, f.colors, f.time, f.ping};
}

// Initialising this constant installs the hook; its value is irrelevant.
[[maybe_unused]] const bool featureSourceInstalled =
    (search::engineFeatureSource = FeatureFlags, true);

}  // namespace

}  // namespace engine
