// A game: its start position and up to 1024 moves; the moves are the entries before the first
// empty one.
#pragma once

#include "chess/board.h"
#include "chess/move.h"

namespace search {

inline constexpr int MaxGameMoves = 1024;

struct GameRecord {
  chess::Board start;
  chess::Move moves[MaxGameMoves];
};

void ClearGame(GameRecord& record);
int MoveCount(const GameRecord& record);
// The position after all moves of the record.
chess::Board CurrentPosition(const GameRecord& record);
// Whether White is to move after the record's moves.
bool WhiteToMove(const GameRecord& record);

}  // namespace search
