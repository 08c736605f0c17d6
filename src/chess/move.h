// Move record, the bounded move list, and move comparisons.
#pragma once

#include <cstdint>

namespace chess {

// Flag bits of Move::flags.
inline constexpr std::int32_t Capture = 1, EnPassant = 2, Castle = 4, PawnMove = 8, DoublePush = 16,
                              Promotion = 32;
// Move::status values after reading text.
inline constexpr std::int32_t Found = 0, TooShort = 1, NotFound = 2;

class Move {
 public:
  Move() = default;
  virtual ~Move() = default;
  Move(const Move&) = default;
  Move& operator=(const Move&) = default;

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
  std::int32_t status = 0;
};

// Equal origin, destination and promotion.
bool SameMove(const Move& a, const Move& b);

// Origin, destination and a lower-case promotion letter when the Promotion flag is set;
// buffer needs 6 bytes. Returns buffer.
char* MoveToCoordinates(const Move& move, char* buffer);

class MoveList {
 public:
  static constexpr int Capacity = 255;
  MoveList() = default;
  virtual ~MoveList() = default;

  void Add(const Move& move);        // dropped when full
  int Find(const Move& move) const;  // index of the first SameMove entry, or count

  Move current;
  Move moves[Capacity];
  std::int32_t count = 0;
};

}  // namespace chess
