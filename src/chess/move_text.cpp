#include "chess/move_text.h"

#include <array>
#include <cstring>
#include <initializer_list>

#include "chess/move_generator.h"

namespace chess {

namespace {

inline constexpr bool IsFileLetter(char c) {
  return c >= 'a' && c <= 'h';
}
inline constexpr bool IsRankDigit(char c) {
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
// A lower-case piece letter that no file has as its name.
inline constexpr bool IsLowerPieceLetter(char c) {
  return c == 'n' || c == 'r' || c == 'q' || c == 'k';
}

// What cleaning does with each byte, looked up once per character.
// Rare: the letters that castling spellings and "e.p." need, which call for the full steps.
enum CharClass : unsigned char { Dropped = 0, Kept = 1, Starts = 2, Rare = 4 };
constexpr std::array<unsigned char, 256> MakeCharClasses() {
  std::array<unsigned char, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    const char ch = static_cast<char>(c);
    const bool upperPiece = ch == 'B' || ch == 'K' || ch == 'N' || ch == 'Q' || ch == 'R';
    const bool lowerPiece = ch == 'b' || IsLowerPieceLetter(ch);
    if (IsFileLetter(ch) || IsRankDigit(ch) || ch == 'O' || upperPiece || lowerPiece)
      classes[c] |= Kept;
    if (IsFileLetter(ch) || upperPiece || ch == 'O' || IsLowerPieceLetter(ch)) classes[c] |= Starts;
    if (ch == '0' || ch == 'o' || ch == 'O' || ch == 'p') classes[c] |= Rare;
  }
  return classes;
}
constexpr std::array<unsigned char, 256> charClasses = MakeCharClasses();
inline unsigned char ClassOf(char c) {
  return charClasses[static_cast<unsigned char>(c)];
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

// In place: cuts "e.p." or "ep" (marks around it allowed) that follows the last rank digit, and
// says whether it did. Left in, its 'e' would read as a file.
bool TakeEnPassantMark(char* text) {
  std::size_t digit = 0;
  bool found = false;
  for (std::size_t i = 0; text[i] != '\0'; ++i) {
    if (IsRankDigit(text[i])) {
      digit = i;
      found = true;
    }
  }
  if (!found) return false;
  char letters[2];
  int n = 0;
  for (std::size_t i = digit + 1; text[i] != '\0'; ++i) {
    if (!IsAlphanumeric(text[i])) continue;
    if (n == 2) return false;
    letters[n++] = text[i];
  }
  if (n != 2 || letters[0] != 'e' || letters[1] != 'p') return false;
  text[digit + 1] = '\0';
  return true;
}

}  // namespace

namespace {

// In place: drops everything before the first file letter, piece letter or 'O' (a lower-case
// piece letter counts when no file has its name: n, r, q, k, not b), then keeps only file
// letters, rank digits 1-8, 'O' and piece letters of either case. Gives the length left.
std::size_t CleanInPlace(char* text) {
  std::size_t start = 0;
  while (text[start] != '\0' && !(ClassOf(text[start]) & Starts)) ++start;
  std::size_t out = 0;
  for (std::size_t i = start; text[i] != '\0'; ++i) {
    if (ClassOf(text[i]) & Kept) text[out++] = text[i];
  }
  text[out] = '\0';
  return out;
}

}  // namespace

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

MoveDescription DescribeMoveText(const Board& board, const char* text) {
  MoveDescription wanted;
  // Thinking lines bring a dozen move texts each: one pass cleans a text while it is read, and
  // only one with a castling letter or a 'p' (of "e.p.") goes through the full steps.
  char clean[MaxMoveTextLength + 1];
  std::size_t n = 0;
  bool started = false, rare = false;
  for (std::size_t i = 0; text != nullptr && i < MaxMoveTextLength && text[i] != '\0'; ++i) {
    const unsigned char cls = ClassOf(text[i]);
    rare = rare || (cls & Rare);
    started = started || (cls & Starts);
    if (started && (cls & Kept)) clean[n++] = text[i];
  }
  clean[n] = '\0';
  if (rare) {
    const std::size_t length = strnlen(text, MaxMoveTextLength);
    std::memcpy(clean, text, length);
    clean[length] = '\0';
    wanted.enPassant = TakeEnPassantMark(clean);
    SpellCastling(clean);
    n = CleanInPlace(clean);
  }
  if (n < 2) {
    wanted.status = TooShort;
    return wanted;
  }
  if (clean[0] == 'O' && clean[1] == 'O') {
    wanted.piece = King;
    wanted.castle = clean[2] == 'O' ? 2 : 1;
    return wanted;
  }

  // The text starts with a file letter, 'O' or a piece letter; only the last names a piece.
  wanted.piece = IsFileLetter(clean[0]) ? 0 : PieceLetterType(UpperCase(clean[0]));
  std::size_t scanEnd = n;
  // A 'b' right after a file letter is the destination's file ("ab": a pawn takes on the
  // b-file), not a bishop to promote to.
  const bool fileAfterFile = clean[n - 1] == 'b' && IsFileLetter(clean[n - 2]);
  if (const std::int32_t promotion = PieceLetterType(UpperCase(clean[n - 1]));
      promotion != 0 && !fileAfterFile) {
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

namespace {

bool FitsCastling(const Board& board, const Move& move, const MoveDescription& wanted) {
  const CastleSquares castle = CastleOf(move);
  if (wanted.castle != 0) return (wanted.castle == 1) == castle.kingSide;
  if (wanted.promotion != 0 || wanted.enPassant) return false;
  if (wanted.fromFile >= 0 && (move.from & 15) != wanted.fromFile) return false;
  if (wanted.fromRank >= 0 && (move.from >> 4) != wanted.fromRank) return false;
  auto reaches = [&](int square) {
    return (wanted.toFile < 0 || (square & 15) == wanted.toFile) &&
           (wanted.toRank < 0 || (square >> 4) == wanted.toRank);
  };
  if (!board.chess960) return reaches(castle.kingTo);
  if (reaches(castle.rookFrom)) return true;
  const int distance = (castle.kingTo & 15) - (castle.kingFrom & 15);
  const bool originGiven = wanted.fromFile >= 0 && wanted.fromRank >= 0;
  return reaches(castle.kingTo) &&
         (distance >= 2 || distance <= -2 || (distance == 0 && originGiven));
}

}  // namespace

bool FitsDescription(const Board& board, const Move& move, const MoveDescription& wanted) {
  const int side = board.sideToMove == Black ? 1 : 0;
  if (board.squares[move.from] != PieceOf(wanted.piece, side)) return false;
  if (move.flags & Castle) return FitsCastling(board, move, wanted);
  if (wanted.castle != 0) return false;
  if (wanted.fromFile >= 0 && (move.from & 15) != wanted.fromFile) return false;
  if (wanted.fromRank >= 0 && (move.from >> 4) != wanted.fromRank) return false;
  if (wanted.toFile >= 0 && (move.to & 15) != wanted.toFile) return false;
  if (wanted.toRank >= 0 && (move.to >> 4) != wanted.toRank) return false;
  if (wanted.enPassant && !(move.flags & EnPassant)) return false;
  const std::int32_t promotionType = move.promotion == 0 ? 0 : TypeOf(move.promotion);
  return promotionType == wanted.promotion;
}

namespace {

// Fills list with pseudo-legal moves among which are all that fit wanted, as the whole list
// would hold them: where the list cannot overflow only those of the pieces that can be the one
// wanted (found from the destination when it is known); else the whole list.
void CandidateMoves(MoveGenerator& generator, const Board& board, const MoveDescription& wanted,
                    MoveList& list) {
  list.count = 0;
  if (wanted.castle != 0) {
    // Only the castling king's castling moves can fit O-O or O-O-O.
    generator.CastlingMoves(board, list, board.CastlingKing(board.sideToMove == Black ? 1 : 0));
  } else if (!MoveGenerator::ListCannotOverflow(board)) {
    generator.GeneratePseudoLegal(board, list);
  } else if (wanted.toFile >= 0 && wanted.toRank >= 0) {
    generator.MovesTo(board, list, wanted.piece, wanted.toRank * 16 + wanted.toFile,
                      wanted.fromFile, wanted.fromRank);
  } else {
    const std::int32_t piece = PieceOf(wanted.piece, board.sideToMove == Black ? 1 : 0);
    for (int square = 0; square < 120; ++square) {
      if (!OnBoard(square) || board.squares[square] != piece) continue;
      if (wanted.fromFile >= 0 && (square & 15) != wanted.fromFile) continue;
      if (wanted.fromRank >= 0 && (square >> 4) != wanted.fromRank) continue;
      generator.PieceMoves(board, list, square);
    }
  }
}

// Puts the legal moves that fit wanted into found, up to max of them.
void LegalFits(const Board& work, const MoveDescription& wanted, MoveList& found, int max) {
  MoveGenerator generator;
  MoveList list;
  CandidateMoves(generator, work, wanted, list);
  const int king = MoveGenerator::FindKing(work, work.sideToMove);
  found.count = 0;
  for (int i = 0; i < list.count && found.count < max; ++i) {
    Move& move = list.moves[i];
    if (!FitsDescription(work, move, wanted)) continue;
    if (!generator.PassesLegalFilter(work, move, king)) continue;
    found.Add(move);
  }
}

// "+" or "#" when move gives check, else nothing; writes at buffer[n], returns the new length.
int AddCheckMark(const Board& board, const Move& move, char* buffer, int n) {
  Board work(board);
  MoveGenerator generator;
  Move played = move;
  generator.MakeMove(work, played);
  if (generator.InCheck(work, work.sideToMove))
    buffer[n++] = HasLegalMove(work) ? '+' : '#';
  return n;
}

// Origin file, rank or both, as far as the other legal moves of the same piece to the same
// square need to tell them apart: file first, then rank, then both.
int AddOrigin(const Board& board, const Move& move, char* buffer, int n) {
  MoveDescription rivals;
  rivals.piece = TypeOf(board.squares[move.from]);
  rivals.toFile = move.to & 15;
  rivals.toRank = move.to >> 4;
  MoveList found;
  LegalFits(board, rivals, found, MoveList::Capacity);
  bool rival = false, sameFile = false, sameRank = false;
  for (int i = 0; i < found.count; ++i) {
    const int from = found.moves[i].from;
    if (from == move.from) continue;
    rival = true;
    sameFile = sameFile || (from & 15) == (move.from & 15);
    sameRank = sameRank || (from >> 4) == (move.from >> 4);
  }
  if (!rival) return n;
  if (!sameFile || sameRank) buffer[n++] = static_cast<char>('a' + (move.from & 15));
  if (sameFile) buffer[n++] = static_cast<char>('1' + (move.from >> 4));
  return n;
}

}  // namespace

Move Board::ReadMove(const char* text) const {
  const MoveDescription wanted = DescribeMoveText(*this, text);
  if (wanted.status != Found) return Move();
  // Only the moves that fit the text are tested for legality; the moves found are those of
  // filtering the whole legal list.
  MoveList found;
  LegalFits(*this, wanted, found, 2);
  if (found.count != 1) return Move();
  const Move move = found.moves[0];
  // With more than one king the legality test of PlayMove can differ from this one.
  if (kingSquare_[sideToMove == Black ? 1 : 0] != ManyKings) {
    found_ = move;
    foundValid_ = true;
  }
  return move;
}

char* Board::WriteMove(Move& move, char* buffer, int style) const {
  buffer[0] = '\0';
  char coordinates[CoordinateBufferSize];
  WriteCoordinates(move, coordinates);
  move = ReadMove(coordinates);
  if (move.IsEmpty()) return buffer;
  if (style == 2) {
    std::memcpy(buffer, coordinates, std::strlen(coordinates) + 1);
    return buffer;
  }

  const std::int32_t piece = squares[move.from];
  const std::int32_t type = TypeOf(piece);
  int n = 0;
  if (type == King && (move.flags & Castle)) {
    std::memcpy(buffer, "O-O", 3);
    n = 3;
    if (!CastleOf(move).kingSide) {
      buffer[n++] = '-';
      buffer[n++] = 'O';
    }
  } else {
    if (type == Pawn) {
      if (move.flags & Capture) buffer[n++] = static_cast<char>('a' + (move.from & 15));
    } else {
      buffer[n++] = PieceLetter(piece);
      n = AddOrigin(*this, move, buffer, n);
    }
    if (move.flags & Capture) buffer[n++] = 'x';
    buffer[n++] = static_cast<char>('a' + (move.to & 15));
    buffer[n++] = static_cast<char>('1' + (move.to >> 4));
    if (move.flags & Promotion) {
      if (style == 1) buffer[n++] = '=';
      buffer[n++] = PieceLetter(move.promotion);
    }
  }
  n = AddCheckMark(*this, move, buffer, n);
  buffer[n] = '\0';
  return buffer;
}

}  // namespace chess
