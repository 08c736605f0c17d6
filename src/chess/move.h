// Move record, the bounded move list, and move comparisons.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

namespace chess {

// Flag bits of Move::flags.
inline constexpr std::int32_t Capture = 1, EnPassant = 2, Castle = 4, PawnMove = 8, DoublePush = 16,
                              Promotion = 32;

// A plain record: trivially copied and destroyed, so lists of moves can hold storage that is not
// cleared, and game records cost no more than their fields.
class Move {
 public:
  Move() = default;

  bool IsEmpty() const { return from == to; }
  void Clear() { *this = Move(); }

  std::int32_t from = 0;
  std::int32_t to = 0;
  std::int32_t flags = 0;
  std::int32_t promotion = 0;
  std::int32_t captured = 0;
  std::int32_t savedCastling = 0;
  std::int32_t savedEpSquare = 136;
  std::int32_t savedHalfmoveClock = 0;
};

// Lists hold moves in storage that is not cleared, and a list or move may live in thread-local
// storage: neither needs a destructor to run.
static_assert(std::is_trivially_copyable_v<Move> && std::is_trivially_destructible_v<Move>);

// Equal origin, destination and promotion.
bool SameMove(const Move& a, const Move& b);

// A castling move goes from the king's square to its rook's (king takes rook: never another
// move, whatever the files). Where king and rook end, by the wing of the rook.
struct CastleSquares {
  int kingFrom, kingTo, rookFrom, rookTo;
  bool kingSide;
};
inline CastleSquares CastleOf(const Move& move) {
  const int rank = move.from & 0x70;
  const bool kingSide = move.to > move.from;
  return {move.from, rank + (kingSide ? 6 : 2), move.to, rank + (kingSide ? 5 : 3), kingSide};
}

// How coordinates write castling: the king to its square (e1g1, standard chess's UCI), or the
// king taking its rook (e1h1, Chess960's).
enum class CastlingText { KingToSquare, KingTakesRook };

// Origin, destination and a lower-case promotion letter when the Promotion flag is set;
// buffer needs 6 bytes. Returns buffer.
char* MoveToCoordinates(const Move& move, char* buffer,
                        CastlingText castling = CastlingText::KingToSquare);

class MoveList {
 public:
  static constexpr int Capacity = 255;
  MoveList() = default;

  void Add(const Move& move) {  // dropped when full
    if (count < Capacity) moves.Place(count++, move);
  }
  int Find(const Move& move) const;  // index of the first SameMove entry, or count

  // Room for Capacity moves that is not cleared when a list is made: a list lives on the stack
  // of every move generation, and only its first count entries are ever read.
  class Storage {
   public:
    Storage() {}  // leaves the bytes as they are
    Move& operator[](std::size_t i) { return *std::launder(reinterpret_cast<Move*>(Slot(i))); }
    const Move& operator[](std::size_t i) const {
      return *std::launder(reinterpret_cast<const Move*>(Slot(i)));
    }
    void Place(int i, const Move& move) { ::new (Slot(i)) Move(move); }

   private:
    unsigned char* Slot(std::size_t i) { return bytes_ + i * sizeof(Move); }
    const unsigned char* Slot(std::size_t i) const { return bytes_ + i * sizeof(Move); }
    alignas(Move) unsigned char bytes_[Capacity * sizeof(Move)];
  };

  Move current;
  Storage moves;
  std::int32_t count = 0;
};
static_assert(std::is_trivially_destructible_v<MoveList>);

}  // namespace chess
