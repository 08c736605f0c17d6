#include "engine_lines.h"

#include <string>

#include "app/session.h"
#include "chess/board.h"
#include "chess/move_generator.h"
#include "search/game_record.h"
#include "support.h"

namespace fuzz {

namespace {

// Both games from a known position and a few moves.
void SetGames(int positionChoice, int moveChoice, search::SearchStateRecord& s) {
  GameText game{fuzz::Positions[positionChoice % fuzz::PositionCount], {}};
  for (int i = 0; i < moveChoice % 4; ++i) {
    const chess::Move move = LegalMove(game.Position(), moveChoice / 4 + i);
    if (move.IsEmpty()) break;
    game.moves.push_back(Coordinates(move));
  }
  s.engineGame = game.Record();
  s.guiGame = s.engineGame;
}

// The way a game comes to "go ponder", through the adapter's own handlers: the engine shows a
// variation and plays its first move, with the second as the ponder move when bits say so (and
// a hint for it), and the GUI ponders on that second move or another legal reply. The search
// it waits for then is the ponder search; the engine was told nothing of it. False when the
// game ends before that.
bool PonderAfterTheEnginesMove(app::Session& session, int moveChoice, int bits) {
  search::SearchStateRecord& s = session.search.state;
  engine::EngineLink& engine = session.engine;
  const chess::Board position = search::CurrentPosition(s.engineGame);
  const chess::Move move = LegalMove(position, moveChoice);
  if (move.IsEmpty()) return false;
  chess::Board after = position;
  chess::Move played = move;
  after.PlayMove(played);
  const chess::Move reply = LegalMove(after, moveChoice / 3);
  if ((bits & 16) && !reply.IsEmpty())
    engine.HandleEngineLine("1 0 0 1 " + Coordinates(move) + " " + Coordinates(reply));
  const int before = search::MoveCount(s.engineGame);
  engine.HandleEngineLine("move " + Coordinates(move));
  // A move the adapter did not take (a late one) leaves the game where it was: no ponder move
  // follows it.
  if (reply.IsEmpty() || search::MoveCount(s.engineGame) != before + 1) return false;
  if (bits & 32) engine.HandleEngineLine("Hint: " + Coordinates(reply));
  GameText gui = GameText::Of(s.engineGame);
  gui.moves.push_back(Coordinates((bits & 2) ? LegalMove(after, moveChoice / 5) : reply));
  s.guiGame = gui.Record();
  session.search.StartSearch("go ponder wtime 60000 btime 60000");
  return true;
}

}  // namespace

void FeedEngineLines(const std::uint8_t* data, std::size_t size, bool ponder) {
  if (size < 3) return;
  const int bits = data[0];
  static constexpr Scenario searches[] = {Search, Analysis, DepthLimitedSearch, Search};
  const Scenario scenario = ponder ? Ponder : searches[bits & 3];
  app::Session session;
  CaptureChannels(session.io);
  search::SearchStateRecord& s = session.search.state;
  {
    session.config.settings.WhiteScore = (bits & 4) != 0;
    session.config.settings.AddHintMove = (bits & 8) != 0;
    session.capabilities.ping = (bits & 128) != 0;
    SetGames(data[1], data[2], s);
    s.searchFinished = false;
    if (bits & 64) s.statusPoll = search::StatusPoll::Armed;
    if (bits & 128) s.awaitedPong = s.lastPing = 7;
    switch (scenario) {
      case Search:
        s.searchState = search::SearchState::Thinking;
        break;
      case DepthLimitedSearch:
        s.searchState = search::SearchState::Thinking;
        s.depthLimit = 1 + (data[2] & 7);
        break;
      case Analysis:
        s.searchState = search::SearchState::Analysing;
        s.infiniteSearch = true;
        break;
      case Ponder:
        s.searchState = search::SearchState::Thinking;
        break;
    }
  }
  if (scenario == Ponder && !PonderAfterTheEnginesMove(session, data[2], bits)) return;
  GuiCapture().Take();
  EngineCapture().Take();

  const chess::Board guiPosition = search::CurrentPosition(s.guiGame);
  // Every variation reads from the GUI's position, AddHintMove or not.
  const chess::Board& pvBase = guiPosition;
  // UCI's order: an analysis waits for "stop", a ponder search for "ponderhit" or "stop".
  const bool guiEndsIt = scenario == Ponder || scenario == Analysis;
  int bestMoves = 0;
  for (const std::string& line : fuzz::Lines(data + 3, size - 3)) {
    session.engine.HandleEngineLine(line);
    for (const std::string& out : fuzz::SplitLines(GuiCapture().Take())) {
      if (out.rfind("bestmove", 0) == 0) {
        ++bestMoves;
        fuzz::Check(bestMoves == 1, "one bestmove per search", out);
        fuzz::Check(!guiEndsIt, "no bestmove before the GUI ends the search", out);
        fuzz::CheckBestMove(out, guiPosition);
      } else if (out.rfind("info ", 0) == 0 && out.rfind("info string ", 0) != 0) {
        fuzz::CheckInfo(out, guiPosition, pvBase);
      }
    }
    EngineCapture().Take();
  }
  fuzz::Check(s.searchFinished == (bestMoves == 1), "a search is finished once it is answered",
              std::to_string(bestMoves) + " bestmove lines");
}

}  // namespace fuzz
