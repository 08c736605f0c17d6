#include <cstring>

#include "chess/board.h"

namespace chess {

namespace {

// Blank, control characters and every byte of 128 and above.
inline bool IsSeparator(char c) {
  return static_cast<signed char>(c) <= 32;
}

// Reads a text of known length; positions at or past the length read as the end.
class FenReader {
 public:
  FenReader(const char* text, std::size_t length) : text_(text), length_(length) {}
  bool AtEnd() const { return pos_ >= length_; }
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  char Next() { return AtEnd() ? '\0' : text_[pos_++]; }
  void SkipSeparators() {
    while (!AtEnd() && IsSeparator(text_[pos_])) ++pos_;
  }
  bool AtWord() const { return !AtEnd() && !IsSeparator(text_[pos_]); }

 private:
  const char* text_;
  std::size_t length_;
  std::size_t pos_ = 0;
};

std::int32_t FenPiece(char c) {
  switch (c) {
    case 'P':
      return WhitePawn;
    case 'N':
      return WhiteKnight;
    case 'B':
      return WhiteBishop;
    case 'R':
      return WhiteRook;
    case 'Q':
      return WhiteQueen;
    case 'K':
      return WhiteKing;
    case 'p':
      return BlackPawn;
    case 'n':
      return BlackKnight;
    case 'b':
      return BlackBishop;
    case 'r':
      return BlackRook;
    case 'q':
      return BlackQueen;
    case 'k':
      return BlackKing;
    default:
      return Empty;
  }
}

}  // namespace

void Board::ReadFen(const char* text) {
  Clear();
  if (text == nullptr) return;
  FenReader in(text, strnlen(text, 255));

  in.SkipSeparators();
  int rankBase = 112;
  int file = 0;
  while (in.AtWord()) {
    const char c = in.Next();
    if (c >= '1' && c <= '8') {
      file += c - '0';
    } else if (c == '/') {
      if (file > 0) file = 8;
    } else if (const std::int32_t piece = FenPiece(c); piece != Empty) {
      squares[rankBase + file] = piece;
      ++file;
    }
    if (file > 7) {
      file = 0;
      rankBase -= 16;
      if (rankBase < 0) break;
    }
  }
  Recount();

  in.SkipSeparators();
  if (in.AtEnd()) return;
  const char side = in.Next();
  sideToMove = (side == 'b' || side == 'B') ? Black : White;

  in.SkipSeparators();
  while (in.AtWord()) {
    switch (in.Next()) {
      case 'K':
        castling |= CastleWK;
        break;
      case 'Q':
        castling |= CastleWQ;
        break;
      case 'k':
        castling |= CastleBK;
        break;
      case 'q':
        castling |= CastleBQ;
        break;
      default:
        break;
    }
  }

  in.SkipSeparators();
  if (in.AtEnd()) return;
  const char fileChar = in.Next();
  const int epFile = (fileChar >= 'a' && fileChar <= 'h') ? fileChar - 'a' : 0;
  const char rankChar = in.Peek();
  if (rankChar >= '2' && rankChar <= '8') epSquare = (rankChar - '1') * 16 + epFile;
}

char* Board::WriteFen(char* buffer) const {
  int n = 0;
  for (int rank = 7; rank >= 0; --rank) {
    int emptyRun = 0;
    for (int file = 0; file < 8; ++file) {
      const std::int32_t code = squares[rank * 16 + file];
      if (code == Empty) {
        ++emptyRun;
        continue;
      }
      if (emptyRun > 0) buffer[n++] = static_cast<char>('0' + emptyRun);
      emptyRun = 0;
      char letter = PieceLetter(code);
      if (letter == ' ') letter = 'P';
      if (code > 6) letter = static_cast<char>(letter - 'A' + 'a');
      buffer[n++] = letter;
    }
    if (emptyRun > 0) buffer[n++] = static_cast<char>('0' + emptyRun);
    if (rank > 0) buffer[n++] = '/';
  }
  buffer[n++] = ' ';
  buffer[n++] = sideToMove == Black ? 'b' : 'w';
  buffer[n++] = ' ';
  if ((castling & 15) == 0) buffer[n++] = '-';
  if (castling & CastleWK) buffer[n++] = 'K';
  if (castling & CastleWQ) buffer[n++] = 'Q';
  if (castling & CastleBK) buffer[n++] = 'k';
  if (castling & CastleBQ) buffer[n++] = 'q';
  buffer[n++] = ' ';
  if (epSquare == NoSquare) {
    buffer[n++] = '-';
  } else {
    buffer[n++] = static_cast<char>('a' + (epSquare & 15));
    buffer[n++] = static_cast<char>('1' + ((epSquare >> 4) & 15));
  }
  std::memcpy(buffer + n, " 0 1", 5);
  return buffer;
}

}  // namespace chess
