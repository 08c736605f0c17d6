// Perft for the tests: leaf counts of the legal-move tree.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "chess/board.h"
#include "chess/move_generator.h"

namespace chess::test {

inline std::uint64_t Perft(MoveGenerator& generator, Board& board, int depth) {
  if (depth <= 0) return 1;
  MoveList list;
  generator.GenerateLegal(board, list);
  if (depth == 1) return static_cast<std::uint64_t>(list.count);
  std::uint64_t nodes = 0;
  for (int i = 0; i < list.count; ++i) {
    Move& move = list.moves[i];
    generator.MakeMove(board, move);
    nodes += Perft(generator, board, depth - 1);
    generator.UnmakeMove(board, move);
  }
  return nodes;
}

inline std::uint64_t Perft(const char* fen, int depth) {
  Board board;
  board.ReadFen(fen);
  MoveGenerator generator;
  return Perft(generator, board, depth);
}

// Leaf count below each root move, keyed by its coordinate text.
inline std::map<std::string, std::uint64_t> Divide(const char* fen, int depth) {
  Board board;
  board.ReadFen(fen);
  MoveGenerator generator;
  MoveList list;
  generator.GenerateLegal(board, list);
  std::map<std::string, std::uint64_t> counts;
  for (int i = 0; i < list.count; ++i) {
    Move& move = list.moves[i];
    char text[CoordinateBufferSize];
    generator.MakeMove(board, move);
    counts[MoveToCoordinates(move, text)] = Perft(generator, board, depth - 1);
    generator.UnmakeMove(board, move);
  }
  return counts;
}

// Sanitizer builds run several times slower; they and KOLVEX_QUICK get smaller trees.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool SanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool SanitizedBuild = true;
#else
inline constexpr bool SanitizedBuild = false;
#endif
#else
inline constexpr bool SanitizedBuild = false;
#endif

inline bool QuickRun() {
  const char* quick = std::getenv("KOLVEX_QUICK");
  return quick != nullptr && *quick != '\0' && *quick != '0';
}

}  // namespace chess::test
