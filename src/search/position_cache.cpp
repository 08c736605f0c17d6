#include "search/position_cache.h"

#include <cstddef>

namespace search {

namespace {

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

const chess::Board& PositionCache::Of(const GameRecord& game) {
  const std::size_t count = game.moves.size();
  std::size_t common = 0;
  const bool sameStart = valid_ && SameStart(start_, game.start);
  if (sameStart) {
    while (common < moves_.size() && common < count && SameEntry(game.moves[common], moves_[common]))
      ++common;
  }
  if (!sameStart || common < moves_.size()) {
    // Anything but an extension of the cached moves: start again from the record's start.
    start_ = game.start;
    position_ = game.start;
    moves_.clear();
    valid_ = true;
  }
  while (moves_.size() < count) {
    const chess::Move& move = game.moves[moves_.size()];
    moves_.push_back(move);
    Play(position_, move);
  }
  return position_;
}

}  // namespace search
