// The position after a game's moves, kept from one call to the next.
#pragma once

#include <vector>

#include "chess/board.h"
#include "search/game_record.h"

namespace search {

// Thinking lines come by thousands and each is read on the engine's position, and every search
// start looks at both games' positions: rebuilding one from the start of the game each time
// would cost the game's length of moves.
class PositionCache {
 public:
  // The position after game's moves. Kept from the last call and extended or rebuilt only when
  // the game has changed; the reference stays valid until the next call.
  const chess::Board& Of(const GameRecord& game);

 private:
  bool valid_ = false;
  chess::Board start_;
  std::vector<chess::Move> moves_;
  chess::Board position_;
};

}  // namespace search
