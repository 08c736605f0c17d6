#include "chess/move_text.h"

#include <cstring>

#include "chess/move_generator.h"

namespace chess {

namespace {

inline bool IsFileLetter(char c) {
  return c >= 'a' && c <= 'h';
}
inline bool IsRankDigit(char c) {
  return c >= '1' && c <= '8';
}
inline char UpperCase(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}
inline bool IsAlphanumeric(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
inline bool IsCastleLetter(char c) {
  return c == '0' || c == 'o' || c == 'O';
}

// Type of an upper-case piece letter, 0 for anything else.
std::int32_t PieceLetterType(char c) {
  switch (c) {
    case 'B':
      return Bishop;
    case 'K':
      return King;
    case 'N':
      return Knight;
    case 'Q':
      return Queen;
    case 'R':
      return Rook;
    default:
      return 0;
  }
}

Move EmptyMove(std::int32_t status) {
  Move move;
  move.status = status;
  return move;
}

}  // namespace

void CleanMoveText(char* text) {
  std::size_t start = 0;
  while (text[start] != '\0' && !IsFileLetter(text[start]) && PieceLetterType(text[start]) == 0 &&
         text[start] != 'O') {
    ++start;
  }
  std::size_t out = 0;
  for (std::size_t i = start; text[i] != '\0'; ++i) {
    const char c = text[i];
    if (IsFileLetter(c) || IsRankDigit(c) || c == 'O' || PieceLetterType(UpperCase(c)) != 0) {
      text[out++] = c;
    }
  }
  text[out] = '\0';
}

void SpellCastling(char* text) {
  for (std::size_t start = 0; text[start] != '\0'; ++start) {
    if (!IsCastleLetter(text[start])) continue;
    if (start > 0 && (IsAlphanumeric(text[start - 1]) || text[start - 1] == '-')) continue;
    std::size_t end = start + 1;
    int letters = 1;
    while (letters < 3) {
      std::size_t next = end;
      if (text[next] == '-') ++next;
      if (!IsCastleLetter(text[next])) break;
      end = next + 1;
      ++letters;
    }
    if (letters < 2 || IsAlphanumeric(text[end])) continue;
    // "0-0-" or "0-0-0-0" continue with a dash and another castle letter: not castling.
    if (text[end] == '-' && IsCastleLetter(text[end + 1])) continue;
    for (std::size_t i = start; i < end; ++i) {
      if (text[i] != '-') text[i] = 'O';
    }
    return;
  }
}

MoveDescription DescribeMoveText(const BoardBase& board, const char* text) {
  MoveDescription wanted;
  char clean[MaxMoveTextLength + 1];
  const std::size_t length = text == nullptr ? 0 : strnlen(text, MaxMoveTextLength);
  if (length > 0) std::memcpy(clean, text, length);
  clean[length] = '\0';
  SpellCastling(clean);
  CleanMoveText(clean);
  const std::size_t n = std::strlen(clean);
  if (n < 2) {
    wanted.status = TooShort;
    return wanted;
  }
  const int homeRank = board.sideToMove == Black ? 7 : 0;
  if (clean[0] == 'O' && clean[1] == 'O') {
    wanted.piece = King;
    wanted.fromFile = 4;
    wanted.toFile = clean[2] == 'O' ? 2 : 6;
    wanted.fromRank = wanted.toRank = homeRank;
    return wanted;
  }

  wanted.piece = PieceLetterType(clean[0]);
  std::size_t scanEnd = n;
  if (const std::int32_t promotion = PieceLetterType(UpperCase(clean[n - 1])); promotion != 0) {
    wanted.promotion = promotion;
    scanEnd = n - 1;
  }
  for (std::size_t i = scanEnd; i-- > 0;) {
    const char c = clean[i];
    if (IsFileLetter(c)) {
      (wanted.toFile < 0 ? wanted.toFile : wanted.fromFile) = c - 'a';
    } else if (IsRankDigit(c)) {
      (wanted.toRank < 0 ? wanted.toRank : wanted.fromRank) = c - '1';
    }
  }

  if (wanted.piece == 0 && wanted.fromFile < 0) wanted.fromFile = wanted.toFile;
  if (wanted.fromFile >= 0 && wanted.fromRank >= 0) {
    const std::int32_t code = board.squares[wanted.fromRank * 16 + wanted.fromFile];
    wanted.piece = code == Empty ? 0 : TypeOf(code);
  }
  if (wanted.piece == 0) wanted.piece = Pawn;
  if (wanted.piece == Pawn && wanted.promotion == 0 && (wanted.toRank == 0 || wanted.toRank == 7)) {
    wanted.promotion = Queen;
  }
  return wanted;
}

bool FitsDescription(const BoardBase& board, const Move& move, const MoveDescription& wanted) {
  const int side = board.sideToMove == Black ? 1 : 0;
  if (board.squares[move.from] != PieceOf(wanted.piece, side)) return false;
  if (wanted.fromFile >= 0 && (move.from & 15) != wanted.fromFile) return false;
  if (wanted.fromRank >= 0 && (move.from >> 4) != wanted.fromRank) return false;
  if (wanted.toFile >= 0 && (move.to & 15) != wanted.toFile) return false;
  if (wanted.toRank >= 0 && (move.to >> 4) != wanted.toRank) return false;
  const std::int32_t promotionType = move.promotion == 0 ? 0 : TypeOf(move.promotion);
  return promotionType == wanted.promotion;
}

namespace {

// Most pseudo-legal moves a piece of this type can have (promotions count four times).
int MoveBound(std::int32_t type) {
  static constexpr int bounds[7] = {0, 12, 8, 13, 14, 27, 10};
  return type >= Pawn && type <= King ? bounds[type] : 0;
}

// Whether the side to move can never have more pseudo-legal moves than a list holds, so
// generating from some squares only yields exactly the moves the whole list would hold.
bool ListCannotOverflow(const BoardBase& board) {
  const int side = board.sideToMove == Black ? 1 : 0;
  int bound = 0;
  for (int square = 0; square < 120; ++square) {
    const std::int32_t code = board.squares[square];
    if (OnBoard(square) && code != Empty && (code > 6) == (side == 1))
      bound += MoveBound(TypeOf(code));
  }
  return bound <= MoveList::Capacity;
}

}  // namespace

Move Board::ReadMove(const char* text) const {
  const MoveDescription wanted = DescribeMoveText(*this, text);
  if (wanted.status != Found) return EmptyMove(wanted.status);

  // Only moves that fit the text are tested for legality, and where the list cannot overflow
  // only the pieces the text can mean are generated; the moves found are those of filtering
  // the whole legal list. The list is a local one: a thread-local list is destroyed by the
  // mingw-w64 runtime after its thread's storage has been freed, which corrupts the heap.
  BoardBase work;
  work.CopyFrom(*this);
  MoveGenerator generator;
  MoveList list;
  if (ListCannotOverflow(work)) {
    list.count = 0;
    const std::int32_t piece = PieceOf(wanted.piece, work.sideToMove == Black ? 1 : 0);
    for (int square = 0; square < 120; ++square) {
      if (!OnBoard(square) || work.squares[square] != piece) continue;
      if (wanted.fromFile >= 0 && (square & 15) != wanted.fromFile) continue;
      if (wanted.fromRank >= 0 && (square >> 4) != wanted.fromRank) continue;
      generator.PieceMoves(work, list, square);
    }
  } else {
    generator.GeneratePseudoLegal(work, list);
  }
  const int king = MoveGenerator::FindKing(work, work.sideToMove);
  int found = 0;
  Move result;
  for (int i = 0; i < list.count && found < 2; ++i) {
    Move& move = list.moves[i];
    if (!FitsDescription(work, move, wanted)) continue;
    if (!generator.PassesLegalFilter(work, move, king)) continue;
    result = move;
    ++found;
  }
  if (found != 1) return EmptyMove(NotFound);
  result.status = Found;
  return result;
}

char* Board::WriteMove(Move& move, char* buffer, int style) const {
  buffer[0] = '\0';
  char coordinates[CoordinateBufferSize];
  MoveToCoordinates(move, coordinates);
  const std::int32_t status = move.status;
  const Move resolved = ReadMove(coordinates);
  if (resolved.IsEmpty()) {
    move = EmptyMove(NotFound);
    return buffer;
  }
  move = resolved;
  move.status = status;
  if (style == 2) {
    std::memcpy(buffer, coordinates, std::strlen(coordinates) + 1);
    return buffer;
  }

  BoardBase work;
  work.CopyFrom(*this);
  MoveGenerator generator;
  const std::int32_t piece = squares[move.from];
  const std::int32_t type = TypeOf(piece);
  const int fromFile = move.from & 15, fromRank = move.from >> 4;
  int n = 0;
  Move played = move;

  if (type == King && (move.flags & Castle)) {
    std::memcpy(buffer, "O-O", 3);
    n = 3;
    if ((move.to & 15) == 2) {
      buffer[n++] = '-';
      buffer[n++] = 'O';
    }
    generator.MakeMove(work, played);
    if (generator.InCheck(work, work.sideToMove)) buffer[n++] = '+';
    generator.UnmakeMove(work, played);
    buffer[n] = '\0';
    return buffer;
  }

  MoveList list;
  if (type == Pawn) {
    if (move.flags & Capture) buffer[n++] = static_cast<char>('a' + fromFile);
  } else {
    buffer[n++] = PieceLetter(piece);
    if (type != King) {
      generator.GenerateLegal(work, list);
      int rivals = 0, sameFile = 0;
      for (int i = 0; i < list.count; ++i) {
        const Move& other = list.moves[i];
        if (other.to != move.to || squares[other.from] != piece) continue;
        ++rivals;
        if ((other.from & 15) == fromFile) ++sameFile;
      }
      if (rivals >= 2) {
        buffer[n++] =
            sameFile == 1 ? static_cast<char>('a' + fromFile) : static_cast<char>('1' + fromRank);
      }
    }
  }
  if (move.flags & Capture) buffer[n++] = 'x';
  buffer[n++] = static_cast<char>('a' + (move.to & 15));
  buffer[n++] = static_cast<char>('1' + (move.to >> 4));
  if (move.flags & Promotion) {
    if (style == 1) buffer[n++] = '=';
    buffer[n++] = PieceLetter(move.promotion);
  }

  generator.MakeMove(work, played);
  if (generator.InCheck(work, work.sideToMove)) {
    generator.GenerateLegal(work, list);
    buffer[n++] = list.count == 0 ? '#' : '+';
  }
  generator.UnmakeMove(work, played);
  buffer[n] = '\0';
  return buffer;
}

}  // namespace chess
