/*
 * Builds and clears game records, and derives the position by replay and the side to move by
 * parity.
 */
#include "search/game_record.h"

namespace search {

GameRecord StandardGame() {
  GameRecord record;
  record.start.ReadFen(chess::StartFen);
  return record;
}

void ClearGame(GameRecord& record) {
  record.start.Clear();
  record.moves.clear();
  record.refusedAt = 0;
  record.refusedMove.clear();
}

int MoveCount(const GameRecord& record) {
  return static_cast<int>(record.moves.size());
}

chess::Board CurrentPosition(const GameRecord& record) {
  chess::Board board(record.start);
  // Copied by value, since PlayMove writes into the move.
  for (chess::Move move : record.moves) board.PlayMove(move);
  return board;
}

bool WhiteToMove(const GameRecord& record) {
  const bool even = MoveCount(record) % 2 == 0;
  // Black to start, three moves played: false == false, so White moves.
  return even == (record.start.sideToMove == chess::White);
}

}  // namespace search
