#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "chess/board.h"
#include "chess/move_generator.h"

namespace {

// A middle game with both castlings, pins and captures for either side.
constexpr const char* midGame =
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 0 8";
// A Chess960 middle game: each king on c-file castles long in place and short over its e-rook.
constexpr const char* midGame960 =
    "1rk1r3/pp3ppp/2nbbn2/2pqp3/2PQP3/2NBBN2/PP3PPP/1RK1R3 w EBeb - 4 9";

std::uint64_t Perft(chess::MoveGenerator& generator, chess::Board& board, int depth) {
  chess::MoveList list;
  generator.GenerateLegal(board, list);
  if (depth == 1) return static_cast<std::uint64_t>(list.count);
  std::uint64_t nodes = 0;
  for (int i = 0; i < list.count; ++i) {
    generator.MakeMove(board, list.moves[i]);
    nodes += Perft(generator, board, depth - 1);
    generator.UnmakeMove(board, list.moves[i]);
  }
  return nodes;
}

void PerftOf(benchmark::State& state, const char* fen, bool chess960) {
  chess::Board board;
  board.ReadFen(fen, chess960);
  chess::MoveGenerator generator;
  std::uint64_t nodes = 0;
  for (auto _ : state) nodes += Perft(generator, board, static_cast<int>(state.range(0)));
  state.counters["nodes/s"] =
      benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}

void BM_Perft(benchmark::State& state) {
  PerftOf(state, midGame, false);
}
BENCHMARK(BM_Perft)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_Perft960(benchmark::State& state) {
  PerftOf(state, midGame960, true);
}
BENCHMARK(BM_Perft960)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

// The words of a principal variation as an engine prints them, SAN and coordinates mixed;
// each is read on the position it belongs to, as the thinking translation does.
void ReadMoves(benchmark::State& state, const char* fen, bool chess960,
               const std::vector<std::string>& words) {
  chess::Board start;
  start.ReadFen(fen, chess960);
  std::vector<chess::Board> positions;
  chess::Board board = start;
  for (const std::string& word : words) {
    positions.push_back(board);
    chess::Move move = board.ReadMove(word.c_str());
    if (move.IsEmpty() || !board.PlayMove(move)) {
      state.SkipWithError(("variation does not read: " + word).c_str());
      return;
    }
  }
  std::int64_t reads = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < words.size(); ++i) {
      benchmark::DoNotOptimize(positions[i].ReadMove(words[i].c_str()));
    }
    reads += static_cast<std::int64_t>(words.size());
  }
  state.counters["ReadMove/s"] =
      benchmark::Counter(static_cast<double>(reads), benchmark::Counter::kIsRate);
}

void BM_ReadMove(benchmark::State& state) {
  ReadMoves(state, midGame, false,
            {"Bd3", "dxc4", "Bxc4", "a6", "O-O", "b5", "Bd3", "Bb7", "a1c1", "Rc8", "Qe2", "Nb4"});
}
BENCHMARK(BM_ReadMove);

// Chess960 castling in each form an engine writes it, among other moves.
void BM_ReadMove960(benchmark::State& state) {
  ReadMoves(state, midGame960, true,
            {"c1e1", "O-O-O", "a2a3", "a7a6", "b2b4", "cxb4", "axb4", "h6", "Bd2", "Kb8", "h3",
             "g5"});
}
BENCHMARK(BM_ReadMove960);

// Writing the same variation in SAN, as sent to engines that asked for it.
void WriteMoveOf(benchmark::State& state, const char* fen, bool chess960, const char* san) {
  chess::Board board;
  board.ReadFen(fen, chess960);
  chess::Move move = board.ReadMove(san);
  char text[chess::MoveTextBufferSize];
  std::int64_t writes = 0;
  for (auto _ : state) {
    chess::Move copy = move;
    benchmark::DoNotOptimize(board.WriteMove(copy, text, 1));
    ++writes;
  }
  state.counters["WriteMove/s"] =
      benchmark::Counter(static_cast<double>(writes), benchmark::Counter::kIsRate);
}

void BM_WriteMove(benchmark::State& state) {
  WriteMoveOf(state, midGame, false, "Bd3");
}
BENCHMARK(BM_WriteMove);

// Chess960's castling written in SAN, as sent to engines that asked for it.
void BM_WriteMove960(benchmark::State& state) {
  WriteMoveOf(state, midGame960, true, "c1e1");
}
BENCHMARK(BM_WriteMove960);

}  // namespace
