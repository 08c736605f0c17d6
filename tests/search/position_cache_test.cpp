#include "search/position_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/game_record.h"

namespace {

// The plain rebuild the cached position must always agree with.
chess::Board Rebuilt(const search::GameRecord& game) {
  chess::Board board = game.start;
  for (chess::Move move : game.moves) board.PlayMove(move);
  return board;
}

void ClearMoves(search::GameRecord& game) {
  game.moves.clear();
}

void SetMoves(search::GameRecord& game, const std::vector<std::string>& moves) {
  ClearMoves(game);
  chess::Board board = game.start;
  for (const std::string& text : moves) {
    chess::Move move = board.ReadMove(text.c_str());
    ASSERT_FALSE(move.IsEmpty()) << text;
    game.moves.push_back(move);
    board.PlayMove(move);
  }
}

void ExpectCurrent(search::PositionCache& cache, const search::GameRecord& game) {
  const chess::Board& cached = cache.Of(game);
  chess::Board plain = Rebuilt(game);
  EXPECT_EQ(cached.Compare(plain), 0);
  EXPECT_EQ(cached.halfmoveClock, plain.halfmoveClock);
}

// Every way the search control changes engineGame: growth, take-backs, a replaced move, a new
// game and a new start position.
TEST(PositionCache, FollowsEveryChangeOfTheEngineGame) {
  search::PositionCache cache;
  search::GameRecord game;
  search::ClearGame(game);
  ExpectCurrent(cache, game);
  game.start.ReadFen(chess::StartFen);
  ExpectCurrent(cache, game);

  SetMoves(game, {"e4", "e5", "Nf3"});
  ExpectCurrent(cache, game);
  SetMoves(game, {"e4", "e5", "Nf3", "Nc6", "Bb5"});
  ExpectCurrent(cache, game);
  game.moves.pop_back();  // undo
  game.moves.pop_back();
  ExpectCurrent(cache, game);
  SetMoves(game, {"e4", "e5", "Nc3"});  // the last move replaced
  ExpectCurrent(cache, game);
  SetMoves(game, {"d4"});
  ExpectCurrent(cache, game);
  ClearMoves(game);
  ExpectCurrent(cache, game);

  // A game longer than any fixed record, extended one ply at a time as a game is.
  std::vector<std::string> shuffle;
  for (int i = 0; i < 300; ++i) shuffle.insert(shuffle.end(), {"Nf3", "Nf6", "Ng1", "Ng8"});
  shuffle.insert(shuffle.end(), {"Nc3", "Nc6"});
  SetMoves(game, shuffle);
  ExpectCurrent(cache, game);
  shuffle.push_back("Nd5");
  SetMoves(game, shuffle);
  ExpectCurrent(cache, game);
  EXPECT_EQ(cache.Of(game).squares[4 * 16 + 3], chess::WhiteKnight);
  ClearMoves(game);
  ExpectCurrent(cache, game);

  game.start.ReadFen("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1");
  ExpectCurrent(cache, game);
  SetMoves(game, {"Ra8"});
  ExpectCurrent(cache, game);
  ClearMoves(game);
  game.start.ReadFen("6k1/5ppp/8/8/8/8/5PPP/R5K1 b - - 0 1");  // same squares, other side
  ExpectCurrent(cache, game);
  EXPECT_EQ(cache.Of(game).sideToMove, chess::Black);

  search::ClearGame(game);
}

}  // namespace
