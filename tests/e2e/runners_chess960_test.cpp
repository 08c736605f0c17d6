// The tournament runners of ../shared/tools playing Chess960 with kolvex: cutechess-cli and
// fastchess, -variant fischerandom, kolvex in front of Fairy-Stockfish against stockfish at its
// lowest level, ten games each from an opening file this test writes. No game may end by an
// illegal move, a disconnection, a stall or a loss on time (a margin of 300 ms keeps a loaded
// machine's scheduling out of the verdict; a hang is no less a stall). Skipped where the
// runners (or the engines) are not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "../chess/chess960_positions.h"
#include "chess/board.h"
#include "chess/move_generator.h"
#include "harness.h"
#include "real_engine_session.h"

namespace {

using namespace std::chrono_literals;

// Five openings, each played with both colours: castling as the one mate, once for White (its
// king stays on g1) and once for Black (its king steps from b8 to c8); then three positions a
// few developing moves into a game from start positions with the king on b1, g1 and e1, where
// the side to move may castle. A FEN without its numbers per line.
std::string OpeningFile(chess::FenCastling notation) {
  std::vector<std::string> fens = {"4rkr1/4p1p1/8/8/8/8/8/6KR w K -",
                                   "rk6/8/8/8/8/8/2P1P3/2RKR3 b q -"};
  chess::MoveGenerator generator;
  for (int number : {814, 148, 300}) {
    for (unsigned seed = 1;; ++seed) {
      std::mt19937 random(seed);
      chess::Board board;
      board.ReadFen(chess::test::Chess960StartFen(number).c_str(), true);
      // Knights, bishops and queens leave the back rank; pawns open the way for the bishops.
      for (int ply = 0; ply < 10; ++ply) {
        chess::MoveList legal;
        generator.GenerateLegal(board, legal);
        std::vector<int> developing;
        for (int i = 0; i < legal.count; ++i) {
          const std::int32_t type = chess::TypeOf(board.squares[legal.moves[i].from]);
          if (type != chess::King && type != chess::Rook && !(legal.moves[i].flags & chess::Castle))
            developing.push_back(i);
        }
        if (developing.empty()) break;
        generator.MakeMove(board, legal.moves[developing[random() % developing.size()]]);
      }
      chess::MoveList legal;
      generator.GenerateLegal(board, legal);
      bool castles = false;
      for (int i = 0; i < legal.count; ++i) castles = castles || (legal.moves[i].flags & chess::Castle);
      if (!castles || board.castling != 15) continue;
      char fen[chess::FenBufferSize];
      const std::string text = board.WriteFen(fen, notation);
      fens.push_back(text.substr(0, text.rfind(' ', text.rfind(' ') - 1)));
      break;
    }
  }
  std::string file;
  for (const std::string& fen : fens) file += fen + "\n";
  return file;
}

// What a game of a runner's output or PGN says went wrong, if anything.
std::vector<std::string> Faults(const std::string& text) {
  std::vector<std::string> faults;
  for (const std::string& line : e2e::SplitLines(text)) {
    std::string lower = line;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* word : {"illegal", "disconnect", "stall", "on time", "time forfeit",
                             "timeout", "crash", "unresponsive"})
      if (lower.find(word) != std::string::npos) faults.push_back(line);
  }
  return faults;
}

int Count(const std::string& text, const std::string& what) {
  int count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++count;
  return count;
}

class Chess960Runners : public testing::Test {
 protected:
  void SetUp() override {
    if (auto missing = e2e::RealEngineMissing(e2e::fairystockfish)) GTEST_SKIP() << *missing;
    e2e::WriteTextFile(dir.File("kolvex.eng"),
                  e2e::ReadTextFile(std::string(KOLVEX_SOURCE_DIR) +
                                    "/examples/fairy-stockfish.eng"));
  }

  void Check(const e2e::ProgramResult& run, const std::string& pgn, const char* runner) {
    ASSERT_TRUE(run.exitCode.has_value()) << runner << " did not end: " << run.out;
    EXPECT_EQ(*run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(Count(pgn, "[Result "), 10) << pgn;
    EXPECT_EQ(Faults(run.out), std::vector<std::string>()) << run.out;
    EXPECT_EQ(Faults(pgn), std::vector<std::string>()) << pgn;
    // The two openings whose one mate is castling: kolvex castles there.
    EXPECT_GE(Count(pgn, "O-O#") + Count(pgn, "O-O-O#"), 2) << pgn;
    // The runner's summary: its last lines.
    const std::vector<std::string> lines = e2e::SplitLines(run.out);
    std::string summary;
    for (std::size_t i = lines.size() > 8 ? lines.size() - 8 : 0; i < lines.size(); ++i)
      summary += lines[i] + "\n";
    std::printf("%s: %d games, castling %d times\n%s", runner, Count(pgn, "[Result "),
                Count(pgn, "O-O"), summary.c_str());
  }

  e2e::TempDir dir;
};

TEST_F(Chess960Runners, CutechessCli) {
  const std::string cutechess = e2e::SharedTool("cutechess-cli");
  if (!std::filesystem::exists(cutechess)) GTEST_SKIP() << cutechess << " is not there";
  e2e::WriteTextFile(dir.File("frc.epd"), OpeningFile(chess::FenCastling::XFen));
  const e2e::ProgramResult run = e2e::RunProgram(
      {cutechess, "-engine", "cmd=" + e2e::KolvexBinary(), "arg=" + dir.File("kolvex.eng"),
       "name=kolvex", "proto=uci", "-engine", "cmd=/usr/games/stockfish", "name=stockfish",
       "proto=uci", "option.Skill Level=0", "-each", "tc=4+0.05", "timemargin=300", "-variant",
       "fischerandom", "-openings", "file=" + dir.File("frc.epd"), "format=epd",
       "order=sequential", "-games",
       "10", "-repeat", "-concurrency", "2", "-maxmoves", "80", "-resign", "movecount=4",
       "score=1000", "-pgnout", dir.File("games.pgn")},
      dir.path(), 300s);
  Check(run, e2e::ReadTextFile(dir.File("games.pgn")), "cutechess-cli");
}

TEST_F(Chess960Runners, Fastchess) {
  const std::string fastchess = e2e::SharedTool("fastchess");
  if (!std::filesystem::exists(fastchess)) GTEST_SKIP() << fastchess << " is not there";
  e2e::WriteTextFile(dir.File("frc.epd"), OpeningFile(chess::FenCastling::Shredder));
  const e2e::ProgramResult run = e2e::RunProgram(
      {fastchess, "-engine", "cmd=" + e2e::KolvexBinary(), "args=" + dir.File("kolvex.eng"),
       "name=kolvex", "-engine", "cmd=/usr/games/stockfish", "name=stockfish",
       "option.Skill Level=0", "-each", "tc=4+0.05", "timemargin=300", "-variant", "fischerandom", "-openings",
       "file=" + dir.File("frc.epd"), "format=epd", "order=sequential", "-rounds", "5",
       "-repeat", "-concurrency", "2", "-maxmoves", "80", "-resign", "movecount=4",
       "score=1000", "-pgnout", "file=" + dir.File("games.pgn")},
      dir.path(), 300s);
  Check(run, e2e::ReadTextFile(dir.File("games.pgn")), "fastchess");
}

}  // namespace
