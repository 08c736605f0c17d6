#include "search/game_record.h"

namespace search {

void ClearGame(GameRecord& record) {
  record.start.Clear();
  for (chess::Move& move : record.moves) move.Clear();
}

int MoveCount(const GameRecord& record) {
  for (int i = 0; i < MaxGameMoves; ++i)
    if (record.moves[i].IsEmpty()) return i;
  return MaxGameMoves;
}

chess::Board CurrentPosition(const GameRecord& record) {
  chess::Board board(record.start);
  const int count = MoveCount(record);
  for (int i = 0; i < count; ++i) {
    chess::Move move = record.moves[i];
    board.PlayMove(move);
  }
  return board;
}

bool WhiteToMove(const GameRecord& record) {
  const bool even = MoveCount(record) % 2 == 0;
  return even == (record.start.sideToMove == chess::White);
}

}  // namespace search
