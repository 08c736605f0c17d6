// One chess position on a 16-column board, with FEN reading and writing and move text.
#pragma once

#include <cstdint>

#include "chess/move.h"

namespace chess {

// Square index = rank * 16 + file; on the board exactly when (index & 136) == 0.
inline constexpr int NoSquare = 136;
inline constexpr bool OnBoard(int square) {
  return (square & 136) == 0;
}

// Piece codes: 0 empty, 1..6 white pawn, knight, bishop, rook, queen, king; 7..12 black.
enum Piece : std::int32_t {
  Empty = 0,
  WhitePawn = 1,
  WhiteKnight,
  WhiteBishop,
  WhiteRook,
  WhiteQueen,
  WhiteKing,
  BlackPawn = 7,
  BlackKnight,
  BlackBishop,
  BlackRook,
  BlackQueen,
  BlackKing
};
enum PieceType : std::int32_t { Pawn = 1, Knight, Bishop, Rook, Queen, King };
inline constexpr int White = 0;
inline constexpr int Black = 1;

// Castling bits.
inline constexpr std::int32_t CastleWK = 1, CastleWQ = 2, CastleBK = 4, CastleBQ = 8;

inline constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// Buffer sizes callers provide.
inline constexpr int FenBufferSize = 86;
inline constexpr int CoordinateBufferSize = 6;
inline constexpr int MoveTextBufferSize = 16;

class MoveGenerator;

class Board final {
 public:
  // 0 equal, 1 squares differ, 2 castling, 3 en-passant square, 4 side to move.
  int Compare(const Board& other) const;
  // Copies everything, the move ReadMove last found included, as assignment does.
  void CopyFrom(const Board& other);
  void Clear();
  void SetSquare(int index, std::int32_t code);

  // Replaces the position by the one text describes; never fails, reads at most 255 bytes.
  void ReadFen(const char* text);
  // Writes FEN with a " 0 1" ending into buffer (at least FenBufferSize bytes).
  char* WriteFen(char* buffer) const;

  // Makes move if it is one the generator makes here and it is legal; returns whether it was
  // made.
  bool PlayMove(Move& move);

  // The one legal move text describes (SAN, coordinates and spellings in between), or the
  // empty move. Reads at most 18 bytes of text.
  Move ReadMove(const char* text) const;
  // Writes move into buffer (at least MoveTextBufferSize): style 2 coordinates, 1 SAN with
  // "=" before a promotion, any other SAN without it. Replaces move by the resolved move;
  // an illegal move gives an empty text and the empty move.
  char* WriteMove(Move& move, char* buffer, int style) const;

  // Change squares only through SetSquare, ReadFen and the generator's moves: they keep the
  // facts below in step with it.
  std::int32_t squares[128] = {};
  std::int32_t castling = 0;
  std::int32_t epSquare = NoSquare;
  std::int32_t sideToMove = White;
  std::int32_t halfmoveClock = 0;

 private:
  friend class MoveGenerator;
  // Counts the pieces again after squares were written directly.
  void Recount();

  // Facts of squares kept with it, so that legality tests need not search the board: each
  // colour's king square (NoSquare without a king, ManyKings with more than one, where the
  // first in square order counts and is searched for), and the most pseudo-legal moves each
  // colour's pieces can have together.
  static constexpr std::int32_t ManyKings = -1;
  std::int32_t kingSquare_[2] = {NoSquare, NoSquare};
  std::int32_t moveBound_[2] = {0, 0};

  // The last move ReadMove found legal, kept until squares change, so that PlayMove right after
  // it need not test its legality again (a thinking line reads and plays a dozen moves). A board
  // is used by one thread at a time, const operations included.
  void ForgetFound() { foundValid_ = false; }
  mutable Move found_;
  mutable bool foundValid_ = false;
};

// 'N', 'B', 'R', 'Q', 'K' by type, ' ' for pawns, empty squares and anything else.
char PieceLetter(std::int32_t code);

}  // namespace chess
