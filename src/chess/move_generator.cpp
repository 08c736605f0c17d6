#include "chess/move_generator.h"

#include <cstddef>
#include <initializer_list>

namespace chess {

namespace {

inline bool IsOwn(std::int32_t code, int side) {
  return code != 0 && (code > 6) == (side == 1);
}
inline bool IsOpponent(std::int32_t code, int side) {
  return code != 0 && (code > 6) != (side == 1);
}
// First or eighth rank.
inline bool OnLastRank(int square) {
  return square < 16 || square > 103;
}

inline Move MakeEntry(int from, int to, std::int32_t flags, std::int32_t captured) {
  Move move;
  move.from = from;
  move.to = to;
  move.flags = flags;
  move.captured = captured;
  return move;
}

// Home squares that castling needs: king, and the rook for the king and queen side.
struct CastleHome {
  int king, kingSideRook, queenSideRook;
};
constexpr CastleHome castleHomes[2] = {{4, 7, 0}, {116, 119, 112}};

// The rook's hop for each castling destination of the king: c1, g1, c8, g8.
struct RookHop {
  int kingTo, rookFrom, rookTo;
};
constexpr RookHop RookHops[] = {{2, 0, 3}, {6, 7, 5}, {114, 112, 115}, {118, 119, 117}};

// Whether a piece of colour c attacks square, with what stands on each square given by at():
// the board itself, or the board as a move would leave it.
template <typename At>
bool AttackedBy(const At& at, int square, int c) {
  const std::int32_t bishop = PieceOf(Bishop, c), rook = PieceOf(Rook, c);
  const std::int32_t queen = PieceOf(Queen, c), knight = PieceOf(Knight, c);
  const std::int32_t king = PieceOf(King, c), pawn = PieceOf(Pawn, c);
  // One walk per direction: the king, and a pawn taking towards the square, can only stand on
  // its first square; a slider of the direction's kind anywhere up to the first piece.
  auto walk = [&](int offset, std::int32_t slider, bool pawnSide) {
    int t = square + offset;
    if (!OnBoard(t)) return false;
    std::int32_t code = at(t);
    if (code == king || (pawnSide && code == pawn)) return true;
    while (code == Empty) {
      t += offset;
      if (!OnBoard(t)) return false;
      code = at(t);
    }
    return code == slider || code == queen;
  };
  for (int offset : BishopOffsets) {
    // White pawns take upwards, so they stand below the square; black ones above it.
    if (walk(offset, bishop, (c == 0) == (offset < 0))) return true;
  }
  for (int offset : RookOffsets) {
    if (walk(offset, rook, false)) return true;
  }
  for (int t : knightTargets[square]) {
    if (t == NoSquare) break;
    if (at(t) == knight) return true;
  }
  return false;
}

}  // namespace

void MoveGenerator::AddPromotions(const Board& board, MoveList& list, const Move& move) {
  const int side = board.sideToMove == Black ? 1 : 0;
  for (std::int32_t type : {Queen, Rook, Bishop, Knight}) {
    Move promoted = move;
    promoted.promotion = PieceOf(type, side);
    list.Add(promoted);
  }
}

void MoveGenerator::PawnMoves(const Board& board, MoveList& list, int square) {
  const int side = board.sideToMove == Black ? 1 : 0;
  const int dir = side == 0 ? 16 : -16;
  const int ahead = square + dir;
  const bool aheadEmpty = OnBoard(ahead) && board.squares[ahead] == Empty;
  if (aheadEmpty) {
    if (OnLastRank(ahead)) {
      AddPromotions(board, list, MakeEntry(square, ahead, Promotion | PawnMove, 0));
    } else {
      list.Add(MakeEntry(square, ahead, PawnMove, 0));
    }
  }
  for (int sideStep : {-1, 1}) {
    const int t = ahead + sideStep;
    if (!OnBoard(t)) continue;
    const std::int32_t target = board.squares[t];
    if (IsOpponent(target, side)) {
      if (OnLastRank(t)) {
        AddPromotions(board, list, MakeEntry(square, t, Promotion | Capture | PawnMove, target));
      } else {
        list.Add(MakeEntry(square, t, Capture | PawnMove, target));
      }
    } else if (t == board.epSquare && target == Empty &&
               board.squares[t - dir] == PieceOf(Pawn, 1 - side)) {
      // The square alone is outside input; the pawn to take must really be there.
      list.Add(MakeEntry(square, t, EnPassant | Capture | PawnMove, PieceOf(Pawn, 1 - side)));
    }
  }
  const bool onStartRank =
      side == 0 ? (square >= 16 && square <= 23) : (square >= 96 && square <= 103);
  if (onStartRank && aheadEmpty && board.squares[ahead + dir] == Empty) {
    list.Add(MakeEntry(square, ahead + dir, DoublePush | PawnMove, 0));
  }
}

void MoveGenerator::StepMoves(const Board& board, MoveList& list, int square,
                              const int (&offsets)[8]) {
  const int side = board.sideToMove == Black ? 1 : 0;
  for (int offset : offsets) {
    const int t = square + offset;
    if (!OnBoard(t)) continue;
    const std::int32_t target = board.squares[t];
    if (target == Empty) {
      list.Add(MakeEntry(square, t, 0, 0));
    } else if (IsOpponent(target, side)) {
      list.Add(MakeEntry(square, t, Capture, target));
    }
  }
}

void MoveGenerator::SlideMoves(const Board& board, MoveList& list, int square,
                               const int (&offsets)[4]) {
  const int side = board.sideToMove == Black ? 1 : 0;
  for (int offset : offsets) {
    for (int t = square + offset; OnBoard(t); t += offset) {
      const std::int32_t target = board.squares[t];
      if (target == Empty) {
        list.Add(MakeEntry(square, t, 0, 0));
        continue;
      }
      if (IsOpponent(target, side)) list.Add(MakeEntry(square, t, Capture, target));
      break;
    }
  }
}

void MoveGenerator::KnightMoves(const Board& board, MoveList& list, int square) {
  const int side = board.sideToMove == Black ? 1 : 0;
  for (int t : knightTargets[square]) {
    if (t == NoSquare) break;
    const std::int32_t target = board.squares[t];
    if (target == Empty) {
      list.Add(MakeEntry(square, t, 0, 0));
    } else if (IsOpponent(target, side)) {
      list.Add(MakeEntry(square, t, Capture, target));
    }
  }
}

void MoveGenerator::KingMoves(const Board& board, MoveList& list, int square) {
  StepMoves(board, list, square, KingOffsets);
  const int side = board.sideToMove == Black ? 1 : 0;
  const CastleHome& home = castleHomes[side];
  // Rights come from outside input; they count only with king and rook at home.
  if (square != home.king) return;
  const std::int32_t rights = side == 0 ? board.castling : board.castling >> 2;
  const std::int32_t rook = PieceOf(Rook, side);
  const std::int32_t* sq = board.squares;
  if ((rights & 1) && sq[home.kingSideRook] == rook && sq[square + 1] == Empty &&
      sq[square + 2] == Empty) {
    list.Add(MakeEntry(square, square + 2, Castle, 0));
  }
  if ((rights & 2) && sq[home.queenSideRook] == rook && sq[square - 1] == Empty &&
      sq[square - 2] == Empty && sq[square - 3] == Empty) {
    list.Add(MakeEntry(square, square - 2, Castle, 0));
  }
}

bool MoveGenerator::IsAttacked(const Board& board, int square, int byColour) {
  if (!OnBoard(square)) return false;
  const std::int32_t* sq = board.squares;
  return AttackedBy([sq](int t) { return sq[t]; }, square, byColour == Black ? 1 : 0);
}

int MoveGenerator::FindKing(const Board& board, int colour) {
  const int c = colour == Black ? 1 : 0;
  if (board.kingSquare_[c] != Board::ManyKings) return board.kingSquare_[c];
  const std::int32_t king = PieceOf(King, c);
  for (int square = 0; square < 120; ++square) {
    if (OnBoard(square) && board.squares[square] == king) return square;
  }
  return NoSquare;
}

bool MoveGenerator::ListCannotOverflow(const Board& board) {
  return board.moveBound_[board.sideToMove == Black ? 1 : 0] <= MoveList::Capacity;
}

bool MoveGenerator::InCheck(const Board& board, int colour) {
  const int king = FindKing(board, colour);
  if (king == NoSquare) return false;
  return IsAttacked(board, king, colour == Black ? White : Black);
}

void MoveGenerator::PieceMoves(const Board& board, MoveList& list, int square) {
  const std::int32_t code = board.squares[square];
  if (!IsOwn(code, board.sideToMove == Black ? 1 : 0)) return;
  switch (TypeOf(code)) {
    case Pawn:
      PawnMoves(board, list, square);
      break;
    case Knight:
      KnightMoves(board, list, square);
      break;
    case Bishop:
      SlideMoves(board, list, square, BishopOffsets);
      break;
    case Rook:
      SlideMoves(board, list, square, RookOffsets);
      break;
    case Queen:
      SlideMoves(board, list, square, BishopOffsets);
      SlideMoves(board, list, square, RookOffsets);
      break;
    case King:
      KingMoves(board, list, square);
      break;
    default:
      break;
  }
}

namespace {

template <std::size_t N>
bool IsOffset(int difference, const int (&offsets)[N]) {
  for (int offset : offsets) {
    if (offset == difference) return true;
  }
  return false;
}

// Whether a slider on from reaches to along one of the directions over empty squares only.
template <std::size_t N>
bool Reaches(const std::int32_t* sq, int from, int to, const int (&offsets)[N]) {
  for (int offset : offsets) {
    for (int t = from + offset; OnBoard(t); t += offset) {
      if (t == to) return true;
      if (sq[t] != Empty) break;
    }
  }
  return false;
}

// A step, slide or knight move onto target as the generator records it.
bool IsGeneratedStep(const Move& move, std::int32_t target, int side) {
  if (move.promotion != 0) return false;
  if (target == Empty) return move.flags == 0 && move.captured == 0;
  return IsOpponent(target, side) && move.flags == Capture && move.captured == target;
}

bool IsPromotionPiece(std::int32_t promotion, int side) {
  for (std::int32_t type : {Queen, Rook, Bishop, Knight}) {
    if (promotion == PieceOf(type, side)) return true;
  }
  return false;
}

}  // namespace

bool MoveGenerator::IsGeneratedPawnMove(const Board& board, const Move& move, int side) {
  const std::int32_t* sq = board.squares;
  const int dir = side == 0 ? 16 : -16;
  const int from = move.from, to = move.to, ahead = from + dir;
  const bool aheadEmpty = OnBoard(ahead) && sq[ahead] == Empty;
  if (to == ahead) {
    if (!aheadEmpty || move.captured != 0) return false;
    if (OnLastRank(ahead))
      return move.flags == (Promotion | PawnMove) && IsPromotionPiece(move.promotion, side);
    return move.flags == PawnMove && move.promotion == 0;
  }
  if (to == ahead - 1 || to == ahead + 1) {
    const std::int32_t target = sq[to];
    if (IsOpponent(target, side)) {
      if (move.captured != target) return false;
      if (OnLastRank(to)) {
        return move.flags == (Promotion | Capture | PawnMove) &&
               IsPromotionPiece(move.promotion, side);
      }
      return move.flags == (Capture | PawnMove) && move.promotion == 0;
    }
    const std::int32_t enemyPawn = PieceOf(Pawn, 1 - side);
    return to == board.epSquare && target == Empty && sq[to - dir] == enemyPawn &&
           move.flags == (EnPassant | Capture | PawnMove) && move.captured == enemyPawn &&
           move.promotion == 0;
  }
  const bool onStartRank = side == 0 ? (from >= 16 && from <= 23) : (from >= 96 && from <= 103);
  return to == ahead + dir && onStartRank && aheadEmpty && sq[to] == Empty &&
         move.flags == (DoublePush | PawnMove) && move.captured == 0 && move.promotion == 0;
}

bool MoveGenerator::IsGeneratedCastling(const Board& board, const Move& move, int side) {
  const CastleHome& home = castleHomes[side];
  const int from = move.from;
  if (from != home.king || move.flags != Castle || move.captured != 0 || move.promotion != 0)
    return false;
  const std::int32_t rights = side == 0 ? board.castling : board.castling >> 2;
  const std::int32_t rook = PieceOf(Rook, side);
  const std::int32_t* sq = board.squares;
  if (move.to == from + 2) {
    return (rights & 1) && sq[home.kingSideRook] == rook && sq[from + 1] == Empty &&
           sq[from + 2] == Empty;
  }
  if (move.to == from - 2) {
    return (rights & 2) && sq[home.queenSideRook] == rook && sq[from - 1] == Empty &&
           sq[from - 2] == Empty && sq[from - 3] == Empty;
  }
  return false;
}

bool MoveGenerator::IsGenerated(const Board& board, const Move& move) {
  const int from = move.from, to = move.to;
  if (!OnBoard(from) || !OnBoard(to)) return false;
  const int side = board.sideToMove == Black ? 1 : 0;
  const std::int32_t* sq = board.squares;
  const std::int32_t code = sq[from];
  if (!IsOwn(code, side)) return false;
  // On a 16-column board the difference of two squares tells their file and rank distances.
  const int difference = to - from;
  switch (TypeOf(code)) {
    case Pawn:
      return IsGeneratedPawnMove(board, move, side);
    case Knight:
      return IsOffset(difference, KnightOffsets) && IsGeneratedStep(move, sq[to], side);
    case Bishop:
      return Reaches(sq, from, to, BishopOffsets) && IsGeneratedStep(move, sq[to], side);
    case Rook:
      return Reaches(sq, from, to, RookOffsets) && IsGeneratedStep(move, sq[to], side);
    case Queen:
      return (Reaches(sq, from, to, BishopOffsets) || Reaches(sq, from, to, RookOffsets)) &&
             IsGeneratedStep(move, sq[to], side);
    case King:
      if (IsOffset(difference, KingOffsets)) return IsGeneratedStep(move, sq[to], side);
      return IsGeneratedCastling(board, move, side);
    default:
      return false;
  }
}

void MoveGenerator::MovesTo(const Board& board, MoveList& list, std::int32_t type, int to,
                            int fromFile, int fromRank) {
  if (!OnBoard(to) || type < Pawn || type > King) return;
  const int side = board.sideToMove == Black ? 1 : 0;
  const std::int32_t piece = PieceOf(type, side);
  const std::int32_t* sq = board.squares;
  const std::int32_t target = sq[to];
  if (IsOwn(target, side)) return;  // no move goes there
  auto fits = [&](int from) {
    return OnBoard(from) && sq[from] == piece && (fromFile < 0 || (from & 15) == fromFile) &&
           (fromRank < 0 || (from >> 4) == fromRank);
  };
  // A knight, slider or king step from a square that reaches to: the one move it makes there.
  auto addStep = [&](int from) {
    if (!fits(from)) return;
    list.Add(target == Empty ? MakeEntry(from, to, 0, 0) : MakeEntry(from, to, Capture, target));
  };
  auto addSliders = [&](const int(&offsets)[4]) {
    for (int offset : offsets) {
      int t = to + offset;
      while (OnBoard(t) && sq[t] == Empty) t += offset;
      addStep(t);
    }
  };
  switch (type) {
    case Pawn: {
      const int dir = side == 0 ? 16 : -16;
      for (int from : {to - dir, to - 2 * dir, to - dir - 1, to - dir + 1}) {
        if (fits(from)) PawnMoves(board, list, from);
      }
      break;
    }
    case Knight:
      for (int offset : KnightOffsets) addStep(to + offset);
      break;
    case Bishop:
      addSliders(BishopOffsets);
      break;
    case Rook:
      addSliders(RookOffsets);
      break;
    case Queen:
      addSliders(BishopOffsets);
      addSliders(RookOffsets);
      break;
    default: {
      for (int offset : KingOffsets) addStep(to + offset);
      const int home = castleHomes[side].king;
      if ((to == home + 2 || to == home - 2) && fits(home)) KingMoves(board, list, home);
      break;
    }
  }
}

void MoveGenerator::GeneratePseudoLegal(const Board& board, MoveList& list) {
  list.count = 0;
  for (int square = 0; square < 120; ++square) {
    if (OnBoard(square)) PieceMoves(board, list, square);
  }
}

bool MoveGenerator::CastlePassesAttack(const Board& board, const Move& move) {
  const int opponent = board.sideToMove == Black ? White : Black;
  const int passed = (move.from > move.to ? move.from : move.to) - 1;
  return IsAttacked(board, move.from, opponent) || IsAttacked(board, passed, opponent);
}

bool MoveGenerator::KingAttackedAfter(const Board& board, const Move& move, int kingSquare) {
  // The board as MakeMove would leave it, looked at instead of made: no copy, nothing to undo.
  const int side = board.sideToMove == Black ? 1 : 0;
  const std::int32_t* sq = board.squares;
  const int from = move.from, to = move.to;
  const std::int32_t moving = sq[from];
  const int target = moving == PieceOf(King, side) ? to : kingSquare;
  const std::int32_t placed = (move.flags & Promotion) ? move.promotion : moving;
  // Castling's rook needs no looking at: a piece it would block, or one beyond its corner,
  // would attack the king's own square, which CastlePassesAttack has found unattacked.
  if (!(move.flags & EnPassant)) {
    auto at = [&](int t) -> std::int32_t { return t == to ? placed : t == from ? Empty : sq[t]; };
    return AttackedBy(at, target, 1 - side);
  }
  const int victim = to - (side == 0 ? 16 : -16);
  auto at = [&](int t) -> std::int32_t {
    return t == to ? placed : (t == from || t == victim) ? Empty : sq[t];
  };
  return AttackedBy(at, target, 1 - side);
}

void MoveGenerator::SaveState(const Board& board, Move& move) {
  move.savedCastling = board.castling;
  move.savedEpSquare = board.epSquare;
  move.savedHalfmoveClock = board.halfmoveClock;
}

bool MoveGenerator::PassesLegalFilter(const Board& board, Move& move, int kingSquare) {
  if (kingSquare == NoSquare) return true;
  if ((move.flags & Castle) && CastlePassesAttack(board, move)) return false;
  SaveState(board, move);  // as making the move would
  return !KingAttackedAfter(board, move, kingSquare);
}

void MoveGenerator::Compact(MoveList& list) {
  int i = 0;
  while (i < list.count) {
    if (list.moves[i].IsEmpty()) {
      list.moves[i] = list.moves[list.count - 1];
      --list.count;
    } else {
      ++i;
    }
  }
}

void MoveGenerator::GenerateLegal(Board& board, MoveList& list) {
  GeneratePseudoLegal(board, list);
  const int king = FindKing(board, board.sideToMove);
  if (king == NoSquare) return;
  for (int i = 0; i < list.count; ++i) {
    Move& move = list.moves[i];
    if (!PassesLegalFilter(board, move, king)) move.from = move.to = 0;
  }
  Compact(list);
}

namespace {

void MoveCastlingRook(std::int32_t* sq, int kingTo, bool takeBack) {
  for (const RookHop& hop : RookHops) {
    if (hop.kingTo != kingTo) continue;
    const int from = takeBack ? hop.rookTo : hop.rookFrom;
    const int to = takeBack ? hop.rookFrom : hop.rookTo;
    sq[to] = sq[from];
    sq[from] = Empty;
  }
}

}  // namespace

void MoveGenerator::MakeMove(Board& board, Move& move) {
  std::int32_t* sq = board.squares;
  const int side = board.sideToMove == Black ? 1 : 0;
  const int dir = side == 0 ? 16 : -16;
  const int from = move.from, to = move.to;
  move.savedCastling = board.castling;
  move.savedEpSquare = board.epSquare;
  move.savedHalfmoveClock = board.halfmoveClock;
  board.ForgetFound();

  const std::int32_t moving = sq[from], taken = sq[to];
  if (taken != Empty) {
    board.moveBound_[ColourOf(taken)] -= MoveBound(taken);
    if (TypeOf(taken) == King && board.kingSquare_[ColourOf(taken)] == to)
      board.kingSquare_[ColourOf(taken)] = NoSquare;
  }
  if (move.flags & Promotion) {
    board.moveBound_[ColourOf(moving)] -= MoveBound(moving);
    board.moveBound_[ColourOf(move.promotion)] += MoveBound(move.promotion);
  } else if (TypeOf(moving) == King && board.kingSquare_[ColourOf(moving)] == from) {
    board.kingSquare_[ColourOf(moving)] = to;
  }
  sq[to] = (move.flags & Promotion) ? move.promotion : moving;
  sq[from] = Empty;
  if (move.flags & EnPassant) {
    board.moveBound_[ColourOf(sq[to - dir])] -= MoveBound(sq[to - dir]);
    sq[to - dir] = Empty;
  }

  board.epSquare = NoSquare;
  if (move.flags & DoublePush) {
    const std::int32_t enemyPawn = PieceOf(Pawn, 1 - side);
    if ((OnBoard(to - 1) && sq[to - 1] == enemyPawn) ||
        (OnBoard(to + 1) && sq[to + 1] == enemyPawn)) {
      board.epSquare = to - dir;
    }
  }

  if (move.flags & Castle) MoveCastlingRook(sq, to, false);

  board.halfmoveClock = (move.flags & (Capture | PawnMove)) ? 0 : board.halfmoveClock + 1;

  if (sq[to] == WhiteKing) board.castling &= ~(CastleWK | CastleWQ);
  if (sq[to] == BlackKing) board.castling &= ~(CastleBK | CastleBQ);
  if (from == 0 || to == 0) board.castling &= ~CastleWQ;
  if (from == 7 || to == 7) board.castling &= ~CastleWK;
  if (from == 112 || to == 112) board.castling &= ~CastleBQ;
  if (from == 119 || to == 119) board.castling &= ~CastleBK;

  board.sideToMove = 1 - side;
}

void MoveGenerator::UnmakeMove(Board& board, const Move& move) {
  std::int32_t* sq = board.squares;
  const int from = move.from, to = move.to;
  const bool blackToMove = board.sideToMove == Black;  // so White made the move
  board.ForgetFound();
  sq[from] = sq[to];
  if (move.flags & Capture) {
    if (move.flags & EnPassant) {
      const int victim = blackToMove ? to - 16 : to + 16;
      sq[victim] = blackToMove ? BlackPawn : WhitePawn;
      board.moveBound_[ColourOf(sq[victim])] += MoveBound(sq[victim]);
      sq[to] = Empty;
    } else {
      sq[to] = move.captured;
      board.moveBound_[ColourOf(move.captured)] += MoveBound(move.captured);
      if (TypeOf(move.captured) == King && board.kingSquare_[ColourOf(move.captured)] == NoSquare)
        board.kingSquare_[ColourOf(move.captured)] = to;
    }
  } else {
    sq[to] = Empty;
  }
  if (move.flags & Promotion) {
    board.moveBound_[ColourOf(sq[from])] -= MoveBound(sq[from]);
    sq[from] = blackToMove ? WhitePawn : BlackPawn;
    board.moveBound_[ColourOf(sq[from])] += MoveBound(sq[from]);
  } else if (TypeOf(sq[from]) == King && board.kingSquare_[ColourOf(sq[from])] == to) {
    board.kingSquare_[ColourOf(sq[from])] = from;
  }
  if (move.flags & Castle) MoveCastlingRook(sq, to, true);
  board.epSquare = move.savedEpSquare;
  board.castling = move.savedCastling;
  board.halfmoveClock = move.savedHalfmoveClock;
  board.sideToMove = 1 - board.sideToMove;
}

bool MoveGenerator::MakeIfLegal(Board& board, Move& move) {
  if ((move.flags & Castle) && CastlePassesAttack(board, move)) return false;
  const int mover = board.sideToMove;
  MakeMove(board, move);
  if (!InCheck(board, mover)) return true;
  UnmakeMove(board, move);
  return false;
}

bool HasLegalMove(const Board& board) {
  MoveGenerator generator;
  MoveList list;
  generator.GeneratePseudoLegal(board, list);
  const int king = MoveGenerator::FindKing(board, board.sideToMove);
  for (int i = 0; i < list.count; ++i) {
    if (generator.PassesLegalFilter(board, list.moves[i], king)) return true;
  }
  return false;
}

}  // namespace chess
