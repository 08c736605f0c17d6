// The plain algorithm of legality and move text, as the rules state it: the whole legal list,
// kings searched for on the board, every move made to test it. The differential tests hold the
// fast paths of the chess core against it.
#pragma once

#include <cstring>
#include <string>

#include "chess/board.h"
#include "chess/move_generator.h"
#include "chess/move_text.h"

namespace chess::plain {

inline bool IsAttacked(const Board& board, int square, int byColour) {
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
  return (OnBoard(left) && sq[left] == pawn) || (OnBoard(right) && sq[right] == pawn);
}

inline int FindKing(const Board& board, int colour) {
  const std::int32_t king = PieceOf(King, colour == Black ? 1 : 0);
  for (int square = 0; square < 120; ++square) {
    if (OnBoard(square) && board.squares[square] == king) return square;
  }
  return NoSquare;
}

inline bool InCheck(const Board& board, int colour) {
  const int king = FindKing(board, colour);
  return king != NoSquare && IsAttacked(board, king, colour == Black ? White : Black);
}

// The most pseudo-legal moves the side to move's pieces can have, counted on the board.
inline int MoveBoundOfSideToMove(const Board& board) {
  int bound = 0;
  for (int square = 0; square < 120; ++square) {
    const std::int32_t code = board.squares[square];
    if (OnBoard(square) && code != Empty && ColourOf(code) == (board.sideToMove == Black ? 1 : 0))
      bound += MoveBound(code);
  }
  return bound;
}

// Castling as the rules say: the king's square, every square it crosses and the one it reaches
// unattacked before the move (the king's place after it is tested as for any move).
inline bool CastlePassesAttack(const Board& board, const Move& move) {
  const int opponent = board.sideToMove == Black ? White : Black;
  const CastleSquares castle = CastleOf(move);
  const int step = castle.kingTo >= castle.kingFrom ? 1 : -1;
  for (int t = castle.kingFrom;; t += step) {
    if (IsAttacked(board, t, opponent)) return true;
    if (t == castle.kingTo) return false;
  }
}

// GenerateLegal's filter over a list: each move made, the king's square tested, taken back.
inline void FilterLegal(Board& board, MoveList& list) {
  MoveGenerator generator;
  const int king = FindKing(board, board.sideToMove);
  if (king == NoSquare) return;
  const int side = board.sideToMove == Black ? 1 : 0;
  for (int i = 0; i < list.count; ++i) {
    Move& move = list.moves[i];
    if ((move.flags & Castle) && CastlePassesAttack(board, move)) {
      move.from = move.to = 0;
      continue;
    }
    const int target = (move.flags & Castle)                              ? CastleOf(move).kingTo
                       : board.squares[move.from] == PieceOf(King, side) ? move.to
                                                                         : king;
    generator.MakeMove(board, move);
    const bool attacked = IsAttacked(board, target, 1 - side);
    generator.UnmakeMove(board, move);
    if (attacked) move.from = move.to = 0;
  }
  MoveGenerator::Compact(list);
}

inline void GenerateLegal(Board& board, MoveList& list) {
  MoveGenerator().GeneratePseudoLegal(board, list);
  FilterLegal(board, list);
}

inline bool IsLegal(Board& board, Move& move) {
  if ((move.flags & Castle) && CastlePassesAttack(board, move)) return false;
  MoveGenerator generator;
  const int mover = board.sideToMove;
  generator.MakeMove(board, move);
  const bool inCheck = InCheck(board, mover);
  generator.UnmakeMove(board, move);
  return !inCheck;
}

// Only a move the generator makes for its piece here, and a legal one, is played.
inline bool PlayMove(Board& board, Move& move) {
  if (!OnBoard(move.from) || !OnBoard(move.to)) return false;
  MoveGenerator generator;
  MoveList list;
  generator.PieceMoves(board, list, move.from);
  bool generated = false;
  for (int i = 0; i < list.count && !generated; ++i) {
    const Move& candidate = list.moves[i];
    generated = SameMove(candidate, move) && candidate.flags == move.flags &&
                candidate.captured == move.captured;
  }
  if (!generated || !IsLegal(board, move)) return false;
  generator.MakeMove(board, move);
  return true;
}

// The one legal move that fits the text, from the whole legal list.
inline Move ReadMove(const Board& board, const char* text) {
  const MoveDescription wanted = DescribeMoveText(board, text);
  Move result;
  if (wanted.status != Found) return result;
  Board work = board;
  MoveList list;
  GenerateLegal(work, list);
  int found = 0;
  for (int i = 0; i < list.count; ++i) {
    if (FitsDescription(work, list.moves[i], wanted)) {
      result = list.moves[i];
      ++found;
    }
  }
  return found == 1 ? result : Move();
}

// SAN as the rules write it: the origin's file, else its rank, else both, when other legal
// moves of a like piece go to the same square; "+" for check, "#" for mate, castling included.
inline char* WriteMove(const Board& board, Move& move, char* buffer, int style) {
  buffer[0] = '\0';
  char coordinates[CoordinateBufferSize];
  // Style 2 writes it as given, in the coordinates of the board's rules.
  const std::string given = board.WriteCoordinates(move, coordinates);
  move = ReadMove(board, coordinates);
  if (move.IsEmpty()) return buffer;
  const std::string squares = MoveToCoordinates(move, coordinates);
  std::string san;
  if (style == 2) {
    san = given;
  } else {
    const std::int32_t piece = board.squares[move.from];
    const std::string from = squares.substr(0, 2), to = squares.substr(2, 2);
    const std::string takes = (move.flags & Capture) ? "x" : "";
    if (TypeOf(piece) == King && (move.flags & Castle)) {
      san = CastleOf(move).kingSide ? "O-O" : "O-O-O";
    } else if (TypeOf(piece) == Pawn) {
      san = ((move.flags & Capture) ? from.substr(0, 1) + "x" : "") + to;
    } else {
      Board work = board;
      MoveList legal;
      GenerateLegal(work, legal);
      bool rival = false, sameFile = false, sameRank = false;
      // Where a move goes: for castling, where the king ends.
      auto destination = [](const Move& m) {
        return (m.flags & Castle) ? CastleOf(m).kingTo : m.to;
      };
      for (int i = 0; i < legal.count; ++i) {
        const Move& other = legal.moves[i];
        if (destination(other) != move.to || other.from == move.from ||
            board.squares[other.from] != piece)
          continue;
        rival = true;
        sameFile = sameFile || (other.from & 15) == (move.from & 15);
        sameRank = sameRank || (other.from >> 4) == (move.from >> 4);
      }
      const std::string origin = !rival      ? ""
                                 : !sameFile ? from.substr(0, 1)
                                 : !sameRank ? from.substr(1, 1)
                                             : from;
      san = std::string(1, PieceLetter(piece)) + origin + takes + to;
    }
    if (move.flags & Promotion)
      san += (style == 1 ? "=" : "") + std::string(1, PieceLetter(move.promotion));
    Board after = board;
    Move played = move;
    MoveGenerator().MakeMove(after, played);
    if (InCheck(after, after.sideToMove)) {
      MoveList replies;
      GenerateLegal(after, replies);
      san += replies.count == 0 ? "#" : "+";
    }
  }
  std::strcpy(buffer, san.c_str());
  return buffer;
}

}  // namespace chess::plain
