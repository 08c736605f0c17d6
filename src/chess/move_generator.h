// Pseudo-legal and legal move generation, attack tests, making and taking back moves.
#pragma once

#include <array>
#include <cstdint>

#include "chess/board.h"
#include "chess/move.h"

namespace chess {

// Offset tables; their order fixes the order of the generated moves.
inline constexpr int KnightOffsets[8] = {14, 31, 33, 18, -14, -31, -33, -18};
inline constexpr int KingOffsets[8] = {-1, 15, 16, 17, 1, -15, -16, -17};
inline constexpr int BishopOffsets[4] = {15, 17, -15, -17};
inline constexpr int RookOffsets[4] = {-1, 16, 1, -16};

// Knight destinations per square in KnightOffsets order, then NoSquare (every slot of a square
// off the board).
using KnightTable = std::array<std::array<std::int32_t, 8>, 128>;
constexpr KnightTable MakeKnightTargets() {
  KnightTable table{};
  int square = 0;
  for (auto& row : table) {
    row.fill(NoSquare);
    auto slot = row.begin();
    for (int offset : KnightOffsets) {
      if (OnBoard(square) && OnBoard(square + offset)) *slot++ = square + offset;
    }
    ++square;
  }
  return table;
}
inline constexpr KnightTable knightTargets = MakeKnightTargets();

// Piece type (1 pawn .. 6 king) of a code of either colour.
inline constexpr std::int32_t TypeOf(std::int32_t code) {
  return code > 6 ? code - 6 : code;
}
// The code of a piece type for a colour (0 White, 1 Black).
inline constexpr std::int32_t PieceOf(std::int32_t type, int colour) {
  return type + 6 * colour;
}
// 1 for the codes of black pieces (above 6), 0 for the others.
inline constexpr int ColourOf(std::int32_t code) {
  return code > 6 ? 1 : 0;
}
// The most pseudo-legal moves a piece of this code can have (promotions count four times);
// 0 for an empty square and for codes that are no piece.
inline constexpr int MoveBound(std::int32_t code) {
  constexpr int bounds[13] = {0, 12, 8, 13, 14, 27, 10, 12, 8, 13, 14, 27, 10};
  return code >= 0 && code <= 12 ? bounds[code] : 0;
}

class MoveGenerator final {
 public:
  // Pawn steps, promotions, captures, en passant and double steps from square.
  void PawnMoves(const Board& board, MoveList& list, int square);
  // Adds move four times, promoting to the mover's queen, rook, bishop and knight.
  void AddPromotions(const Board& board, MoveList& list, const Move& move);
  // One step per offset: quiet moves and captures.
  void StepMoves(const Board& board, MoveList& list, int square, const int (&offsets)[8]);
  // Slides along each direction until the edge, a capture or an own piece.
  void SlideMoves(const Board& board, MoveList& list, int square, const int (&offsets)[4]);
  // King steps, then castling (CastlingMoves).
  void KingMoves(const Board& board, MoveList& list, int square);
  // The castling moves of the side to move's king on square, king's wing first: only for the
  // king and rooks the rights name, still on their squares, with every square they cross or
  // reach empty but for the two of them. Attacks are the legality test's.
  void CastlingMoves(const Board& board, MoveList& list, int square);
  // Knight moves over the square's knightTargets row.
  void KnightMoves(const Board& board, MoveList& list, int square);
  // Whether a piece of colour byColour attacks square.
  bool IsAttacked(const Board& board, int square, int byColour);
  // Whether colour's king (the first in square order) is attacked; false without a king.
  bool InCheck(const Board& board, int colour);
  // Empties list and fills it with the pseudo-legal moves of the side to move.
  void GeneratePseudoLegal(const Board& board, MoveList& list);
  // Empties list and fills it with the legal moves; without a king the pseudo-legal ones.
  void GenerateLegal(Board& board, MoveList& list);
  // Plays a generated move and writes the saved fields into it.
  void MakeMove(Board& board, Move& move);
  // Takes back a move made by MakeMove, restoring all five fields.
  void UnmakeMove(Board& board, const Move& move);
  // For a pseudo-legal move: makes it when castling rules and own-king safety allow, and says
  // whether it did.
  bool MakeIfLegal(Board& board, Move& move);

  // Adds the pseudo-legal moves of the side to move's piece on square (GeneratePseudoLegal's
  // step for one square).
  void PieceMoves(const Board& board, MoveList& list, int square);
  // Adds the pseudo-legal moves of the side to move's pieces of this type that go to square to,
  // as PieceMoves makes them, found from to itself: the pieces that reach it, with an origin in
  // the given file and rank (-1 any). For a pawn the piece's other moves may come too, and for a
  // king every castling move it has (castling reaches its rook's square, and the king's square
  // may be anywhere on its rank); no other move comes when to holds an own piece.
  void MovesTo(const Board& board, MoveList& list, std::int32_t type, int to, int fromFile,
               int fromRank);
  // Whether GeneratePseudoLegal makes this very move here: origin, destination, promotion,
  // flags and captured piece all as generated. Tests the move without generating any.
  bool IsGenerated(const Board& board, const Move& move);
  // The first king of colour in square order, or NoSquare.
  static int FindKing(const Board& board, int colour);
  // Whether the side to move can never have more pseudo-legal moves than a list holds, so that
  // generating from some squares only yields exactly the moves the whole list would hold.
  static bool ListCannotOverflow(const Board& board);
  // Removes the empty entries of list, each replaced by the last entry (GenerateLegal's step).
  static void Compact(MoveList& list);
  // The test GenerateLegal applies to each pseudo-legal move, given the mover's king square
  // (NoSquare keeps every move). Writes move's saved fields as making it would.
  bool PassesLegalFilter(const Board& board, Move& move, int kingSquare);

 private:
  bool CastlePassesAttack(const Board& board, const Move& move);
  // Whether the castling king is attacked where it ends, with its rook moved.
  bool CastledKingAttacked(const Board& board, const Move& move);
  // Whether the mover's king (on kingSquare, or on the destination when it moves) is attacked
  // on the board as move would leave it.
  bool KingAttackedAfter(const Board& board, const Move& move, int kingSquare);
  static void SaveState(const Board& board, Move& move);
  bool IsGeneratedPawnMove(const Board& board, const Move& move, int side);
  // Whether the rook of a castling right stands on its square and every square its king and
  // rook cross or reach is empty, but for the two of them.
  static bool CastlePathClear(const Board& board, int right);
  void MakeCastling(Board& board, const Move& move, int side);
  bool IsGeneratedCastling(const Board& board, const Move& move, int side);
};

// Whether the side to move has a legal move (neither mate nor stalemate); without a king, any
// pseudo-legal move counts. Ends at the first it finds.
bool HasLegalMove(const Board& board);

}  // namespace chess
