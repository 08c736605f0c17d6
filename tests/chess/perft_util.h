// Perft for the tests: leaf counts of the legal-move tree.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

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

inline std::uint64_t Perft(const char* fen, int depth, bool chess960 = false) {
  Board board;
  board.ReadFen(fen, chess960);
  MoveGenerator generator;
  return Perft(generator, board, depth);
}

// Leaf count below each root move, keyed by its coordinate text as UCI writes it (castling in
// Chess960 as the king taking its rook).
inline std::map<std::string, std::uint64_t> Divide(const char* fen, int depth,
                                                   bool chess960 = false) {
  Board board;
  board.ReadFen(fen, chess960);
  MoveGenerator generator;
  MoveList list;
  generator.GenerateLegal(board, list);
  std::map<std::string, std::uint64_t> counts;
  for (int i = 0; i < list.count; ++i) {
    Move& move = list.moves[i];
    char text[CoordinateBufferSize];
    board.WriteCoordinates(move, text);
    generator.MakeMove(board, move);
    counts[text] = Perft(generator, board, depth - 1);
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

// One line of a perft file: "FEN;D1 n;D2 n;...".
struct EpdEntry {
  std::string fen;
  std::vector<std::uint64_t> counts;  // depth 1, 2, ...
  std::string comment;                // the "#" line before it, if any
};

// The positions of a perft file in tests/data; "#" lines are comments.
inline std::vector<EpdEntry> ReadEpd(const std::string& name) {
  std::vector<EpdEntry> entries;
  std::ifstream file(std::string(KOLVEX_TEST_DATA_DIR) + "/" + name);
  std::string line, comment;
  while (std::getline(file, line)) {
    if (line.empty()) continue;
    if (line[0] == '#') {
      comment = line.substr(line.find_first_not_of("# "));
      continue;
    }
    std::stringstream fields(line);
    EpdEntry entry;
    std::getline(fields, entry.fen, ';');
    std::string field;
    while (std::getline(fields, field, ';')) {
      entry.counts.push_back(std::stoull(field.substr(field.find(' ') + 1)));
    }
    entry.comment = comment;
    comment.clear();
    entries.push_back(entry);
  }
  return entries;
}

inline bool QuickRun() {
  const char* quick = std::getenv("KOLVEX_QUICK");
  return quick != nullptr && *quick != '\0' && *quick != '0';
}

// Leaves allowed per position: all depths normally, fewer under sanitizers and KOLVEX_QUICK.
inline std::uint64_t LeafBudget() {
  if (QuickRun()) return 300000;
  if (SanitizedBuild) return 3000000;
  return UINT64_MAX;
}

}  // namespace chess::test
