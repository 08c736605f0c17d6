#include "search/best_move.h"

#include "chess/board.h"
#include "chess/move_generator.h"
#include "core/adapter_state.h"
#include "search/engine_link.h"
#include "search/time_control.h"

namespace search {

namespace {

// Ticks from "?" until the adapter answers for an engine that has not moved.
constexpr std::int32_t MoveNowTicks = 4;

bool MoveTimeIsUp(const SearchStateRecord& state) {
  return state.searchState == Thinking && !state.searchFinished &&
         MoveTimeRunOut(state.moveClock.Elapsed(), state.moveTime);
}

}  // namespace

std::string ChooseBestMove(const GameRecord& gui, const chess::Move& pvFirst,
                           const chess::Move& pvSecond) {
  chess::Board board = CurrentPosition(gui);
  chess::MoveList legal;
  chess::MoveGenerator generator;
  generator.GenerateLegal(board, legal);
  // The UCI null move: a strict client would forfeit on an illegal move here.
  if (legal.count == 0) return "0000";
  int index = 0;
  if (!pvFirst.IsEmpty() && legal.Find(pvFirst) < legal.count)
    index = legal.Find(pvFirst);
  else if (!pvSecond.IsEmpty() && legal.Find(pvSecond) < legal.count)
    index = legal.Find(pvSecond);
  char buffer[chess::CoordinateBufferSize];
  return chess::MoveToCoordinates(legal.moves[index], buffer);
}

bool HasLegalMove(const GameRecord& game) {
  chess::Board board = CurrentPosition(game);
  chess::MoveList legal;
  chess::MoveGenerator generator;
  generator.GenerateLegal(board, legal);
  return legal.count > 0;
}

void BestMoveReport(SearchStateRecord& state, Outputs& out) {
  state.searchClock.Stop();
  ToGui(out, "bestmove " + ChooseBestMove(state.guiGame, state.pvFirst, state.pvSecond));
  state.searchFinished = true;
  state.searchState = Idle;
}

namespace {

// "." goes only to an engine that searches, in analysis or on the GUI's move: some engines die
// on a command they do not know while they ponder.
bool StatusPollDue(const SearchStateRecord& state) {
  return state.statusPoll == 2 && (state.searchState == Thinking || state.searchState == Analysing);
}

}  // namespace

void MoveTimerStep(SearchStateRecord& state, bool ping, Outputs& out) {
  if (StatusPollDue(state)) ToEngine(out, ".");
  if (state.moveNowCountdown == 0) {
    if (MoveTimeIsUp(state)) {
      // The GUI's move time has run out and the engine has not moved: it moves now, or the
      // countdown answers for it.
      ToEngine(out, "?");
      state.moveNowCountdown = MoveNowTicks;
      state.moveTime = -1;
    }
    return;
  }
  if (state.moveNowCountdown == 1) {
    BestMoveReport(state, out);
    ToEngine(out, "new");
    state.engineInForce = false;
    if (ping) {
      // Whatever the engine still says about the old search comes before this pong.
      state.awaitedPong = ++state.lastPing;
      ToEngine(out, "ping " + std::to_string(state.lastPing));
    } else {
      state.abandonedGame = state.engineGame;
      state.lateMoveOwed = true;
    }
    // The engine has left the game; the next search must start a new one.
    ClearGame(state.engineGame);
  }
  --state.moveNowCountdown;
}

void StopStep(SearchStateRecord& state, Outputs& out) {
  state.statusPoll = 0;
  // A "stop" that crossed the answer, or one sent to be safe, would take the next "go"'s place.
  if (state.searchFinished) return;
  if (state.searchState == Thinking) {
    // After the move time's "?" the countdown already runs.
    if (state.moveNowCountdown == 0) {
      ToEngine(out, "?");
      state.moveNowCountdown = MoveNowTicks;
    }
  } else if (state.searchState == Analysing) {
    // GNU Chess leaves xboard mode on "exit" (it then announces its moves only as "My move
    // is") and force mode (its next move would start it thinking): both are entered again.
    ToEngine(out, "exit");
    ToEngine(out, "xboard");
    ToEngine(out, "force");
    state.engineInForce = true;
    BestMoveReport(state, out);
  } else {
    BestMoveReport(state, out);
  }
}

void ReportBestMove() {
  core::StateGuard guard(core::StateLock());
  Outputs out;
  BestMoveReport(State, out);
  SendOutputs(out);
}

void MoveTimerTick() {
  core::StateGuard guard(core::StateLock());
  Outputs out;
  MoveTimerStep(State, CurrentEngineFeatures().ping, out);
  SendOutputs(out);
}

void StopSearch() {
  core::StateGuard guard(core::StateLock());
  Outputs out;
  StopStep(State, out);
  SendOutputs(out);
}

}  // namespace search
