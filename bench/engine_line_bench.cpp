// The cost of one engine line on the hot path: a thinking line with a 12-move variation read
// through HandleEngineLine into an "info" line for the GUI (written to the null device, log off).
#include <benchmark/benchmark.h>

#include <string>

#include "app/session.h"
#include "chess/board.h"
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
// The same line as engines that print coordinates give it, and a status line.
constexpr const char* coordinateLine =
    "12 35 154 1234567 g1f3 b8d7 a1c1 c7c6 f1d3 d5c4 d3c4 f6d5 g5e7 d8e7 e1g1 d5c3";
constexpr const char* statusLine = "stat01: 95 890 7 12 30 Nf3";

void SetUpSearch(search::SearchStateRecord& s) {
  search::ClearGame(s.engineGame);
  s.engineGame.start.ReadFen(chess::StartFen);
  chess::Board board = s.engineGame.start;
  for (const char* text : gameMoves) {
    chess::Move move = board.ReadMove(text);
    board.PlayMove(move);
    s.engineGame.moves.push_back(move);
  }
  s.searchState = search::SearchState::Thinking;
  s.searchFinished = false;
}

// An engine line through HandleEngineLine, the info line written to the null device.
void LineThroughHandler(benchmark::State& state, const char* text) {
  platform::Handle sink = platform::OpenFile("/dev/null", true, false);
  app::Session session;
  session.io.gui.SetOutput(sink);
  SetUpSearch(session.search.state);
  const std::string line = text;
  for (auto _ : state) session.engine.HandleEngineLine(line);
  session.io.gui.SetOutput(platform::NoHandle);
  platform::CloseHandle(sink);
  state.SetItemsProcessed(state.iterations());
}

void BM_CoordinateLineThroughHandler(benchmark::State& state) {
  LineThroughHandler(state, coordinateLine);
}
BENCHMARK(BM_CoordinateLineThroughHandler)->Unit(benchmark::kMicrosecond);

void BM_StatusLineThroughHandler(benchmark::State& state) {
  LineThroughHandler(state, statusLine);
}
BENCHMARK(BM_StatusLineThroughHandler)->Unit(benchmark::kMicrosecond);

void BM_ThinkingLineThroughHandler(benchmark::State& state) {
  LineThroughHandler(state, thinkingLine);
}
BENCHMARK(BM_ThinkingLineThroughHandler)->Unit(benchmark::kMicrosecond);

// While the GUI ponders on Black's 5... Nbd7, the engine's line in the form Sjeng prints it: its
// prediction first. The GUI's ponder move is found anew from both game records for each line.
void BM_PonderingLineThroughHandler(benchmark::State& state) {
  platform::Handle sink = platform::OpenFile("/dev/null", true, false);
  app::Session session;
  session.io.gui.SetOutput(sink);
  search::SearchStateRecord& s = session.search.state;
  SetUpSearch(s);
  {
    s.engineGame.moves.pop_back();  // the engine has played 5. e3; Black is to move
    s.guiGame = s.engineGame;
    chess::Board board = search::CurrentPosition(s.engineGame);
    s.guiGame.moves.push_back(board.ReadMove("Nbd7"));
    s.searchState = search::SearchState::Pondering;
  }
  const std::string line = "12 -35 154 1234567 Nbd7 Nf3 c6 Rc1 h6 Bh4 dxc4 Bxc4 Nd5 Bxe7 Qxe7";
  engine::ThinkingContext context;
  context.searchState = search::SearchState::Pondering;
  context.guiPonderMove = engine::GuiPonderMove(s.guiGame, s.engineGame);
  const std::string info =
      engine::TranslateThinking(line, search::CurrentPosition(s.engineGame), context).info;
  if (info.find(" pv g1f3 c7c6 a1c1 h7h6 g5h4 d5c4 f1c4 f6d5 h4e7 d8e7") == std::string::npos) {
    state.SkipWithError(("variation not read in full: " + info).c_str());
    return;
  }
  for (auto _ : state) session.engine.HandleEngineLine(line);
  session.io.gui.SetOutput(platform::NoHandle);
  platform::CloseHandle(sink);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PonderingLineThroughHandler)->Unit(benchmark::kMicrosecond);

void BM_ThinkingTranslation(benchmark::State& state) {
  search::SearchStateRecord s;
  SetUpSearch(s);
  chess::Board position = search::CurrentPosition(s.engineGame);
  engine::ThinkingContext context;
  context.searchState = search::SearchState::Thinking;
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

// The same line scored as a mate, with a MateScore rule to turn it into one.
void BM_ThinkingTranslationWithMateScore(benchmark::State& state) {
  search::SearchStateRecord s;
  SetUpSearch(s);
  chess::Board position = search::CurrentPosition(s.engineGame);
  engine::ThinkingContext context;
  context.searchState = search::SearchState::Thinking;
  context.mateScore = config::MateScoreRule{true, 100000, false, false};
  const std::string line = std::string("12 100003") + (thinkingLine + 5);
  const std::string info = engine::TranslateThinking(line, position, context).info;
  if (info.rfind("info depth 12 score mate 3 ", 0) != 0) {
    state.SkipWithError(("score not read as a mate: " + info).c_str());
    return;
  }
  for (auto _ : state) {
    auto result = engine::TranslateThinking(line, position, context);
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ThinkingTranslationWithMateScore)->Unit(benchmark::kMicrosecond);

}  // namespace

// A Chess960 game's thinking line, castling in it as the king taking its rook and as O-O: the
// engine's position read in Chess960's rules, the variation written for the GUI as UCI_Chess960
// wants it.
void BM_Chess960LineThroughHandler(benchmark::State& state) {
  platform::Handle sink = platform::OpenFile("/dev/null", true, false);
  app::Session session;
  session.io.gui.SetOutput(sink);
  search::SearchStateRecord& s = session.search.state;
  search::ClearGame(s.engineGame);
  s.engineGame.start.ReadFen(
      "1rk1r3/pp3ppp/2nbbn2/2pqp3/2PQP3/2NBBN2/PP3PPP/1RK1R3 w EBeb - 4 9", true);
  s.searchState = search::SearchState::Thinking;
  s.searchFinished = false;
  const std::string line =
      "12 35 154 1234567 c1e1 O-O-O a2a3 a7a6 b2b4 c5b4 a3b4 h7h6 Bd2 Kb8 h2h3 g7g5";
  engine::ThinkingContext context;
  context.searchState = search::SearchState::Thinking;
  const std::string info =
      engine::TranslateThinking(line, search::CurrentPosition(s.engineGame), context).info;
  if (info.find(" pv c1e1 c8b8 a2a3 a7a6 b2b4 c5b4 a3b4 h7h6 e3d2 c8b8") == std::string::npos &&
      info.find(" pv c1e1 c8b8 a2a3 a7a6 b2b4 c5b4 a3b4 h7h6 e3d2") == std::string::npos) {
    state.SkipWithError(("variation not read in full: " + info).c_str());
    return;
  }
  for (auto _ : state) session.engine.HandleEngineLine(line);
  session.io.gui.SetOutput(platform::NoHandle);
  platform::CloseHandle(sink);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Chess960LineThroughHandler)->Unit(benchmark::kMicrosecond);
