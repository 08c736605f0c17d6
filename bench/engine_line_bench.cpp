// The cost of one engine line on the hot path: a thinking line with a 12-move variation read
// through HandleEngineLine into an "info" line for the GUI (written to the null device, log off).
#include <benchmark/benchmark.h>

#include <string>

#include "chess/board.h"
#include "core/adapter_state.h"
#include "core/channels.h"
#include "engine/engine_output.h"
#include "engine/thinking.h"
#include "platform/file.h"
#include "search/game_record.h"
#include "search/search_state.h"

namespace {

// Ten plies of a Queen's Gambit, then a line in SAN as engines print it.
const char* const gameMoves[] = {"d2d4", "d7d5", "c2c4", "e7e6", "b1c3",
                                 "g8f6", "c1g5", "f8e7", "e2e3", "e8g8"};
constexpr const char* thinkingLine =
    "12 35 154 1234567 Nf3 Nbd7 Rc1 c6 Bd3 dxc4 Bxc4 Nd5 Bxe7 Qxe7 O-O Nxc3";

void SetUpSearch() {
  core::StateGuard guard(core::StateLock());
  search::SearchStateRecord& s = search::State;
  search::ClearGame(s.engineGame);
  s.engineGame.start.ReadFen(chess::StartFen);
  chess::Board board = s.engineGame.start;
  for (const char* text : gameMoves) {
    chess::Move move = board.ReadMove(text);
    board.PlayMove(move);
    s.engineGame.moves.push_back(move);
  }
  s.searchState = search::Thinking;
  s.searchFinished = false;
}

void BM_ThinkingLineThroughHandler(benchmark::State& state) {
  platform::Handle sink = platform::OpenFile("/dev/null", true, false);
  core::SetGuiOutput(sink);
  SetUpSearch();
  const std::string line = thinkingLine;
  for (auto _ : state) engine::HandleEngineLine(line, 0);
  core::SetGuiOutput(platform::NoHandle);
  platform::CloseHandle(sink);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ThinkingLineThroughHandler)->Unit(benchmark::kMicrosecond);

void BM_ThinkingTranslation(benchmark::State& state) {
  SetUpSearch();
  chess::Board position = search::CurrentPosition(search::State.engineGame);
  engine::ThinkingContext context;
  context.searchState = search::Thinking;
  // The variation must be read in full, or the benchmark measures less than it claims.
  const std::string info = engine::TranslateThinking(thinkingLine, position, context).info;
  if (info.find(" pv g1f3 b8d7 a1c1 c7c6 f1d3 d5c4 d3c4 f6d5 g5e7 d8e7 e1g1 d5c3") ==
      std::string::npos) {
    state.SkipWithError(("variation not read in full: " + info).c_str());
    return;
  }
  for (auto _ : state) {
    auto result = engine::TranslateThinking(thinkingLine, position, context);
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ThinkingTranslation)->Unit(benchmark::kMicrosecond);

}  // namespace
