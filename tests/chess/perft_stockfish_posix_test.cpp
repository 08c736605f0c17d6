// Per-move perft counts against stockfish, run through a shell pipeline (POSIX only).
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
#include "chess960_positions.h"
#include "perft_util.h"

namespace chess {
namespace {

using MoveCounts = std::map<std::string, std::uint64_t>;

// Returns an empty list when the file can't be opened. The caller's check for at least 20
// positions turns that into a failure.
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
    // Seven starts with five seeds each and two snapshots per walk give at most 70 positions. A
    // walk that runs out of legal moves early adds fewer.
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
  // The colon stands right after the move, at 4 for "e2e4" and at 5 for "e7e8q". This already
  // drops the line "Nodes searched: 20", where it stands at 14, and it ensures that the indexes 0
  // to 3 used below exist.
  if (colon != 4 && colon != 5) return false;
  const std::string digits = line.substr(colon + 2);
  // Letting only digits through keeps std::stoull from throwing on other output that happens to
  // have a colon in the right place.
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
// In Chess960's rules its castling moves are the king's taking its rook.
std::vector<MoveCounts> StockfishDivide(const std::vector<std::string>& fens, int depth,
                                        bool chess960 = false) {
  // The shell's printf repeats its format for each further argument, so every quoted string added
  // below reaches stockfish as a line of its own. The quotes keep the spaces of a FEN inside one
  // argument.
  std::string command = "printf '%s\\n'";
  if (chess960) command += " 'setoption name UCI_Chess960 value true'";
  for (const std::string& fen : fens) {
    command += " 'position fen " + fen + "' 'go perft " + std::to_string(depth) + "'";
  }
  command += std::string(" | ") + stockfishPath;
  std::vector<MoveCounts> results;
  FILE* pipe = popen(command.c_str(), "r");
  // An empty result is enough to report the failure, since the callers compare the number of maps
  // with the number of positions.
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
      // The total ends the output for one position, so the map is closed here. A position without
      // legal moves still adds an empty map, which keeps the results in step with the list of
      // FENs.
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
  // The sum of the six bits above: 1 + 2 + 4 + 8 + 16 + 32. A new feature needs the next power of
  // two and a larger sum here.
  AllFeatures = 63
};

// Generates both the pseudo-legal and the legal moves and looks at the difference, because the
// illegal en passant and castling cases show only in the first list.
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
    // Find gives an index below the count only for a move that is in the list.
    const bool isLegal = legal.Find(move) < legal.count;
    if ((move.flags & Promotion) && isLegal) features |= LegalPromotion;
    if (move.flags & EnPassant) features |= isLegal ? LegalEnPassant : IllegalEnPassant;
    if (move.flags & Castle) {
      if (isLegal) features |= LegalCastle;
      // A castling move that was generated but is not legal is put down to the check the king
      // stands in, if there is one, and otherwise to an attack met on the way.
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
  // Runs before the random positions are added, so that a lucky random one can't stand in for a
  // case missing from the file.
  for (const std::string& fen : fens) covered |= Features(fen);
  EXPECT_EQ(covered, AllFeatures) << "the fixed positions lost a case they are there for";
  for (const std::string& fen : RandomWalkPositions()) fens.push_back(fen);
  ASSERT_GE(fens.size(), 80u);

  const int depth = test::QuickRun() ? 2 : 3;
  const std::vector<MoveCounts> expected = StockfishDivide(fens, depth);
  // Asserted because the loop below indexes both lists with the same i, and a missing answer would
  // also shift all later ones.
  ASSERT_EQ(expected.size(), fens.size()) << "stockfish did not answer every position";
  for (std::size_t i = 0; i < fens.size(); ++i) {
    // Whole maps are compared, so a move that only one side generates fails just like a wrong
    // count.
    EXPECT_EQ(test::Divide(fens[i].c_str(), depth), expected[i]) << fens[i];
  }
}

}  // namespace
}  // namespace chess

namespace chess {
namespace {

// Random Chess960 games, sent to stockfish in Shredder-FEN: every root move's count agrees.
TEST(StockfishPerft, Chess960PerMoveCountsAgree) {
  if (!std::filesystem::exists(stockfishPath)) {
    GTEST_SKIP() << "stockfish is not installed at " << stockfishPath;
  }
  std::vector<std::string> fens;
  int castlingPositions = 0;  // with a castling move at the root, legal or not
  for (const Board& board : test::RandomChess960Positions(960, test::QuickRun() ? 40 : 200)) {
    char fen[FenBufferSize];
    // This form names the castling rooks by file, so the right stays clear when a rook does not
    // start in a corner.
    fens.push_back(board.WriteFen(fen, FenCastling::Shredder));
    MoveList pseudo;
    MoveGenerator().GeneratePseudoLegal(board, pseudo);
    for (int i = 0; i < pseudo.count; ++i) {
      if (pseudo.moves[i].flags & Castle) {
        ++castlingPositions;
        // One castling move is enough: positions are counted here, not moves.
        break;
      }
    }
  }
  // Makes sure that the random sample really contains castling, the part of the rules where
  // Chess960 differs.
  EXPECT_GE(castlingPositions, test::QuickRun() ? 5 : 20);
  const int depth = test::QuickRun() ? 2 : 3;
  const std::vector<MoveCounts> expected = StockfishDivide(fens, depth, true);
  ASSERT_EQ(expected.size(), fens.size()) << "stockfish did not answer every position";
  for (std::size_t i = 0; i < fens.size(); ++i) {
    // The true here goes with the one passed to StockfishDivide. Both sides must write castling as
    // the king taking its rook, or the map keys would not match.
    EXPECT_EQ(test::Divide(fens[i].c_str(), depth, true), expected[i]) << fens[i];
  }
}

}  // namespace
}  // namespace chess
