/*
 * Compares moves, writes them as coordinates and searches a move list; flags and saved state play
 * no part in the comparison.
 */
#include "chess/move.h"

namespace chess {

bool SameMove(const Move& a, const Move& b) {
  return a.from == b.from && a.to == b.to && a.promotion == b.promotion;
}

char* MoveToCoordinates(const Move& move, char* buffer, CastlingText castling) {
  // Indices outside the board still give two bytes each; no input writes past 6 bytes.
  auto fileLetter = [](std::int32_t square) { return static_cast<char>('a' + (square & 15)); };
  auto rankDigit = [](std::int32_t square) {
    return static_cast<char>('1' + ((square >> 4) & 15));
  };
  int n = 0;
  buffer[n++] = fileLetter(move.from);
  buffer[n++] = rankDigit(move.from);
  // Castling stores the rook's square in to: for 4 to 7 (e1h1) KingToSquare writes square 6, g1.
  const std::int32_t to = (move.flags & Castle) && castling == CastlingText::KingToSquare
                             ? CastleOf(move).kingTo
                             : move.to;
  buffer[n++] = fileLetter(to);
  buffer[n++] = rankDigit(to);
  if (move.flags & Promotion) {
    // Black's codes fold onto the types: 11 becomes 5, which picks 'q'.
    const std::int32_t type = move.promotion > 6 ? move.promotion - 6 : move.promotion;
    if (type >= 1 && type <= 6) buffer[n++] = "pnbrqk"[type - 1];
  }
  buffer[n] = '\0';
  return buffer;
}

int MoveList::Find(const Move& move) const {
  for (int i = 0; i < count; ++i) {
    if (SameMove(moves[i], move)) return i;
  }
  return count;
}

}  // namespace chess
