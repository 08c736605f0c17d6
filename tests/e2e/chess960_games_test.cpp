// Chess960 through kolvex with a real engine: Fairy-Stockfish behind kolvex against stockfish,
// both with UCI_Chess960, from start positions with the king on b1, on g1 and between adjacent
// rooks; castling forced in both directions (the GUI's castling relayed to the engine, the
// engine's own castling as the one mate); every bestmove, ponder move and variation refereed by
// stockfish's "go perft 1" in Chess960's rules.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "../chess/chess960_positions.h"
#include "real_engine_session.h"

namespace {

using e2e::Adapter;
using e2e::Clock;
using e2e::IsIn;
using e2e::Since;
using e2e::Stockfish;

// Legal moves by position, asked of stockfish once each: variations repeat their prefixes.
class Referee {
 public:
  explicit Referee(Stockfish& stockfish) : stockfish_(stockfish) {}
  const std::vector<std::string>& Legal(const std::string& fen,
                                        const std::vector<std::string>& moves) {
    const std::string position = e2e::PositionCommand(fen, moves);
    auto found = known_.find(position);
    if (found != known_.end()) return found->second;
    return known_[position] = stockfish_.LegalMovesIn(position);
  }
  // Every move of a variation legal in turn from the position; the first that is not, or "".
  std::string IllegalIn(const std::string& fen, std::vector<std::string> moves,
                        const std::vector<std::string>& variation) {
    for (const std::string& move : variation) {
      if (!IsIn(Legal(fen, moves), move)) return move;
      moves.push_back(move);
    }
    return "";
  }

 private:
  Stockfish& stockfish_;
  std::map<std::string, std::vector<std::string>> known_;
};

std::vector<std::string> Variation(const std::string& info) {
  const std::size_t at = info.find(" pv ");
  return at == std::string::npos ? std::vector<std::string>() : e2e::Words(info.substr(at + 4));
}

class Chess960RealGames : public testing::Test {
 protected:
  void SetUp() override {
    if (auto missing = e2e::RealEngineMissing(e2e::fairystockfish)) GTEST_SKIP() << *missing;
  }

  // kolvex's answer to a search of fen with moves: every line refereed. The bestmove's move.
  std::string Search(Adapter& adapter, Referee& referee, const std::string& fen,
                     const std::vector<std::string>& moves, const std::string& go,
                     long long timeoutMs) {
    const auto start = Clock::now();
    adapter.Send(e2e::PositionCommand(fen, moves));
    adapter.Send(go);
    const std::vector<std::string> lines = adapter.Until("bestmove ", timeoutMs);
    // The search's own time: refereeing its lines below is no time of the engine's clock.
    searchMs = Since(start);
    EXPECT_FALSE(lines.empty()) << "no bestmove after " << e2e::PositionCommand(fen, moves);
    if (lines.empty()) return "";
    for (const std::string& line : lines) {
      if (line.rfind("info ", 0) != 0) continue;
      ++variations;
      const std::string illegal = referee.IllegalIn(fen, moves, Variation(line));
      EXPECT_EQ(illegal, "") << line << " after " << e2e::PositionCommand(fen, moves);
    }
    const std::vector<std::string> words = e2e::Words(lines.back());
    EXPECT_GE(words.size(), 2u) << lines.back();
    if (words.size() < 2) return "";
    EXPECT_TRUE(IsIn(referee.Legal(fen, moves), words[1]))
        << lines.back() << " after " << e2e::PositionCommand(fen, moves);
    if (words.size() >= 4 && words[2] == "ponder") {
      std::vector<std::string> after = moves;
      after.push_back(words[1]);
      EXPECT_TRUE(IsIn(referee.Legal(fen, after), words[3])) << lines.back();
    }
    return words[1];
  }

  int variations = 0;
  long long searchMs = 0;  // the last Search's, from "position" to "bestmove"
};

// Castling is the one mate in 1 (the king on g1 or g8 stays, the one on b1 or b8 steps to c1
// or c8; the rook's own move there is blocked by its king): the engine must castle, and kolvex
// must read its move and write it as the king taking the rook. Before each, the GUI's moves hold
// both sides' castling, which the engine gets in its own form.
TEST_F(Chess960RealGames, CastlingForcedBothWays) {
  Adapter adapter(e2e::fairystockfish);
  ASSERT_TRUE(adapter.Start(
      {"setoption name UCI_Chess960 value true", "setoption name Ponder value false"}));
  Stockfish stockfish(adapter.dir.path(), true);
  ASSERT_TRUE(stockfish.Ready());
  Referee referee(stockfish);
  struct Case {
    const char* fen;
    std::vector<std::string> moves;
    const char* castling;  // the engine's mate
  };
  const Case cases[] = {
      {"4rkr1/4p1p1/8/8/8/8/8/6KR w K - 0 1", {}, "g1h1"},
      {"2rkr3/2p1p3/8/8/8/8/8/RK6 w Q - 0 1", {}, "b1a1"},
      {"6kr/8/8/8/8/8/4P1P1/4RKR1 b k - 0 1", {}, "g8h8"},
      {"rk6/8/8/8/8/8/2P1P3/2RKR3 b q - 0 1", {}, "b8a8"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Search(adapter, referee, c.fen, c.moves, "go depth 8 movetime 5000", 20000),
              c.castling)
        << c.fen;
  // The GUI's castling, short and long, both colours, relayed: the engine's reply is legal in
  // the position after them only if it took them as castling.
  const std::string start = "1r1k3r/pppppppp/8/8/8/8/PPPPPPPP/1R1K3R w KQkq - 0 1";
  Search(adapter, referee, start, {"d1h1", "d8b8"}, "go depth 6 movetime 3000", 20000);
  Search(adapter, referee, start, {"d1b1", "d8h8", "a2a3"}, "go depth 6 movetime 3000", 20000);
  adapter.QuitAndCheckLog();
  const std::string log = adapter.Log();
  for (const char* sent : {"S< usermove d1h1", "S< usermove d8b8", "S< usermove d1b1",
                           "S< usermove d8h8", "S< variant fischerandom"})
    EXPECT_NE(log.find(sent), std::string::npos) << sent;
}

// Whole games: kolvex's engine alternately White and Black from start positions with the king
// on b1 (rooks a1 and e1, or a1 and c1), on g1, and between two adjacent rooks; the GUI's side
// (stockfish at its lowest level) castles whenever it may, and the castlings are counted.
TEST_F(Chess960RealGames, GamesAgainstStockfish) {
  constexpr int PlyCap = 30;
  constexpr long long BaseMs = 10000, IncrementMs = 100;
  int engineCastlings = 0, guiCastlings = 0;
  const int starts[] = {814, 148, 925, 300};
  for (int game = 0; game < 4; ++game) {
    const bool engineWhite = game % 2 == 0;
    const std::string fen = chess::test::Chess960StartFen(starts[game]);
    Adapter adapter(e2e::fairystockfish);
    ASSERT_TRUE(adapter.Start(
        {"setoption name UCI_Chess960 value true", "setoption name Ponder value false"}));
    Stockfish stockfish(adapter.dir.path(), true);
    ASSERT_TRUE(stockfish.Ready());
    Referee referee(stockfish);
    std::vector<std::string> moves;
    long long clock[2] = {BaseMs, BaseMs};
    for (int ply = 0; ply < PlyCap; ++ply) {
      const std::vector<std::string> legal = referee.Legal(fen, moves);
      if (legal.empty()) break;
      const int side = ply % 2;
      chess::Board board;
      board.ReadFen(fen.c_str(), true);
      for (const std::string& move : moves) {
        chess::Move played = board.ReadMove(move.c_str());
        board.PlayMove(played);
      }
      auto isCastling = [&](const std::string& move) {
        return (board.ReadMove(move.c_str()).flags & chess::Castle) != 0;
      };
      const auto start = Clock::now();
      std::string move;
      if ((side == 0) == engineWhite) {
        move = Search(adapter, referee, fen, moves,
                      "go wtime " + std::to_string(clock[0]) + " btime " +
                          std::to_string(clock[1]) + " winc " + std::to_string(IncrementMs) +
                          " binc " + std::to_string(IncrementMs),
                      clock[side] + 20000);
        ASSERT_TRUE(IsIn(legal, move)) << "ply " << ply;
        engineCastlings += isCastling(move);
      } else {
        for (const std::string& candidate : legal)
          if (isCastling(candidate)) move = candidate;
        if (move.empty()) move = stockfish.ReplyIn(e2e::PositionCommand(fen, moves), 30);
        ASSERT_TRUE(IsIn(legal, move)) << move;
        guiCastlings += isCastling(move);
      }
      clock[side] -= (side == 0) == engineWhite ? searchMs : Since(start);
      ASSERT_GT(clock[side], 0) << (side == 0 ? "White" : "Black") << " lost on time at ply "
                                << ply;
      clock[side] += IncrementMs;
      moves.push_back(move);
    }
    std::printf("start %d, kolvex as %s: %s\n", starts[game], engineWhite ? "White" : "Black",
                e2e::PositionCommand(fen, moves).c_str());
    EXPECT_EQ(e2e::CountBestMoves(adapter.LinesWithin(300)), 0);
    adapter.QuitAndCheckLog();
  }
  std::printf("castling: %d by the engine, %d by the GUI's side; %d info lines refereed\n",
              engineCastlings, guiCastlings, variations);
  // Whether the GUI's side may castle within the plies depends on the engine's moves, which
  // vary with the machine's load: the castling both ways is held by CastlingForcedBothWays.
}

}  // namespace
