/*
 * Reads a FEN text into a board and writes a board back as FEN. Reading is lenient and goes
 * through one cursor, field by field: pieces, side to move, castling, en-passant square and the
 * two counters. The pieces must come first, with Recount after them, because castling letters are
 * checked against the king and rooks that really stand there. A text that stops early leaves the
 * remaining fields as Clear set them. Writing takes castling letters from the stored rook squares,
 * so it depends on chess960 as well as on the form asked for.
 */
#include <cstring>
#include <string_view>

#include "chess/board.h"

namespace chess {

namespace {

// Blank, control characters and every byte of 128 and above.
inline bool IsSeparator(char c) {
  // Through signed char, bytes from 128 up are negative and pass the test even where plain char is
  // unsigned.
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
  // The word at the current position, read whole.
  std::string_view TakeWord() {
    // The view points into the caller's text without copying it; at a separator or the end it is
    // empty.
    const std::size_t start = pos_;
    while (AtWord()) ++pos_;
    return std::string_view(text_ + start, pos_ - start);
  }

 private:
  const char* text_;
  std::size_t length_;
  std::size_t pos_ = 0;
};

// Empty for a character that names no piece, which ReadFen takes as a sign to skip it.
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

namespace {

constexpr std::int32_t MaxHalfmoveClock = 9999;
constexpr std::int32_t MaxFullmoveNumber = 99999;

// A word of digits as a number, saturated at max; false, with the word read, for any other word.
bool ReadCounter(FenReader& in, std::int32_t max, std::int32_t& out) {
  in.SkipSeparators();
  const std::string_view word = in.TakeWord();
  if (word.empty()) return false;
  std::int32_t value = 0;
  for (const char c : word) {
    if (c < '0' || c > '9') return false;
    // Tested before multiplying, so a long run of digits cannot overflow: with max 9999, value
    // 1000 and digit 0 give 1000 > 999, and the result is held at 9999.
    value = value > (max - (c - '0')) / 10 ? max : value * 10 + (c - '0');
  }
  out = value;
  return true;
}

bool IsBackRank(int square, int colour) {
  return OnBoard(square) && (square >> 4) == (colour == White ? 0 : 7);
}

}  // namespace

// Needs the squares, the king squares from Recount, chess960 and a cleared castling field. A
// letter is resolved to a rook square first; the right then follows from the side of the king that
// rook stands on. In Chess960, C with a white king on e1 and a rook on c1 gives right 1, bit 2.
void Board::ReadCastlingRights(std::string_view field, FenReading& reading) {
  // The king that may castle for each colour, NoSquare for none: standard chess's on e1/e8;
  // Chess960's the colour's one king, on its back rank between the corners.
  int king[2];
  for (int colour : {White, Black}) {
    const int home = StandardKings[colour];
    const std::int32_t code = colour == White ? WhiteKing : BlackKing;
    if (!chess960) {
      king[colour] = squares[home] == code ? home : NoSquare;
    } else {
      // Two kings of a colour, or none, leave no king to castle: ManyKings is refused outright and
      // NoSquare fails IsBackRank. Files 1 to 6 leave room for a rook on both sides.
      const int square = kingSquare_[colour];
      const int file = square & 15;
      king[colour] =
          square != ManyKings && IsBackRank(square, colour) && file >= 1 && file <= 6 ? square
                                                                                      : NoSquare;
    }
    // Without a king that may castle the home square is kept, so the field stays a board index.
    castleKing_[colour] = static_cast<std::uint8_t>(king[colour] == NoSquare ? home : king[colour]);
  }
  for (const char c : field) {
    const bool upper = c >= 'A' && c <= 'Z';
    const char letter = upper ? static_cast<char>(c - 'A' + 'a') : c;
    // The usual '-' falls out here, so it is not reported as dropped.
    if (letter != 'k' && letter != 'q' && (letter < 'a' || letter > 'h')) continue;  // not a right
    const int colour = upper ? White : Black;
    const int rank = colour == White ? 0 : 112;
    const std::int32_t rook = colour == White ? WhiteRook : BlackRook;
    const int kingSquare = king[colour];
    int rookSquare = NoSquare;
    if (kingSquare != NoSquare) {
      const int kingFile = kingSquare & 15;
      if (!chess960) {
        // Standard chess knows only the corner rooks, by either name.
        const int file = letter == 'k' || letter == 'h' ? 7 : letter == 'q' || letter == 'a' ? 0 : -1;
        if (file >= 0 && squares[rank + file] == rook) rookSquare = rank + file;
      } else if (letter == 'k') {
        // From the corner towards the king, so the first rook met is the outermost one.
        for (int file = 7; file > kingFile && rookSquare == NoSquare; --file)
          if (squares[rank + file] == rook) rookSquare = rank + file;
      } else if (letter == 'q') {
        for (int file = 0; file < kingFile && rookSquare == NoSquare; ++file)
          if (squares[rank + file] == rook) rookSquare = rank + file;
      } else {
        const int file = letter - 'a';
        if (file != kingFile && squares[rank + file] == rook) rookSquare = rank + file;
      }
    }
    bool held = false;
    if (rookSquare != NoSquare) {
      const int right = CastlingRight(colour, rookSquare > kingSquare);
      // The first letter for a wing wins: in Chess960 with a king on e1 and rooks on g1 and h1, KG
      // keeps h1 and reports G.
      const std::int32_t bit = 1 << right;
      if (!(castling & bit)) {
        castling |= bit;
        castleRook_[right] = static_cast<std::uint8_t>(rookSquare);
        held = true;
      } else {
        held = castleRook_[right] == rookSquare;  // the same right named twice
      }
    }
    if (!held) reading.droppedRights.push_back(c);
  }
  // Castling moves read paths that depend on the king and rook squares, so these are renewed after
  // both are set.
  SetCastlingPaths();
}

FenReading Board::ReadFen(const char* text, bool chess960Rules) {
  Clear();
  chess960 = chess960Rules;
  FenReading reading;
  if (text == nullptr) return reading;
  FenReader in(text, strnlen(text, 255));

  in.SkipSeparators();
  int rankBase = 112;
  int file = 0;
  while (in.AtWord()) {
    const char c = in.Next();
    if (c >= '1' && c <= '8') {
      // May overshoot, as 5 + 8 = 13 does; the excess is lost at the rank change and not carried
      // on.
      file += c - '0';
    } else if (c == '/') {
      // Ends a rank that was left short. After a full rank file is already 0 and the slash changes
      // nothing.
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
  // The loop wrote squares directly, so king squares and move bounds do not match them until this
  // call.
  Recount();

  in.SkipSeparators();
  if (in.AtEnd()) return reading;
  const char side = in.Next();
  sideToMove = (side == 'b' || side == 'B') ? Black : White;

  in.SkipSeparators();
  ReadCastlingRights(in.TakeWord(), reading);

  in.SkipSeparators();
  if (in.AtEnd()) return reading;
  const char fileChar = in.Next();
  const int epFile = (fileChar >= 'a' && fileChar <= 'h') ? fileChar - 'a' : 0;
  const char rankChar = in.Peek();
  // "e3" gives 2 * 16 + 4 = 36. After a lone '-' the next byte is a separator or the end, which
  // leaves epSquare alone.
  if (rankChar >= '2' && rankChar <= '8') epSquare = (rankChar - '1') * 16 + epFile;
  while (in.AtWord()) in.Next();

  // The move number is read only when the clock was a number; a field that is not a number keeps
  // its earlier value. A move number of 0 becomes 1.
  if (ReadCounter(in, MaxHalfmoveClock, halfmoveClock) &&
      ReadCounter(in, MaxFullmoveNumber, fullmoveNumber) && fullmoveNumber < 1)
    fullmoveNumber = 1;
  return reading;
}

namespace {

// Whether no rook of the right's colour stands further out on its wing than its rook: X-FEN
// names such a right K or Q, an inner one by its file.
bool OutermostRook(const Board& board, int rookSquare, bool kingSide) {
  const std::int32_t rook = board.squares[rookSquare];
  const int rank = rookSquare & 0x70;
  for (int file = (rookSquare & 15) + (kingSide ? 1 : -1); file >= 0 && file <= 7;
       file += kingSide ? 1 : -1)
    if (board.squares[rank + file] == rook) return false;
  return true;
}

int WriteNumber(char* buffer, int n, std::int32_t value) {
  char digits[12];
  int count = 0;
  std::uint32_t rest = value < 0 ? 0u : static_cast<std::uint32_t>(value);
  // Digits come lowest first and are copied out backwards; the do loop gives 0 its one digit.
  do {
    digits[count++] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  while (count > 0) buffer[n++] = digits[--count];
  return n;
}

}  // namespace

// The longest text has 71 bytes of pieces and slashes, 3 for the side, 4 for castling, 3 for the
// en-passant field with its blanks, 10 for each number and 1... blank between them: 71 + 3 + 4 + 4
// + 10 + 1 + 10 = 103, and 104 with the closing zero.
char* Board::WriteFen(char* buffer, FenCastling castlingForm) const {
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
      // PieceLetter has no letter for pawns, and the square is not empty here, so a blank means a
      // pawn.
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
  for (int right = 0; right < 4; ++right) {
    if (!(castling & (1 << right))) continue;
    const bool kingSide = right % 2 == 0;
    const int rook = castleRook_[right];
    // With a Chess960 king on e1, the right's rook on g1 and another on h1, X-FEN writes G instead
    // of K.
    char letter = kingSide ? 'k' : 'q';
    if (castlingForm == FenCastling::Shredder ||
        (chess960 && !OutermostRook(*this, rook, kingSide)))
      letter = static_cast<char>('a' + (rook & 15));
    if (right < 2) letter = static_cast<char>(letter - 'a' + 'A');
    buffer[n++] = letter;
  }
  buffer[n++] = ' ';
  if (epSquare == NoSquare) {
    buffer[n++] = '-';
  } else {
    buffer[n++] = static_cast<char>('a' + (epSquare & 15));
    buffer[n++] = static_cast<char>('1' + ((epSquare >> 4) & 15));
  }
  buffer[n++] = ' ';
  n = WriteNumber(buffer, n, halfmoveClock);
  buffer[n++] = ' ';
  n = WriteNumber(buffer, n, fullmoveNumber);
  buffer[n] = '\0';
  return buffer;
}

char* Board::WriteCoordinates(const Move& move, char* buffer) const {
  return MoveToCoordinates(move, buffer,
                           chess960 ? CastlingText::KingTakesRook : CastlingText::KingToSquare);
}

}  // namespace chess
