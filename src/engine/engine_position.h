// The position the engine is in: engineGame's start with its moves played.
#pragma once

#include <vector>

#include "chess/board.h"
#include "search/game_record.h"

namespace engine {

// Thinking lines come by thousands and each is read on the engine's position: rebuilding it from
// the start of the game for every line would cost the game's length of moves.
class EnginePositionCache {
 public:
  // The position after game's moves. Kept from the last call and extended or rebuilt only when
  // the game has changed; the reference stays valid until the next call.
  const chess::Board& Of(const search::GameRecord& game);

 private:
  bool valid_ = false;
  chess::Board start_;
  std::vector<chess::Move> moves_;
  chess::Board position_;
};

}  // namespace engine
