// A game: its start position and the moves played from it, as many as the game has.
#pragma once

#include <string>
#include <vector>

#include "chess/board.h"
#include "chess/move.h"

namespace search {

// moves holds no empty move: the record grows with the game and is cut back by take-backs.
struct GameRecord {
  chess::Board start;
  std::vector<chess::Move> moves;
  // The GUI's game did not read whole: its move number refusedAt (from 1), refusedMove, is not
  // legal where it stands. moves holds those before it; the game is searched by no engine.
  int refusedAt = 0;
  std::string refusedMove;
};

// The standard start position and no moves.
GameRecord StandardGame();
void ClearGame(GameRecord& record);
int MoveCount(const GameRecord& record);
// The position after all moves of the record.
chess::Board CurrentPosition(const GameRecord& record);
// Whether White is to move after the record's moves.
bool WhiteToMove(const GameRecord& record);

}  // namespace search
