// Whole games, analyses and ponder cycles with the WinBoard engines of Debian behind kolvex,
// against stockfish at its lowest level; stockfish's "go perft 1" referees every move.
#include <gtest/gtest.h>

#include <cstdio>

#include "real_engine_session.h"

namespace {

using e2e::Adapter;
using e2e::Clock;
using e2e::EngineCase;
using e2e::IsIn;
using e2e::Since;
using e2e::Stockfish;

// Each entry becomes one instance of every RealEngine test through the instantiation at the end,
// so an engine added here is also played, analysed with and pondered with.
const EngineCase engines[] = {e2e::fairymax, e2e::gnuchess, e2e::phalanx, e2e::sjeng,
                              e2e::hoichess};

// Counted in half-moves: 30 plies are 15 moves for each side, and a game that reaches the cap
// simply stops without a result.
constexpr int PlyCap = 30;
constexpr long long BaseMs = 20000;
constexpr long long IncrementMs = 200;

// The words after " pv " of an info line.
std::vector<std::string> Variation(const std::string& info) {
  // The spaces on both sides keep "multipv 1" from matching. "info depth 3 pv e2e4 e7e5" gives
  // e2e4 and e7e5; a line without a variation gives an empty list.
  std::size_t at = info.find(" pv ");
  if (at == std::string::npos) return {};
  return e2e::Words(info.substr(at + 4));
}

class RealEngine : public testing::TestWithParam<EngineCase> {
 protected:
  // A skip raised in SetUp keeps the test body from running, so the bodies can start the engine
  // without checking for it again.
  void SetUp() override {
    if (auto missing = e2e::RealEngineMissing(GetParam())) GTEST_SKIP() << *missing;
  }

  // One game from the start position; kolvex's engine plays White when engineWhite.
  void PlayGame(bool engineWhite) {
    Adapter adapter(GetParam());
    ASSERT_TRUE(adapter.Start({"setoption name Ponder value false"}));
    // One stockfish process serves both as referee and as the opponent, so every query passes it
    // the whole move list.
    Stockfish referee(adapter.dir.path());
    ASSERT_TRUE(referee.Ready());

    std::vector<std::string> moves;
    long long clock[2] = {BaseMs, BaseMs};  // White, Black
    for (int ply = 0; ply < PlyCap; ++ply) {
      // Asked before the clock starts, so this query costs neither side any time.
      std::vector<std::string> legal = referee.LegalMoves(moves);
      if (legal.empty()) break;  // mate or stalemate
      int side = ply % 2;
      auto start = Clock::now();
      std::string move;
      // White moves on even plies. With engineWhite false, ply 3 gives side 1, and false == false
      // hands the move to kolvex.
      if ((side == 0) == engineWhite) {
        adapter.Send(e2e::PositionCommand(moves));
        adapter.Send("go wtime " + std::to_string(clock[0]) + " btime " + std::to_string(clock[1]) +
                     " winc " + std::to_string(IncrementMs) + " binc " +
                     std::to_string(IncrementMs));
        // The wait outlasts the remaining clock by 20 s, so a late move is still read and then
        // reported as a loss on time, not as a missing bestmove.
        std::vector<std::string> lines = adapter.Until("bestmove ", clock[side] + 20000);
        ASSERT_FALSE(lines.empty()) << "no bestmove at ply " << ply;
        std::vector<std::string> words = e2e::Words(lines.back());
        ASSERT_GE(words.size(), 2u);
        move = words[1];
        ASSERT_TRUE(IsIn(legal, move)) << "illegal bestmove " << move << " at ply " << ply
                                       << " after " << e2e::PositionCommand(moves);
        // "bestmove e2e4 ponder e7e5" has four words. The ponder move belongs to the position
        // after the best move, hence the copied list; it is only checked, never played.
        if (words.size() >= 4 && words[2] == "ponder") {
          std::vector<std::string> after = moves;
          after.push_back(move);
          EXPECT_TRUE(IsIn(referee.LegalMoves(after), words[3])) << lines.back();
        }
      } else {
        move = referee.Reply(moves, 30);
        ASSERT_TRUE(IsIn(legal, move)) << move;
      }
      clock[side] -= Since(start);
      // Tested before the increment is added: a side 100 ms over its time would otherwise be back
      // at +100 and pass.
      ASSERT_GT(clock[side], 0) << (side == 0 ? "White" : "Black") << " lost on time at ply "
                                << ply;
      clock[side] += IncrementMs;
      moves.push_back(move);
    }
    std::printf("%s as %s: %s\n", GetParam().name, engineWhite ? "White" : "Black",
                e2e::PositionCommand(moves).c_str());
    // No stray "bestmove" after the game.
    std::vector<std::string> rest = adapter.LinesWithin(500);
    EXPECT_EQ(e2e::CountBestMoves(rest), 0);
    adapter.QuitAndCheckLog();
  }
};

TEST_P(RealEngine, GameAsWhite) {
  PlayGame(true);
}

TEST_P(RealEngine, GameAsBlack) {
  PlayGame(false);
}

// "go infinite": info lines with a legal variation in coordinates, then "stop" and exactly one
// legal "bestmove".
TEST_P(RealEngine, Analysis) {
  Adapter adapter(GetParam());
  ASSERT_TRUE(adapter.Start());
  Stockfish referee(adapter.dir.path());
  ASSERT_TRUE(referee.Ready());
  const std::vector<std::string> moves = {"d2d4", "g8f6", "c1g5", "e7e6", "e2e3", "h7h6"};
  adapter.Send(e2e::PositionCommand(moves));
  adapter.Send("go infinite");
  std::vector<std::string> lines = adapter.LinesWithin(4000);
  adapter.Send("stop");
  std::vector<std::string> last = adapter.Until("bestmove ", 10000);
  ASSERT_FALSE(last.empty()) << "no bestmove after stop";
  // The lines from before "stop", up to the bestmove and after it are joined, so that a premature
  // or repeated bestmove shows up in the count below.
  lines.insert(lines.end(), last.begin(), last.end());
  for (const std::string& line : adapter.LinesWithin(1500)) lines.push_back(line);

  int variations = 0, bestMoves = 0;
  for (const std::string& line : lines) {
    if (line.rfind("bestmove ", 0) == 0) {
      ++bestMoves;
      EXPECT_TRUE(IsIn(referee.LegalMoves(moves), e2e::Words(line)[1])) << line;
      continue;
    }
    std::vector<std::string> pv = Variation(line);
    // Every move of a variation costs a referee query, so only the first 12 variations are
    // checked; bestmove lines are handled above and still count after that.
    if (pv.empty() || variations >= 12) continue;
    ++variations;
    std::vector<std::string> position = moves;
    for (const std::string& move : pv) {
      ASSERT_TRUE(e2e::IsCoordinateMove(move)) << line;
      // Each move is judged in the position the earlier ones lead to, so the first illegal move
      // ends the test.
      ASSERT_TRUE(IsIn(referee.LegalMoves(position), move)) << move << " in " << line;
      position.push_back(move);
    }
  }
  // Without this, an engine that printed no variation would pass the loop above unchecked.
  EXPECT_GT(variations, 0) << "no info line with a variation";
  EXPECT_EQ(bestMoves, 1);
  adapter.QuitAndCheckLog();
}

// "go ponder" on the engine's ponder move (or a reply of the referee's when it gave none),
// "ponderhit", and one legal "bestmove" only after it.
TEST_P(RealEngine, PonderCycle) {
  Adapter adapter(GetParam());
  ASSERT_TRUE(adapter.Start({"setoption name Ponder value true"}));
  Stockfish referee(adapter.dir.path());
  ASSERT_TRUE(referee.Ready());
  std::vector<std::string> moves = {"e2e4", "c7c5", "g1f3"};
  adapter.Send(e2e::PositionCommand(moves));
  adapter.Send("go wtime 20000 btime 20000 winc 200 binc 200");
  std::vector<std::string> lines = adapter.Until("bestmove ", 40000);
  ASSERT_FALSE(lines.empty());
  std::vector<std::string> words = e2e::Words(lines.back());
  ASSERT_TRUE(IsIn(referee.LegalMoves(moves), words.at(1))) << lines.back();
  moves.push_back(words[1]);
  // The best move is already in the list, so the referee's substitute is a reply to it.
  std::string ponder =
      words.size() >= 4 && words[2] == "ponder" ? words[3] : referee.Reply(moves, 30);
  ASSERT_TRUE(IsIn(referee.LegalMoves(moves), ponder)) << ponder;
  std::printf("%s: %s\n", GetParam().name, lines.back().c_str());
  moves.push_back(ponder);

  // The position includes the expected reply: five plies, Black to move again. The bestmove after
  // "ponderhit" is therefore checked against this same list.
  adapter.Send(e2e::PositionCommand(moves));
  adapter.Send("go ponder wtime 19000 btime 20000 winc 200 binc 200");
  std::vector<std::string> pondering = adapter.LinesWithin(2000);
  // A bestmove during these two seconds would mean the search ended before "ponderhit".
  EXPECT_EQ(e2e::CountBestMoves(pondering), 0);
  adapter.Send("ponderhit");
  lines = adapter.Until("bestmove ", 40000);
  ASSERT_FALSE(lines.empty()) << "no bestmove after ponderhit";
  EXPECT_TRUE(IsIn(referee.LegalMoves(moves), e2e::Words(lines.back()).at(1))) << lines.back();
  std::vector<std::string> rest = adapter.LinesWithin(1000);
  EXPECT_EQ(e2e::CountBestMoves(rest), 0);
  adapter.QuitAndCheckLog();
}

// The outer param is googletest's parameter info, the inner one the EngineCase. Its name becomes
// the test's suffix, as in Debian/RealEngine.Analysis/sjeng, so it must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Debian, RealEngine, testing::ValuesIn(engines),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
