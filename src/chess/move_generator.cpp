#include "chess/move_generator.h"

#include <mutex>

namespace chess {

std::int32_t knightTargets[128][8];

namespace {

std::once_flag knightTableOnce;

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

}  // namespace

MoveGenerator::MoveGenerator() {
  std::call_once(knightTableOnce, [this] { BuildKnightTable(); });
}

MoveGenerator::~MoveGenerator() = default;

void MoveGenerator::BuildKnightTable() {
  for (auto& row : knightTargets) {
    for (auto& target : row) target = NoSquare;
  }
  for (int square = 0; square < 128; ++square) {
    if (!OnBoard(square)) continue;
    int slot = 0;
    for (int offset : KnightOffsets) {
      if (OnBoard(square + offset)) knightTargets[square][slot++] = square + offset;
    }
  }
}

void MoveGenerator::AddPromotions(const BoardBase& board, MoveList& list, const Move& move) {
  const int side = board.sideToMove == Black ? 1 : 0;
  for (std::int32_t type : {Queen, Rook, Bishop, Knight}) {
    Move promoted = move;
    promoted.promotion = PieceOf(type, side);
    list.Add(promoted);
  }
}

void MoveGenerator::PawnMoves(const BoardBase& board, MoveList& list, int square) {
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

void MoveGenerator::PawnCaptures(const BoardBase& board, MoveList& list, int square) {
  const int side = board.sideToMove == Black ? 1 : 0;
  const int dir = side == 0 ? 16 : -16;
  const int ahead = square + dir;
  if (OnBoard(ahead) && board.squares[ahead] == Empty && OnLastRank(ahead)) {
    AddPromotions(board, list, MakeEntry(square, ahead, Promotion | PawnMove, 0));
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
      list.Add(MakeEntry(square, t, EnPassant | Capture | PawnMove, PieceOf(Pawn, 1 - side)));
    }
  }
}

void MoveGenerator::StepMoves(const BoardBase& board, MoveList& list, int square,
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

void MoveGenerator::StepCaptures(const BoardBase& board, MoveList& list, int square,
                                 const int (&offsets)[8]) {
  const int side = board.sideToMove == Black ? 1 : 0;
  for (int offset : offsets) {
    const int t = square + offset;
    if (OnBoard(t) && IsOpponent(board.squares[t], side)) {
      list.Add(MakeEntry(square, t, Capture, board.squares[t]));
    }
  }
}

void MoveGenerator::SlideMoves(const BoardBase& board, MoveList& list, int square,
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

void MoveGenerator::SlideCaptures(const BoardBase& board, MoveList& list, int square,
                                  const int (&offsets)[4]) {
  const int side = board.sideToMove == Black ? 1 : 0;
  for (int offset : offsets) {
    for (int t = square + offset; OnBoard(t); t += offset) {
      const std::int32_t target = board.squares[t];
      if (target == Empty) continue;
      if (IsOpponent(target, side)) list.Add(MakeEntry(square, t, Capture, target));
      break;
    }
  }
}

void MoveGenerator::KnightMoves(const BoardBase& board, MoveList& list, int square) {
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

void MoveGenerator::KnightCaptures(const BoardBase& board, MoveList& list, int square) {
  const int side = board.sideToMove == Black ? 1 : 0;
  for (int t : knightTargets[square]) {
    if (t == NoSquare) break;
    if (IsOpponent(board.squares[t], side))
      list.Add(MakeEntry(square, t, Capture, board.squares[t]));
  }
}

void MoveGenerator::KingMoves(const BoardBase& board, MoveList& list, int square) {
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

bool MoveGenerator::IsAttacked(const BoardBase& board, int square, int byColour) {
  if (!OnBoard(square)) return false;
  const int c = byColour == Black ? 1 : 0;
  const std::int32_t* sq = board.squares;
  const std::int32_t bishop = PieceOf(Bishop, c), rook = PieceOf(Rook, c);
  const std::int32_t queen = PieceOf(Queen, c), knight = PieceOf(Knight, c);
  const std::int32_t king = PieceOf(King, c), pawn = PieceOf(Pawn, c);
  for (int offset : BishopOffsets) {
    int t = square + offset;
    while (OnBoard(t) && sq[t] == Empty) t += offset;
    if (OnBoard(t) && (sq[t] == bishop || sq[t] == queen)) return true;
  }
  for (int offset : RookOffsets) {
    int t = square + offset;
    while (OnBoard(t) && sq[t] == Empty) t += offset;
    if (OnBoard(t) && (sq[t] == rook || sq[t] == queen)) return true;
  }
  for (int i = 0; i < 8; ++i) {
    const int n = square + KnightOffsets[i];
    if (OnBoard(n) && sq[n] == knight) return true;
    const int k = square + KingOffsets[i];
    if (OnBoard(k) && sq[k] == king) return true;
  }
  const int left = c == 0 ? square - 17 : square + 15;
  const int right = c == 0 ? square - 15 : square + 17;
  if (OnBoard(left) && sq[left] == pawn) return true;
  if (OnBoard(right) && sq[right] == pawn) return true;
  return false;
}

int MoveGenerator::FindKing(const BoardBase& board, int colour) {
  const std::int32_t king = PieceOf(King, colour == Black ? 1 : 0);
  for (int square = 0; square < 120; ++square) {
    if (OnBoard(square) && board.squares[square] == king) return square;
  }
  return NoSquare;
}

bool MoveGenerator::InCheck(const BoardBase& board, int colour) {
  const int king = FindKing(board, colour);
  if (king == NoSquare) return false;
  return IsAttacked(board, king, colour == Black ? White : Black);
}

void MoveGenerator::PieceMoves(const BoardBase& board, MoveList& list, int square) {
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

void MoveGenerator::GeneratePseudoLegal(const BoardBase& board, MoveList& list) {
  list.count = 0;
  for (int square = 0; square < 120; ++square) {
    if (OnBoard(square)) PieceMoves(board, list, square);
  }
}

void MoveGenerator::GenerateCaptures(const BoardBase& board, MoveList& list) {
  list.count = 0;
  const int side = board.sideToMove == Black ? 1 : 0;
  for (int square = 0; square < 120; ++square) {
    if (!OnBoard(square)) continue;
    const std::int32_t code = board.squares[square];
    if (!IsOwn(code, side)) continue;
    switch (TypeOf(code)) {
      case Pawn:
        PawnCaptures(board, list, square);
        break;
      case Knight:
        KnightCaptures(board, list, square);
        break;
      case Bishop:
        SlideCaptures(board, list, square, BishopOffsets);
        break;
      case Rook:
        SlideCaptures(board, list, square, RookOffsets);
        break;
      case Queen:
        SlideCaptures(board, list, square, BishopOffsets);
        SlideCaptures(board, list, square, RookOffsets);
        break;
      case King:
        StepCaptures(board, list, square, KingOffsets);
        break;
      default:
        break;
    }
  }
}

bool MoveGenerator::CastlePassesAttack(const BoardBase& board, const Move& move) {
  const int opponent = board.sideToMove == Black ? White : Black;
  const int passed = (move.from > move.to ? move.from : move.to) - 1;
  return IsAttacked(board, move.from, opponent) || IsAttacked(board, passed, opponent);
}

bool MoveGenerator::PassesLegalFilter(BoardBase& board, Move& move, int kingSquare) {
  if (kingSquare == NoSquare) return true;
  if ((move.flags & Castle) && CastlePassesAttack(board, move)) return false;
  const int side = board.sideToMove == Black ? 1 : 0;
  const int target = board.squares[move.from] == PieceOf(King, side) ? move.to : kingSquare;
  MakeMove(board, move);
  const bool attacked = IsAttacked(board, target, 1 - side);
  UnmakeMove(board, move);
  return !attacked;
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

void MoveGenerator::GenerateLegal(BoardBase& board, MoveList& list) {
  GeneratePseudoLegal(board, list);
  const int king = FindKing(board, board.sideToMove);
  if (king == NoSquare) return;
  for (int i = 0; i < list.count; ++i) {
    Move& move = list.moves[i];
    if (!PassesLegalFilter(board, move, king)) move.from = move.to = 0;
  }
  Compact(list);
}

int MoveGenerator::GenerateLegalCaptures(BoardBase& board, MoveList& list) {
  GenerateCaptures(board, list);
  const int king = FindKing(board, board.sideToMove);
  if (king == NoSquare) return list.count;
  for (int i = 0; i < list.count; ++i) {
    Move& move = list.moves[i];
    if (!PassesLegalFilter(board, move, king)) move.from = move.to = 0;
  }
  Compact(list);
  return list.count;
}

namespace {

// The rook's hop for each castling destination of the king: c1, g1, c8, g8.
struct RookHop {
  int kingTo, rookFrom, rookTo;
};
constexpr RookHop RookHops[] = {{2, 0, 3}, {6, 7, 5}, {114, 112, 115}, {118, 119, 117}};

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

void MoveGenerator::MakeMove(BoardBase& board, Move& move) {
  std::int32_t* sq = board.squares;
  const int side = board.sideToMove == Black ? 1 : 0;
  const int dir = side == 0 ? 16 : -16;
  const int from = move.from, to = move.to;
  move.savedCastling = board.castling;
  move.savedEpSquare = board.epSquare;
  move.savedHalfmoveClock = board.halfmoveClock;

  sq[to] = (move.flags & Promotion) ? move.promotion : sq[from];
  sq[from] = Empty;
  if (move.flags & EnPassant) sq[to - dir] = Empty;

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

void MoveGenerator::UnmakeMove(BoardBase& board, const Move& move) {
  std::int32_t* sq = board.squares;
  const int from = move.from, to = move.to;
  const bool blackToMove = board.sideToMove == Black;  // so White made the move
  sq[from] = sq[to];
  if (move.flags & Capture) {
    if (move.flags & EnPassant) {
      if (blackToMove) {
        sq[to - 16] = BlackPawn;
      } else {
        sq[to + 16] = WhitePawn;
      }
      sq[to] = Empty;
    } else {
      sq[to] = move.captured;
    }
  } else {
    sq[to] = Empty;
  }
  if (move.flags & Promotion) sq[from] = blackToMove ? WhitePawn : BlackPawn;
  if (move.flags & Castle) MoveCastlingRook(sq, to, true);
  board.epSquare = move.savedEpSquare;
  board.castling = move.savedCastling;
  board.halfmoveClock = move.savedHalfmoveClock;
  board.sideToMove = 1 - board.sideToMove;
}

bool MoveGenerator::IsLegal(BoardBase& board, Move& move) {
  if ((move.flags & Castle) && CastlePassesAttack(board, move)) return false;
  const int mover = board.sideToMove;
  MakeMove(board, move);
  const bool inCheck = InCheck(board, mover);
  UnmakeMove(board, move);
  return !inCheck;
}

bool MoveGenerator::MakeIfLegal(BoardBase& board, Move& move) {
  if ((move.flags & Castle) && CastlePassesAttack(board, move)) return false;
  const int mover = board.sideToMove;
  MakeMove(board, move);
  if (!InCheck(board, mover)) return true;
  UnmakeMove(board, move);
  return false;
}

}  // namespace chess
