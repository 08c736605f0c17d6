// The position the engine is in: engineGame's start with its moves played.
#pragma once

#include "chess/board.h"

namespace engine {

// The position after engineGame's moves (up to the first empty entry). Kept from the last call
// and extended or rebuilt only when engineGame has changed. Call with core::StateLock() held;
// the reference stays valid until the next call.
const chess::Board& EnginePosition();

}  // namespace engine
