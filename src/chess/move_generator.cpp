/*
 * Finds the moves of the side to move, tests their legality and makes and takes them back on the
 * board. Pseudo-legal moves go into a MoveList; the legal filter then asks AttackedBy about the
 * board as a move would leave it, without changing it. MakeMove keeps king squares and move bounds
 * in step with the squares and stores the lost state in the move, so moves must be unmade in
 * reverse order with the same Move objects. IsGenerated checks one move without a list and must
 * agree with the generating methods, so their rules change together.
 */
#include "chess/move_generator.h"

#include <bit>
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

// Promotion and the saved fields keep their defaults; AddPromotions sets the one, the legal filter
// or MakeMove the others.
inline Move MakeEntry(int from, int to, std::int32_t flags, std::int32_t captured) {
  Move move;
  move.from = from;
  move.to = to;
  move.flags = flags;
  move.captured = captured;
  return move;
}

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
    // Tested before the walk goes on, because a king or pawn further away does not attack the
    // square.
    if (code == king || (pawnSide && code == pawn)) return true;
    while (code == Empty) {
      t += offset;
      if (!OnBoard(t)) return false;
      code = at(t);
    }
    // The first piece met decides; whatever stands behind it is shielded.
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
    // NoSquare ends a target list that does not fill its row.
    if (t == NoSquare) break;
    if (at(t) == knight) return true;
  }
  return false;
}

}  // namespace

// Adds four entries that differ in the promotion piece alone, which SameMove compares, so they
// stay distinct moves.
void MoveGenerator::AddPromotions(const Board& board, MoveList& list, const Move& move) {
  const int side = board.sideToMove == Black ? 1 : 0;
  for (std::int32_t type : {Queen, Rook, Bishop, Knight}) {
    Move promoted = move;
    promoted.promotion = PieceOf(type, side);
    list.Add(promoted);
  }
}

// A pawn already on its last rank gets nothing, since its squares ahead are off the board (116 +
// 16 = 132). En passant looks one rank behind the target: a white pawn on e5 (68) taking on d6
// (83) needs a black pawn on 83 - 16 = 67, d5.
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
  // Both squares must be empty, as a pawn cannot jump. From its start rank the second square is on
  // the board, so it needs no test of its own.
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
    // An empty square is added and the ray goes on; the first piece ends it, after a capture if it
    // is the opponent's.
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
  // Most kings have no right left: that is seen without a call.
  if (board.castling & (board.sideToMove == Black ? 12 : 3)) CastlingMoves(board, list, square);
}

// Looks at the rook and the empty squares alone; attacks on the king's way are left to the legal
// filter. The rook is checked because a right's bit may be set with no rook there.
bool MoveGenerator::CastlePathClear(const Board& board, int right) {
  const int side = right / 2;
  const std::int32_t* sq = board.squares;
  if (sq[board.castleRook_[right]] != PieceOf(Rook, side)) return false;
  const int rank = side == 0 ? 0 : 112;
  // Bit f stands for file f, and path & (path - 1) drops the lowest one. The standard king-side
  // path 0x60 has bits 5 and 6, so for Black squares 117 and 118 (f8, g8) must be empty.
  for (unsigned path = board.castlePath_[right]; path != 0; path &= path - 1)
    if (sq[rank + std::countr_zero(path)] != Empty) return false;
  return true;
}

void MoveGenerator::CastlingMoves(const Board& board, MoveList& list, int square) {
  const int side = board.sideToMove == Black ? 1 : 0;
  // Rights come from outside input; they count only with king and rook where they were.
  if (square != board.castleKing_[side]) return;
  // Moves Black's bits 4 and 8 down to 1 and 2, so one pair of tests serves both colours.
  const std::int32_t rights = side == 0 ? board.castling : board.castling >> 2;
  if (!(rights & 3)) return;
  for (const bool kingSide : {true, false}) {
    if (!(rights & (kingSide ? 1 : 2))) continue;
    const int right = CastlingRight(side, kingSide);
    if (CastlePathClear(board, right))
      list.Add(MakeEntry(square, board.castleRook_[right], Castle, 0));
  }
}

bool MoveGenerator::IsAttacked(const Board& board, int square, int byColour) {
  if (!OnBoard(square)) return false;
  const std::int32_t* sq = board.squares;
  return AttackedBy([sq](int t) { return sq[t]; }, square, byColour == Black ? 1 : 0);
}

// Usually a plain lookup. With several kings of a colour the board is searched and the lowest
// square counts, which is then the one king whose safety the filter tests for moves of other
// pieces.
int MoveGenerator::FindKing(const Board& board, int colour) {
  const int c = colour == Black ? 1 : 0;
  if (board.kingSquare_[c] != Board::ManyKings) return board.kingSquare_[c];
  const std::int32_t king = PieceOf(King, c);
  for (int square = 0; square < 120; ++square) {
    if (OnBoard(square) && board.squares[square] == king) return square;
  }
  return NoSquare;
}

// Must hold before generation if no move may be lost, since Add drops moves beyond 255. The bound
// is an upper limit, so false says that the list might overflow, not that it will.
bool MoveGenerator::ListCannotOverflow(const Board& board) {
  return board.moveBound_[board.sideToMove == Black ? 1 : 0] <= MoveList::Capacity;
}

// A side without a king is not in check, which lets positions without one be played on.
bool MoveGenerator::InCheck(const Board& board, int colour) {
  const int king = FindKing(board, colour);
  if (king == NoSquare) return false;
  return IsAttacked(board, king, colour == Black ? White : Black);
}

void MoveGenerator::PieceMoves(const Board& board, MoveList& list, int square) {
  const std::int32_t code = board.squares[square];
  // Empty squares and the opponent's pieces are passed over here, so callers may hand in whatever
  // board square they like.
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

// Sixteen columns keep a step from wrapping round an edge: h4 to a5 is 64 - 55 = 9, which is no
// king step, where eight columns would give 1.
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
      // The target is compared before the test for a piece, so a piece to be captured there does
      // not block the ray. IsGeneratedStep then refuses an own piece.
      if (t == to) return true;
      if (sq[t] != Empty) break;
    }
  }
  return false;
}

// A step, slide or knight move onto target as the generator records it.
bool IsGeneratedStep(const Move& move, std::int32_t target, int side) {
  // Flags and captured must match exactly, because MakeMove and UnmakeMove act on them without
  // checking: a wrong captured code would put a different piece back.
  if (move.promotion != 0) return false;
  if (target == Empty) return move.flags == 0 && move.captured == 0;
  return IsOpponent(target, side) && move.flags == Capture && move.captured == target;
}

// The colour is part of the code, so a white pawn cannot become a black queen.
bool IsPromotionPiece(std::int32_t promotion, int side) {
  for (std::int32_t type : {Queen, Rook, Bishop, Knight}) {
    if (promotion == PieceOf(type, side)) return true;
  }
  return false;
}

}  // namespace

// Mirrors PawnMoves case by case and expects from and to on the board, which IsGenerated has
// checked. Each branch compares flags, captured and promotion with what PawnMoves would have
// written.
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
    // An en-passant capture is recorded with the pawn it takes, although the target square itself
    // is empty.
    const std::int32_t enemyPawn = PieceOf(Pawn, 1 - side);
    return to == board.epSquare && target == Empty && sq[to - dir] == enemyPawn &&
           move.flags == (EnPassant | Capture | PawnMove) && move.captured == enemyPawn &&
           move.promotion == 0;
  }
  // For White, e2 to e4 is 20 to 52: ahead is 36 and ahead + dir is 52, and both must be empty.
  const bool onStartRank = side == 0 ? (from >= 16 && from <= 23) : (from >= 96 && from <= 103);
  return to == ahead + dir && onStartRank && aheadEmpty && sq[to] == Empty &&
         move.flags == (DoublePush | PawnMove) && move.captured == 0 && move.promotion == 0;
}

bool MoveGenerator::IsGeneratedCastling(const Board& board, const Move& move, int side) {
  const int from = move.from;
  if (from != board.castleKing_[side] || move.flags != Castle || move.captured != 0 ||
      move.promotion != 0)
    return false;
  const std::int32_t rights = side == 0 ? board.castling : board.castling >> 2;
  // The destination is the rook's square, so comparing it with the king's tells the wing even when
  // the king will step the other way.
  const bool kingSide = move.to > from;
  const int right = CastlingRight(side, kingSide);
  return (rights & (kingSide ? 1 : 2)) && board.castleRook_[right] == move.to &&
         CastlePathClear(board, right);
}

// Says whether the generator would make this move here, not whether it is legal: the king's safety
// is left to the filter or MakeIfLegal. The saved fields are not compared.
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
      // The flag decides before the distance does: in Chess960 the rook may stand next to its
      // king, and the move then looks like a king step.
      if (move.flags & Castle) return IsGeneratedCastling(board, move, side);
      return IsOffset(difference, KingOffsets) && IsGeneratedStep(move, sq[to], side);
    default:
      return false;
  }
}

// Works back from the destination to the pieces that could go there. The list is added to, not
// cleared, and a negative fromFile or fromRank leaves that coordinate open. Pawns and castling
// kings contribute moves to other squares too, so a caller that wants moves to this square alone
// must still compare the destination.
void MoveGenerator::MovesTo(const Board& board, MoveList& list, std::int32_t type, int to,
                            int fromFile, int fromRank) {
  if (!OnBoard(to) || type < Pawn || type > King) return;
  const int side = board.sideToMove == Black ? 1 : 0;
  const std::int32_t piece = PieceOf(type, side);
  const std::int32_t* sq = board.squares;
  const std::int32_t target = sq[to];
  // The board test comes first, because candidates are reckoned from to and may lie outside it.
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
      // Walking outwards from the target, the first piece met is the one slider that can reach it
      // along this line, if it fits.
      addStep(t);
    }
  };
  if (type == King) {
    // Castling, which may go to an own rook and whose king may end anywhere on its rank: the
    // castling moves of the king that may castle come whole.
    const int king = board.castleKing_[side];
    if (fits(king)) CastlingMoves(board, list, king);
  }
  if (IsOwn(target, side)) return;  // no other move goes there
  switch (type) {
    case Pawn: {
      const int dir = side == 0 ? 16 : -16;
      // For White and to on e4 (52) these are e3 (36), e2 (20), d3 (35) and f3 (37). PawnMoves
      // applies the rules itself, so a pawn on e2 behind a blocked e3 adds no double push.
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
    default:
      for (int offset : KingOffsets) addStep(to + offset);
      break;
  }
}

void MoveGenerator::GeneratePseudoLegal(const Board& board, MoveList& list) {
  // Resetting the count is enough, as entries from count on are not read.
  list.count = 0;
  for (int square = 0; square < 120; ++square) {
    if (OnBoard(square)) PieceMoves(board, list, square);
  }
}

bool MoveGenerator::CastlePassesAttack(const Board& board, const Move& move) {
  // The king's square, each it crosses and the one it reaches, on the board before the move;
  // where it ends is tested again on the board after it, where the rook no longer shields it.
  const int opponent = board.sideToMove == Black ? White : Black;
  const CastleSquares castle = CastleOf(move);
  // A Chess960 king may already stand on its final square; the loop then tests that one square and
  // stops.
  const int step = castle.kingTo >= castle.kingFrom ? 1 : -1;
  // For e1g1 squares 4, 5 and 6 are tested, for e1c1 squares 4, 3 and 2. An attack on b1 does not
  // matter, since only the rook crosses it.
  for (int t = castle.kingFrom;; t += step) {
    if (IsAttacked(board, t, opponent)) return true;
    if (t == castle.kingTo) return false;
  }
}

bool MoveGenerator::KingAttackedAfter(const Board& board, const Move& move, int kingSquare) {
  // The board as MakeMove would leave it, looked at instead of made: no copy, nothing to undo.
  const int side = board.sideToMove == Black ? 1 : 0;
  const std::int32_t* sq = board.squares;
  const int from = move.from, to = move.to;
  const std::int32_t moving = sq[from];
  // When the king itself moves, its destination is what must not be attacked. The square it leaves
  // reads as empty, so stepping from e1 to f1 does not hide it from a rook on a1.
  const int target = moving == PieceOf(King, side) ? to : kingSquare;
  const std::int32_t placed = (move.flags & Promotion) ? move.promotion : moving;
  if (!(move.flags & EnPassant)) {
    auto at = [&](int t) -> std::int32_t { return t == to ? placed : t == from ? Empty : sq[t]; };
    return AttackedBy(at, target, 1 - side);
  }
  // En passant empties two squares of one rank. After e5 takes d6 both e5 (68) and d5 (67) are
  // empty, which can open that rank between a rook and the king.
  const int victim = to - (side == 0 ? 16 : -16);
  auto at = [&](int t) -> std::int32_t {
    return t == to ? placed : (t == from || t == victim) ? Empty : sq[t];
  };
  return AttackedBy(at, target, 1 - side);
}

// Fills the same fields as MakeMove, so that a move which came through the filter carries the
// state before it.
void MoveGenerator::SaveState(const Board& board, Move& move) {
  move.savedCastling = board.castling;
  move.savedEpSquare = board.epSquare;
  move.savedHalfmoveClock = board.halfmoveClock;
}

bool MoveGenerator::CastledKingAttacked(const Board& board, const Move& move) {
  // King and rook where castling leaves them: the rook no longer shields the king.
  const int side = board.sideToMove == Black ? 1 : 0;
  const std::int32_t* sq = board.squares;
  const CastleSquares castle = CastleOf(move);
  const std::int32_t king = sq[castle.kingFrom], rook = sq[castle.rookFrom];
  auto at = [&](int t) -> std::int32_t {
    // The landing squares are tested before the squares left, because in Chess960 they can
    // coincide: a king on g1 castling on its king's wing stays on g1 and must not read as empty.
    if (t == castle.kingTo) return king;
    if (t == castle.rookTo) return rook;
    return t == castle.kingFrom || t == castle.rookFrom ? Empty : sq[t];
  };
  return AttackedBy(at, castle.kingTo, 1 - side);
}

// Leaves the board alone and, when it gets as far as the test after the move, fills the move's
// saved fields. Without a king there is nothing to expose, so the move passes as it is.
bool MoveGenerator::PassesLegalFilter(const Board& board, Move& move, int kingSquare) {
  if (kingSquare == NoSquare) return true;
  if (move.flags & Castle) {
    if (CastlePassesAttack(board, move)) return false;
    SaveState(board, move);  // as making the move would
    return !CastledKingAttacked(board, move);
  }
  SaveState(board, move);
  return !KingAttackedAfter(board, move, kingSquare);
}

void MoveGenerator::Compact(MoveList& list) {
  int i = 0;
  while (i < list.count) {
    if (list.moves[i].IsEmpty()) {
      // The last entry fills the gap, so the order of moves is not kept. The index stays where it
      // is because that entry may be empty too: A, -, B, - first takes the last gap, then B, and
      // ends as A, B.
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
  // Without a king the pseudo-legal moves stand as they are.
  if (king == NoSquare) return;
  for (int i = 0; i < list.count; ++i) {
    Move& move = list.moves[i];
    // Equal from and to mark a move as empty, which is what Compact removes.
    if (!PassesLegalFilter(board, move, king)) move.from = move.to = 0;
  }
  Compact(list);
}

// Called by MakeMove once the old state is saved. No piece leaves the board, so the move bounds
// stay as they are.
void MoveGenerator::MakeCastling(Board& board, const Move& move, int side) {
  std::int32_t* sq = board.squares;
  const CastleSquares castle = CastleOf(move);
  const std::int32_t king = sq[castle.kingFrom], rook = sq[castle.rookFrom];
  // Both leave before either lands: in Chess960 each may land where the other stood.
  sq[castle.kingFrom] = Empty;
  sq[castle.rookFrom] = Empty;
  sq[castle.kingTo] = king;
  sq[castle.rookTo] = rook;
  // A ManyKings entry does not match and stays, so FindKing goes on searching.
  if (board.kingSquare_[side] == castle.kingFrom) board.kingSquare_[side] = castle.kingTo;
  board.epSquare = NoSquare;
  ++board.halfmoveClock;
  board.castling &= side == 0 ? ~(CastleWK | CastleWQ) : ~(CastleBK | CastleBQ);
}

// Expects a move the generator would make on this board and checks nothing itself. Legality is the
// caller's concern: the mover's king may be left attacked.
void MoveGenerator::MakeMove(Board& board, Move& move) {
  std::int32_t* sq = board.squares;
  const int side = board.sideToMove == Black ? 1 : 0;
  const int dir = side == 0 ? 16 : -16;
  const int from = move.from, to = move.to;
  // UnmakeMove cannot work these out from the squares, so they are saved before the first change.
  move.savedCastling = board.castling;
  move.savedEpSquare = board.epSquare;
  move.savedHalfmoveClock = board.halfmoveClock;
  // The move kept by ReadMove was legal for the position that is about to change.
  board.ForgetFound();
  if (side == 1) ++board.fullmoveNumber;
  if (move.flags & Castle) {
    MakeCastling(board, move, side);
    board.sideToMove = 1 - side;
    return;
  }

  // Both pieces are read before the squares are written. For en passant taken is Empty, and the
  // captured pawn is dealt with below.
  const std::int32_t moving = sq[from], taken = sq[to];
  if (taken != Empty) {
    board.moveBound_[ColourOf(taken)] -= MoveBound(taken);
    if (TypeOf(taken) == King && board.kingSquare_[ColourOf(taken)] == to)
      board.kingSquare_[ColourOf(taken)] = NoSquare;
  }
  if (move.flags & Promotion) {
    // The pawn's share of the bound is exchanged for the new piece's, or ListCannotOverflow would
    // judge by a board that no longer exists.
    board.moveBound_[ColourOf(moving)] -= MoveBound(moving);
    board.moveBound_[ColourOf(move.promotion)] += MoveBound(move.promotion);
  } else if (TypeOf(moving) == King && board.kingSquare_[ColourOf(moving)] == from) {
    board.kingSquare_[ColourOf(moving)] = to;
  }
  sq[to] = (move.flags & Promotion) ? move.promotion : moving;
  sq[from] = Empty;
  if (move.flags & EnPassant) {
    // The bound must be lowered while the pawn still stands there to be read.
    board.moveBound_[ColourOf(sq[to - dir])] -= MoveBound(sq[to - dir]);
    sq[to - dir] = Empty;
  }

  board.epSquare = NoSquare;
  if (move.flags & DoublePush) {
    const std::int32_t enemyPawn = PieceOf(Pawn, 1 - side);
    // The square is noted only if an enemy pawn stands beside the one that moved, so that Compare
    // does not tell positions apart by a capture no pawn is placed for. After e2e4 with a black
    // pawn on d4 it is 52 - 16 = 36, e3. Whether the capture would be legal is not tested.
    if ((OnBoard(to - 1) && sq[to - 1] == enemyPawn) ||
        (OnBoard(to + 1) && sq[to + 1] == enemyPawn)) {
      board.epSquare = to - dir;
    }
  }

  board.halfmoveClock = (move.flags & (Capture | PawnMove)) ? 0 : board.halfmoveClock + 1;

  if (board.castling != 0) {
    // A king that moves loses both rights; a rook that moves or is taken, its own.
    if (sq[to] == WhiteKing) board.castling &= ~(CastleWK | CastleWQ);
    if (sq[to] == BlackKing) board.castling &= ~(CastleBK | CastleBQ);
    // Squares are compared, not pieces, which covers a rook leaving and a rook being taken alike.
    // With standard rooks, h1 takes h8 clears bits 1 and 4, and 15 becomes 10.
    for (int right = 0; right < 4; ++right) {
      const int rook = board.castleRook_[right];
      if (from == rook || to == rook) board.castling &= ~(1 << right);
    }
  }
  board.sideToMove = 1 - side;
}

// Takes back the last move made, which must carry the saved fields MakeMove wrote. The castling
// king and rook squares need no restoring, since making a move changes just the right bits.
void MoveGenerator::UnmakeMove(Board& board, const Move& move) {
  std::int32_t* sq = board.squares;
  const int from = move.from, to = move.to;
  const bool blackToMove = board.sideToMove == Black;  // so White made the move
  board.ForgetFound();
  board.epSquare = move.savedEpSquare;
  board.castling = move.savedCastling;
  board.halfmoveClock = move.savedHalfmoveClock;
  board.sideToMove = 1 - board.sideToMove;
  // The number went up after Black's move, so it goes down when that is the move taken back.
  if (!blackToMove) --board.fullmoveNumber;
  if (move.flags & Castle) {
    const CastleSquares castle = CastleOf(move);
    const int side = blackToMove ? 0 : 1;
    // Both pieces are picked up before either square is cleared, as the old and new squares may
    // overlap in Chess960.
    const std::int32_t king = sq[castle.kingTo], rook = sq[castle.rookTo];
    sq[castle.kingTo] = Empty;
    sq[castle.rookTo] = Empty;
    sq[castle.kingFrom] = king;
    sq[castle.rookFrom] = rook;
    if (board.kingSquare_[side] == castle.kingTo) board.kingSquare_[side] = castle.kingFrom;
    return;
  }
  // A promoted piece comes back as it is here and turns into a pawn again further down.
  sq[from] = sq[to];
  if (move.flags & Capture) {
    if (move.flags & EnPassant) {
      // The captured pawn stood behind the target as the mover sees it: below it for White, above
      // it for Black.
      const int victim = blackToMove ? to - 16 : to + 16;
      sq[victim] = blackToMove ? BlackPawn : WhitePawn;
      board.moveBound_[ColourOf(sq[victim])] += MoveBound(sq[victim]);
      sq[to] = Empty;
    } else {
      sq[to] = move.captured;
      board.moveBound_[ColourOf(move.captured)] += MoveBound(move.captured);
      // A captured king returns to the record only if its capture emptied it; with ManyKings the
      // entry was left alone.
      if (TypeOf(move.captured) == King && board.kingSquare_[ColourOf(move.captured)] == NoSquare)
        board.kingSquare_[ColourOf(move.captured)] = to;
    }
  } else {
    sq[to] = Empty;
  }
  if (move.flags & Promotion) {
    // Read before the pawn replaces the piece, so the bound loses exactly what the promotion had
    // added.
    board.moveBound_[ColourOf(sq[from])] -= MoveBound(sq[from]);
    sq[from] = blackToMove ? WhitePawn : BlackPawn;
    board.moveBound_[ColourOf(sq[from])] += MoveBound(sq[from]);
  } else if (TypeOf(sq[from]) == King && board.kingSquare_[ColourOf(sq[from])] == to) {
    board.kingSquare_[ColourOf(sq[from])] = from;
  }
}

// On true the move stays made; on false the squares, rights and counters are as before. The
// castling path is tested first, on the unchanged board, while InCheck afterwards covers the
// square where the king ends.
bool MoveGenerator::MakeIfLegal(Board& board, Move& move) {
  if ((move.flags & Castle) && CastlePassesAttack(board, move)) return false;
  // Kept because MakeMove hands the turn to the other side.
  const int mover = board.sideToMove;
  MakeMove(board, move);
  if (!InCheck(board, mover)) return true;
  UnmakeMove(board, move);
  return false;
}

// Stops at the first move that passes the filter and leaves the board unchanged. False covers
// checkmate and stalemate alike; InCheck tells them apart.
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
