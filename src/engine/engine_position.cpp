#include "engine/engine_position.h"

#include <cstddef>
#include <vector>

#include "search/game_record.h"
#include "search/search_state.h"

namespace engine {

namespace {

// What the cached position was built from. Guarded by the state lock like engineGame.
struct PositionCache {
  bool valid = false;
  chess::Board start;
  std::vector<chess::Move> moves;
  chess::Board position;
};

PositionCache cache;

bool SameStart(const chess::Board& a, const chess::Board& b) {
  return a.Compare(b) == 0 && a.halfmoveClock == b.halfmoveClock;
}

// Stricter than SameMove: PlayMove trusts the flags, so a change there matters too.
bool SameEntry(const chess::Move& a, const chess::Move& b) {
  return a.from == b.from && a.to == b.to && a.promotion == b.promotion && a.flags == b.flags;
}

void Play(chess::Board& board, const chess::Move& stored) {
  chess::Move move = stored;  // PlayMove writes into the move; the record stays as it is
  board.PlayMove(move);
}

}  // namespace

const chess::Board& EnginePosition() {
  const search::GameRecord& game = search::State.engineGame;
  const std::size_t count = game.moves.size();
  std::size_t common = 0;
  const bool sameStart = cache.valid && SameStart(cache.start, game.start);
  if (sameStart) {
    while (common < cache.moves.size() && common < count &&
           SameEntry(game.moves[common], cache.moves[common]))
      ++common;
  }
  if (!sameStart || common < cache.moves.size()) {
    // Anything but an extension of the cached moves: start again from the record's start.
    cache.start = game.start;
    cache.position = game.start;
    cache.moves.clear();
    cache.valid = true;
  }
  while (cache.moves.size() < count) {
    const chess::Move& move = game.moves[cache.moves.size()];
    cache.moves.push_back(move);
    Play(cache.position, move);
  }
  return cache.position;
}

}  // namespace engine
