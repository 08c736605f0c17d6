// One chess position on a 16-column board, with FEN reading and writing and move text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

// Castling bits: each side's right on its king's wing (K, k) and on its queen's wing (Q, q).
// Right i is bit 1 << i; its rook is Board::CastlingRook(i).
inline constexpr std::int32_t CastleWK = 1, CastleWQ = 2, CastleBK = 4, CastleBQ = 8;
// The right of a colour (0 White, 1 Black) on a wing.
inline constexpr int CastlingRight(int colour, bool kingSide) {
  return colour * 2 + (kingSide ? 0 : 1);
}

inline constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// Buffer sizes callers provide.
inline constexpr int FenBufferSize = 112;
inline constexpr int CoordinateBufferSize = 6;
inline constexpr int MoveTextBufferSize = 16;

class MoveGenerator;

// What ReadFen could not take as it stood.
struct FenReading {
  // The castling letters that name no right the position can hold, in the order read: no king
  // or no rook for them, or a second right on a wing that already has one.
  std::string droppedRights;
};

// How WriteFen names castling rights: X-FEN (K, Q, k, q for the outermost rook of a wing, the
// rook's file letter for an inner one), which CECP engines take, or Shredder-FEN (always the
// rook's file letter: HAha).
enum class FenCastling { XFen, Shredder };

class Board final {
 public:
  // 0 equal, 1 squares differ, 2 castling (rights, their rooks, or the rules: standard or
  // Chess960), 3 en-passant square, 4 side to move. The clock and move number are not compared.
  int Compare(const Board& other) const;
  // Copies everything, the move ReadMove last found included, as assignment does.
  void CopyFrom(const Board& other);
  void Clear();
  void SetSquare(int index, std::int32_t code);

  // Replaces the position by the one text describes; never fails, reads at most 255 bytes.
  // Standard chess takes the rights KQkq (or HAha) with king and rook at home; Chess960 takes
  // X-FEN and Shredder-FEN with the king on b..g between its rooks. Rights that cannot hold are
  // dropped and named in the result.
  FenReading ReadFen(const char* text, bool chess960 = false);
  // Writes FEN with its halfmove clock and move number into buffer (at least FenBufferSize).
  char* WriteFen(char* buffer, FenCastling castling = FenCastling::XFen) const;
  // The move in the coordinates UCI uses on this board: castling as the king's move to its
  // square (e1g1) in standard chess, as the king taking its rook (e1h1) in Chess960.
  char* WriteCoordinates(const Move& move, char* buffer) const;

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
  std::int32_t fullmoveNumber = 1;  // from the FEN; counted on after each of Black's moves
  // Chess960's castling rules: the rights read from the FEN by rook, castling written as the
  // king taking its rook. Kept through moves; ReadFen sets it.
  bool chess960 = false;

  // The rook of castling right i (0 K, 1 Q, 2 k, 3 q), and the king that castles for a colour.
  // Standard chess: the corners and e1/e8; Chess960: as the FEN said. They matter only while the
  // right's bit is set, and only king and rook still standing there can castle.
  int CastlingRook(int right) const { return castleRook_[right]; }
  int CastlingKing(int colour) const { return castleKing_[colour]; }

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

  static constexpr std::uint8_t StandardRooks[4] = {7, 0, 119, 112};
  static constexpr std::uint8_t StandardKings[2] = {4, 116};
  // Squares of the board: below 128.
  std::uint8_t castleRook_[4] = {StandardRooks[0], StandardRooks[1], StandardRooks[2],
                                 StandardRooks[3]};
  std::uint8_t castleKing_[2] = {StandardKings[0], StandardKings[1]};
  // For each right, the files of the back rank that must be empty for it (every square its king
  // and rook cross or reach, but their own): kept with the king and rook squares above.
  static constexpr std::uint8_t StandardPaths[4] = {0x60, 0x0e, 0x60, 0x0e};
  std::uint8_t castlePath_[4] = {StandardPaths[0], StandardPaths[1], StandardPaths[2],
                                 StandardPaths[3]};
  void SetCastlingPaths();
  // The castling field of a FEN, read into castling and the squares above.
  void ReadCastlingRights(std::string_view field, FenReading& reading);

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
