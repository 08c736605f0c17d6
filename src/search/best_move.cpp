#include "search/best_move.h"

#include "chess/board.h"
#include "chess/move_generator.h"
#include "search/search_control.h"
#include "search/time_control.h"

namespace search {

namespace {

using Kind = xboard::Command::Kind;

// Ticks from "?" until the adapter answers for an engine that has not moved.
constexpr std::int32_t MoveNowTicks = 4;

bool MoveTimeIsUp(const SearchStateRecord& state) {
  return state.searchState == SearchState::Thinking && !state.searchFinished &&
         MoveTimeRunOut(state.moveClock.Elapsed(), state.moveTime);
}

}  // namespace

std::string ChooseBestMove(const GameRecord& gui, const chess::Move& pvFirst,
                           const chess::Move& pvSecond) {
  // A position the GUI gave with a move that is not legal is no position to move in.
  if (gui.refusedAt != 0) return "0000";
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
  return board.WriteCoordinates(legal.moves[index], buffer);
}

void BestMoveReport(SearchStateRecord& state, Outputs& out) {
  state.searchClock.Stop();
  ToGui(out, "bestmove " + ChooseBestMove(state.guiGame, state.pvFirst, state.pvSecond));
  state.searchFinished = true;
  state.searchState = SearchState::Idle;
}

namespace {

// "." goes only to an engine that searches, in analysis or on the GUI's move: some engines die
// on a command they do not know while they ponder.
bool StatusPollDue(const SearchStateRecord& state) {
  return state.statusPoll == StatusPoll::Sending && (state.searchState == SearchState::Thinking ||
                                                     state.searchState == SearchState::Analysing);
}

}  // namespace

bool MoveTimerHasWork(const SearchStateRecord& state) {
  const bool moveTimeRuns = state.searchState == SearchState::Thinking && !state.searchFinished &&
                            state.moveTime > 0;
  return StatusPollDue(state) || state.moveNowCountdown != 0 || moveTimeRuns;
}

void MoveTimerStep(SearchStateRecord& state, bool ping, Outputs& out) {
  if (StatusPollDue(state)) ToEngine(out, Kind::Status);
  if (state.moveNowCountdown == 0) {
    if (MoveTimeIsUp(state)) {
      // The GUI's move time has run out and the engine has not moved: it moves now, or the
      // countdown answers for it.
      ToEngine(out, Kind::MoveNow);
      state.moveNowCountdown = MoveNowTicks;
      state.moveTime = -1;
    }
    return;
  }
  if (state.moveNowCountdown == 1) {
    BestMoveReport(state, out);
    ToEngine(out, Kind::New);
    state.engineInForce = false;
    if (ping) {
      // Whatever the engine still says about the old search comes before this pong.
      state.awaitedPong = ++state.lastPing;
      ToEngine(out, xboard::Ping(state.lastPing));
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
  state.statusPoll = StatusPoll::Off;
  // A "stop" that crossed the answer, or one sent to be safe, would take the next "go"'s place.
  if (state.searchFinished) return;
  if (state.searchState == SearchState::Thinking) {
    // After the move time's "?" the countdown already runs.
    if (state.moveNowCountdown == 0) {
      ToEngine(out, Kind::MoveNow);
      state.moveNowCountdown = MoveNowTicks;
    }
  } else if (state.searchState == SearchState::Analysing) {
    // GNU Chess leaves xboard mode on "exit" (it then announces its moves only as "My move
    // is") and force mode (its next move would start it thinking): both are entered again.
    ToEngine(out, Kind::Exit);
    ToEngine(out, Kind::Xboard);
    ToEngine(out, Kind::Force);
    state.engineInForce = true;
    BestMoveReport(state, out);
  } else {
    BestMoveReport(state, out);
  }
}

void SearchControl::ReportBestMove() {
  Outputs out;
  BestMoveReport(state, out);
  Send(out);
}

void SearchControl::MoveTimerTick() {
  Outputs out;
  MoveTimerStep(state, capabilities_.ping, out);
  Send(out);
}

bool SearchControl::TickMatters() const {
  return MoveTimerHasWork(state);
}

void SearchControl::Stop() {
  Outputs out;
  StopStep(state, out);
  Send(out);
}

}  // namespace search
