// Move text: castling spellings, and the description of a move that a text gives.
#pragma once

#include <cstdint>

#include "chess/board.h"
#include "chess/move.h"

namespace chess {

// Longest part of a move text that is read.
inline constexpr int MaxMoveTextLength = 18;

// In place: turns '0' and 'o' into 'O' inside a castling spelling (0-0, o-o-o, ...: a word of
// two or three such letters joined by optional '-', followed by marks but no letter or digit),
// and nowhere else, so "0000" and move numbers such as "100." keep their zeros.
void SpellCastling(char* text);

// MoveDescription::status values.
inline constexpr std::int32_t Found = 0, TooShort = 1;

// What a text says about a move on a given board; -1 is unknown.
struct MoveDescription {
  std::int32_t status = Found;  // TooShort when the text has fewer than two useful characters
  std::int32_t piece = 0;       // wanted type of the moving piece
  std::int32_t promotion = 0;   // wanted promotion type, 0 none
  int fromFile = -1, fromRank = -1, toFile = -1, toRank = -1;
  bool enPassant = false;  // the text said "e.p." or "ep" after the destination
  // O-O (1, the king's wing) or O-O-O (2, the queen's); 0 when the text is no such spelling.
  int castle = 0;
};

// Reads at most MaxMoveTextLength bytes of text; the board decides the piece of a move
// given by both origin coordinates.
MoveDescription DescribeMoveText(const Board& board, const char* text);

// Whether a generated move of the side to move fits the description. Castling fits O-O or O-O-O
// by its wing, and coordinates of the king's square and its destination; in Chess960 also the
// king taking its rook, and the king's destination only where no plain king move could go
// there: two files or more away, or the king's own square given as both origin and destination.
bool FitsDescription(const Board& board, const Move& move, const MoveDescription& wanted);

}  // namespace chess
