#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "chess/board.h"
#include "chess/move_generator.h"
#include "perft_util.h"

namespace chess {
namespace {

using MoveCounts = std::map<std::string, std::uint64_t>;

struct PerftCase {
  const char* name;
  const char* fen;
  int depth;
  std::uint64_t nodes;
};

// The published counts of the usual test positions.
const PerftCase standardCases[] = {
    {"StartPosition", StartFen, 5, 4865609},
    {"Kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 4, 4085603},
    {"Position3", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 5, 674624},
    {"Position4", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, 422333},
    {"Position4Mirrored", "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 4,
     422333},
    {"Position5", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 4, 2103487},
    {"Position6", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 4,
     3894594},
};

class StandardPerft : public ::testing::TestWithParam<PerftCase> {};

TEST_P(StandardPerft, MatchesPublishedCount) {
  const PerftCase& c = GetParam();
  EXPECT_EQ(test::Perft(c.fen, c.depth), c.nodes) << c.fen;
}

INSTANTIATE_TEST_SUITE_P(Chess, StandardPerft, ::testing::ValuesIn(standardCases),
                         [](const auto& param) { return std::string(param.param.name); });

struct EpdEntry {
  std::string fen;
  std::vector<std::uint64_t> counts;  // depth 1, 2, ...
};

std::vector<EpdEntry> ReadEpd() {
  std::vector<EpdEntry> entries;
  std::ifstream file(KOLVEX_SHARED_DATA_DIR "/perft.epd");
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::stringstream fields(line);
    EpdEntry entry;
    std::getline(fields, entry.fen, ';');
    std::string field;
    while (std::getline(fields, field, ';')) {
      entry.counts.push_back(std::stoull(field.substr(field.find(' ') + 1)));
    }
    entries.push_back(entry);
  }
  return entries;
}

// Leaves allowed per position: all depths normally, fewer under sanitizers and KOLVEX_QUICK.
std::uint64_t LeafBudget() {
  if (test::QuickRun()) return 300000;
  if (test::SanitizedBuild) return 3000000;
  return UINT64_MAX;
}

class EpdPerft : public ::testing::TestWithParam<EpdEntry> {};

TEST_P(EpdPerft, MatchesFileCounts) {
  const EpdEntry& entry = GetParam();
  for (std::size_t depth = 1; depth <= entry.counts.size(); ++depth) {
    if (depth > 1 && entry.counts[depth - 1] > LeafBudget()) break;
    EXPECT_EQ(test::Perft(entry.fen.c_str(), static_cast<int>(depth)), entry.counts[depth - 1])
        << entry.fen << " depth " << depth;
  }
}

INSTANTIATE_TEST_SUITE_P(Chess, EpdPerft, ::testing::ValuesIn(ReadEpd()),
                         [](const auto& param) { return "Line" + std::to_string(param.index); });

TEST(EpdPerftFile, HoldsThePositions) {
  // An unreadable file would leave the table above silently empty.
  const std::vector<EpdEntry> entries = ReadEpd();
  ASSERT_GE(entries.size(), 20u);
  for (const EpdEntry& entry : entries) EXPECT_FALSE(entry.counts.empty()) << entry.fen;
}

std::vector<std::string> ReadPositionFile() {
  std::vector<std::string> fens;
  std::ifstream file(KOLVEX_TEST_DATA_DIR "/chess_perft_positions.txt");
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line[0] != '#') fens.push_back(line);
  }
  return fens;
}

// Positions reached by seeded pseudo-random legal moves from a few rich starting points.
std::vector<std::string> RandomWalkPositions() {
  const char* starts[] = {
      StartFen,
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
      "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
      "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
  };
  std::vector<std::string> fens;
  MoveGenerator generator;
  for (const char* start : starts) {
    for (unsigned seed = 1; seed <= 5; ++seed) {
      std::mt19937 random(seed);
      Board board;
      board.ReadFen(start);
      for (int ply = 1; ply <= 30; ++ply) {
        MoveList list;
        generator.GenerateLegal(board, list);
        if (list.count == 0) break;
        generator.MakeMove(board, list.moves[random() % static_cast<unsigned>(list.count)]);
        if (ply == 12 || ply == 30) {
          char fen[FenBufferSize];
          fens.push_back(board.WriteFen(fen));
        }
      }
    }
  }
  return fens;
}

// A line "e7e8q: 1234" of stockfish's go perft.
bool ParseMoveLine(const std::string& line, std::string& move, std::uint64_t& count) {
  const std::size_t colon = line.find(": ");
  if (colon != 4 && colon != 5) return false;
  const std::string digits = line.substr(colon + 2);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  move = line.substr(0, colon);
  const bool squares = move[0] >= 'a' && move[0] <= 'h' && move[1] >= '1' && move[1] <= '8' &&
                       move[2] >= 'a' && move[2] <= 'h' && move[3] >= '1' && move[3] <= '8';
  if (!squares || (colon == 5 && std::string("nbrq").find(move[4]) == std::string::npos)) {
    return false;
  }
  count = std::stoull(digits);
  return true;
}

constexpr const char* stockfishPath = "/usr/games/stockfish";

// Runs stockfish once over all positions; one map of per-move counts per position, in order.
std::vector<MoveCounts> StockfishDivide(const std::vector<std::string>& fens, int depth) {
  std::string command = "printf '%s\\n'";
  for (const std::string& fen : fens) {
    command += " 'position fen " + fen + "' 'go perft " + std::to_string(depth) + "'";
  }
  command += std::string(" | ") + stockfishPath;
  std::vector<MoveCounts> results;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return results;
  MoveCounts current;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
    std::string line(buffer);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    std::string move;
    std::uint64_t count = 0;
    if (ParseMoveLine(line, move, count)) {
      current[move] = count;
    } else if (line.rfind("Nodes searched:", 0) == 0) {
      results.push_back(current);
      current.clear();
    }
  }
  pclose(pipe);
  return results;
}

// Root features of a position that the stockfish set must cover.
enum Feature : unsigned {
  LegalPromotion = 1,
  LegalEnPassant = 2,
  IllegalEnPassant = 4,
  LegalCastle = 8,
  CastleThroughCheck = 16,
  CastleOutOfCheck = 32,
  AllFeatures = 63
};

unsigned Features(const std::string& fen) {
  Board board;
  board.ReadFen(fen.c_str());
  MoveGenerator generator;
  MoveList pseudo;
  generator.GeneratePseudoLegal(board, pseudo);
  MoveList legal;
  generator.GenerateLegal(board, legal);
  const bool inCheck = generator.InCheck(board, board.sideToMove);
  unsigned features = 0;
  for (int i = 0; i < pseudo.count; ++i) {
    const Move& move = pseudo.moves[i];
    const bool isLegal = legal.Find(move) < legal.count;
    if ((move.flags & Promotion) && isLegal) features |= LegalPromotion;
    if (move.flags & EnPassant) features |= isLegal ? LegalEnPassant : IllegalEnPassant;
    if (move.flags & Castle) {
      if (isLegal) features |= LegalCastle;
      if (!isLegal) features |= inCheck ? CastleOutOfCheck : CastleThroughCheck;
    }
  }
  return features;
}

TEST(StockfishPerft, PerMoveCountsAgree) {
  if (!std::filesystem::exists(stockfishPath)) {
    GTEST_SKIP() << "stockfish is not installed at " << stockfishPath;
  }
  std::vector<std::string> fens = ReadPositionFile();
  ASSERT_GE(fens.size(), 20u) << "position file not read";
  unsigned covered = 0;
  for (const std::string& fen : fens) covered |= Features(fen);
  EXPECT_EQ(covered, AllFeatures) << "the fixed positions lost a case they are there for";
  for (const std::string& fen : RandomWalkPositions()) fens.push_back(fen);
  ASSERT_GE(fens.size(), 80u);

  const int depth = test::QuickRun() ? 2 : 3;
  const std::vector<MoveCounts> expected = StockfishDivide(fens, depth);
  ASSERT_EQ(expected.size(), fens.size()) << "stockfish did not answer every position";
  for (std::size_t i = 0; i < fens.size(); ++i) {
    EXPECT_EQ(test::Divide(fens[i].c_str(), depth), expected[i]) << fens[i];
  }
}

}  // namespace
}  // namespace chess
