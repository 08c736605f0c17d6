/*
 * Keeps a chess position as a square array plus figures derived from it: king squares, a move
 * bound per colour and the files castling needs empty. SetSquare updates these figures square by
 * square and turns to Recount when a king is involved. PlayMove changes the position only through
 * the move generator.
 */
#include "chess/board.h"

#include <cstring>

#include "chess/move_generator.h"

namespace chess {

// Returns the first difference found: 1 for squares, 2 for castling, 3 for en passant, 4 for side
// to move, 0 for none. The move counters are not compared.
int Board::Compare(const Board& other) const {
  if (std::memcmp(squares, other.squares, sizeof squares) != 0) return 1;
  if (castling != other.castling || chess960 != other.chess960) return 2;
  for (int right = 0; right < 4; ++right) {
    // Rook squares count only for rights still held; the rest may differ freely.
    if ((castling & (1 << right)) && castleRook_[right] != other.castleRook_[right]) return 2;
  }
  for (int colour : {White, Black}) {
    const std::int32_t rights = colour == White ? castling & 3 : castling & 12;
    if (rights != 0 && castleKing_[colour] != other.castleKing_[colour]) return 2;
  }
  if (epSquare != other.epSquare) return 3;
  if (sideToMove != other.sideToMove) return 4;
  return 0;
}

void Board::CopyFrom(const Board& other) {
  *this = other;
}

void Board::Clear() {
  for (auto& square : squares) square = Empty;
  castling = 0;
  epSquare = NoSquare;
  sideToMove = White;
  halfmoveClock = 0;
  fullmoveNumber = 1;
  chess960 = false;
  for (int right = 0; right < 4; ++right) castleRook_[right] = StandardRooks[right];
  for (int colour : {White, Black}) castleKing_[colour] = StandardKings[colour];
  for (int right = 0; right < 4; ++right) castlePath_[right] = StandardPaths[right];
  kingSquare_[0] = kingSquare_[1] = NoSquare;
  moveBound_[0] = moveBound_[1] = 0;
  ForgetFound();
}

// Indexes outside 0 to 127 are ignored. An index within the array but off the board is stored yet
// never counted.
void Board::SetSquare(int index, std::int32_t code) {
  if (index < 0 || index >= 128) return;
  ForgetFound();
  const std::int32_t old = squares[index];
  squares[index] = code;
  if (!OnBoard(index)) return;
  moveBound_[ColourOf(old)] -= MoveBound(old);
  moveBound_[ColourOf(code)] += MoveBound(code);
  if (TypeOf(old) == King || TypeOf(code) == King) Recount();
}

// Needs castleKing_ and castleRook_ set first. The span covers both pieces' start and target
// files, less the two start files: king on file 4 and rook on 7 give files 5 and 6, so 96.
void Board::SetCastlingPaths() {
  for (int right = 0; right < 4; ++right) {
    const int king = castleKing_[right / 2] & 15, rook = castleRook_[right] & 15;
    const bool kingSide = right % 2 == 0;
    const int kingTo = kingSide ? 6 : 2, rookTo = kingSide ? 5 : 3;
    int low = king < rook ? king : rook, high = king < rook ? rook : king;
    for (int file : {kingTo, rookTo}) {
      if (file < low) low = file;
      if (file > high) high = file;
    }
    std::uint8_t path = 0;
    for (int file = low; file <= high; ++file)
      if (file != king && file != rook) path = static_cast<std::uint8_t>(path | (1 << file));
    castlePath_[right] = path;
  }
}

void Board::Recount() {
  ForgetFound();
  int kings[2] = {0, 0};
  kingSquare_[0] = kingSquare_[1] = NoSquare;
  moveBound_[0] = moveBound_[1] = 0;
  for (int square = 0; square < 120; ++square) {
    if (!OnBoard(square)) continue;
    const std::int32_t code = squares[square];
    moveBound_[ColourOf(code)] += MoveBound(code);
    if (code == WhiteKing || code == BlackKing) {
      const int colour = ColourOf(code);
      // The first king sets the square; a second or later one leaves ManyKings.
      kingSquare_[colour] = ++kings[colour] == 1 ? square : ManyKings;
    }
  }
}

char PieceLetter(std::int32_t code) {
  // Pawns also give a space, from index 0 of the string; type 5 gives 'Q' for either colour.
  if (code < WhitePawn || code > BlackKing) return ' ';
  return " NBRQK"[TypeOf(code) - 1];
}

bool Board::PlayMove(Move& move) {
  // Stored moves are outside data too: only a move the generator makes here is played, so no
  // move that is no move can empty a square or reach off the board.
  MoveGenerator generator;
  if (!generator.IsGenerated(*this, move)) return false;
  // Skips the legality test only when all five fields match the remembered move.
  if (foundValid_ && move.from == found_.from && move.to == found_.to &&
      move.promotion == found_.promotion && move.flags == found_.flags &&
      move.captured == found_.captured) {
    generator.MakeMove(*this, move);  // ReadMove has just found it legal here
    return true;
  }
  // Made, then taken back if it left the king attacked: a legal move is made once.
  return generator.MakeIfLegal(*this, move);
}

}  // namespace chess
