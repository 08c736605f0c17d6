#include "chess/board.h"

#include "chess/move_generator.h"

namespace chess {

int BoardBase::Compare(const BoardBase& other) const {
  for (int i = 0; i < 128; ++i) {
    if (squares[i] != other.squares[i]) return 1;
  }
  if (castling != other.castling) return 2;
  if (epSquare != other.epSquare) return 3;
  if (sideToMove != other.sideToMove) return 4;
  return 0;
}

void BoardBase::CopyFrom(const BoardBase& other) {
  for (int i = 0; i < 128; ++i) squares[i] = other.squares[i];
  castling = other.castling;
  epSquare = other.epSquare;
  sideToMove = other.sideToMove;
  halfmoveClock = other.halfmoveClock;
}

void BoardBase::Clear() {
  for (auto& square : squares) square = Empty;
  castling = 0;
  epSquare = NoSquare;
  sideToMove = White;
  halfmoveClock = 0;
}

void BoardBase::SetSquare(int index, std::int32_t code) {
  if (index >= 0 && index < 128) squares[index] = code;
}

char PieceLetter(std::int32_t code) {
  if (code < WhitePawn || code > BlackKing) return ' ';
  return " NBRQK"[TypeOf(code) - 1];
}

bool Board::PlayMove(Move& move) {
  // Stored moves are outside data too: only a move the generator makes here is played, so no
  // move that is no move can empty a square or reach off the board.
  if (!OnBoard(move.from) || !OnBoard(move.to)) return false;
  MoveGenerator generator;
  MoveList list;
  generator.PieceMoves(*this, list, move.from);
  bool generated = false;
  for (int i = 0; i < list.count && !generated; ++i) {
    const Move& candidate = list.moves[i];
    generated = SameMove(candidate, move) && candidate.flags == move.flags &&
                candidate.captured == move.captured;
  }
  if (!generated || !generator.IsLegal(*this, move)) return false;
  generator.MakeMove(*this, move);
  return true;
}

}  // namespace chess
