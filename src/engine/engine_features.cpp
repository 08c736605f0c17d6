#include "engine/engine_features.h"

namespace engine {

EngineFeaturesRecord EngineFeatures;

}  // namespace engine
