#include "engine/engine_position.h"

#include "search/game_record.h"
#include "search/search_state.h"

namespace engine {

namespace {

// What the cached position was built from. Guarded by the state lock like engineGame.
struct PositionCache {
  bool valid = false;
  chess::Board start;
  chess::Move moves[search::MaxGameMoves];
  int count = 0;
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
  const bool sameStart = cache.valid && SameStart(cache.start, game.start);
  int common = 0;
  if (sameStart) {
    while (common < cache.count && common < search::MaxGameMoves && !game.moves[common].IsEmpty() &&
           SameEntry(game.moves[common], cache.moves[common]))
      ++common;
  }
  if (!sameStart || common < cache.count) {
    // Anything but an extension of the cached moves: start again from the record's start.
    cache.start = game.start;
    cache.position = game.start;
    cache.count = 0;
    cache.valid = true;
  }
  while (cache.count < search::MaxGameMoves && !game.moves[cache.count].IsEmpty()) {
    cache.moves[cache.count] = game.moves[cache.count];
    Play(cache.position, game.moves[cache.count]);
    ++cache.count;
  }
  return cache.position;
}

}  // namespace engine
