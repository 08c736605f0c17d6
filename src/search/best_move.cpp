#include "search/best_move.h"

#include <algorithm>

#include "chess/board.h"
#include "chess/move_generator.h"
#include "platform/clock.h"
#include "search/search_control.h"
#include "search/search_limits.h"

namespace search {

namespace {

using Kind = xboard::Command::Kind;

constexpr std::int64_t StatusPollMs = 1000;

std::int64_t Earlier(std::int64_t a, std::int64_t b) {
  if (a < 0) return b;
  if (b < 0) return a;
  return std::min(a, b);
}

bool Due(std::int64_t at, std::int64_t nowMs) {
  return at >= 0 && nowMs >= at;
}

// The listed move the engine's variations scored best, else the first listed; the index into
// legal of either.
int ListedChoice(const chess::MoveList& legal, const SearchLimitState& limits,
                 const chess::Move& pvFirst) {
  int best = -1;
  std::int64_t bestScore = 0;
  int first = -1;
  for (std::size_t i = 0; i < limits.searchMoves.size(); ++i) {
    const int index = legal.Find(limits.searchMoves[i]);
    if (index >= legal.count) continue;
    if (!pvFirst.IsEmpty() && chess::SameMove(pvFirst, limits.searchMoves[i])) return index;
    if (first < 0) first = index;
    if (i < limits.searchMoveScored.size() && limits.searchMoveScored[i] &&
        (best < 0 || limits.searchMoveScores[i] > bestScore)) {
      best = index;
      bestScore = limits.searchMoveScores[i];
    }
  }
  return best >= 0 ? best : first;
}

}  // namespace

std::string ChooseBestMove(const GameRecord& gui, const chess::Move& pvFirst,
                           const chess::Move& pvSecond, const SearchLimitState* limits) {
  // A position the GUI gave with a move that is not legal is no position to move in.
  if (gui.refusedAt != 0) return "0000";
  chess::Board board = CurrentPosition(gui);
  chess::MoveList legal;
  chess::MoveGenerator generator;
  generator.GenerateLegal(board, legal);
  // The UCI null move: a strict client would forfeit on an illegal move here.
  if (legal.count == 0) return "0000";
  int index = -1;
  if (limits != nullptr && !limits->searchMoves.empty()) index = ListedChoice(legal, *limits, pvFirst);
  if (index < 0) {
    index = 0;
    if (!pvFirst.IsEmpty() && legal.Find(pvFirst) < legal.count)
      index = legal.Find(pvFirst);
    else if (!pvSecond.IsEmpty() && legal.Find(pvSecond) < legal.count)
      index = legal.Find(pvSecond);
  }
  char buffer[chess::CoordinateBufferSize];
  return board.WriteCoordinates(legal.moves[index], buffer);
}

namespace {

// What ends a search whatever way it ends: its deadlines, and the root moves of an engine that
// was told them.
void EndSearch(SearchStateRecord& state, const TimerSettings& settings, Outputs& out) {
  SearchLimitState& limits = state.limits;
  limits.moveNowAt = limits.answerAt = limits.nodeCapAt = -1;
  state.pendingGo.clear();
  if (limits.searchMovesTold && !settings.includeRefused) ToEngine(out, xboard::IncludeAll());
  limits.searchMovesTold = false;
}

}  // namespace

void BestMoveReport(SearchStateRecord& state, Outputs& out) {
  state.searchClock.Stop();
  ToGui(out, "bestmove " +
                 ChooseBestMove(state.guiGame, state.pvFirst, state.pvSecond, &state.limits));
  state.searchFinished = true;
  state.searchState = SearchState::Idle;
  state.statusPoll = StatusPoll::Off;
  state.heldAnswer.clear();
}

bool AnswerWaitsForTheGui(const SearchStateRecord& state) {
  return !state.searchFinished &&
         (state.ponderSearch || (state.infiniteSearch && !state.limits.stopped));
}

void AdapterAnswer(SearchStateRecord& state, const TimerSettings& settings, std::int64_t nowMs,
                   const std::string& reason, Outputs& out) {
  if (state.searchFinished) return;
  if (AnswerWaitsForTheGui(state)) {
    // UCI allows no answer yet: "stop" (or "ponderhit") gives one, from what is known then.
    ToLog(out, "no answer before the GUI ends the search (" + reason + ")");
    if (state.searchState == SearchState::Thinking) state.searchState = SearchState::Idle;
    return;
  }
  const bool engineThinks = state.searchState == SearchState::Thinking;
  ++state.adapterAnswers;
  ToGui(out, "info string Kolvex answers for the engine: " + reason + " (" +
                 std::to_string(state.adapterAnswers) + " this session)");
  EndSearch(state, settings, out);
  BestMoveReport(state, out);
  ToLog(out, "answered for the engine (" + reason + "): " + out.back().text + ", " +
                 std::to_string(state.adapterAnswers) + " this session");
  if (!engineThinks) return;
  // The engine's answer to this search may still come: it must not answer the next one. Its
  // game goes on by that move, so the next search starts a new one.
  if (!state.answerOwed) {
    state.answerOwedSince = state.limits.moveNowSentAt >= 0 ? state.limits.moveNowSentAt : nowMs;
    state.answerOwedUntil = state.limits.ownLimitEndAt;
  } else {
    // A second search waits behind the first one owed: their ends add up, past any wait.
    state.answerOwedUntil = -1;
  }
  state.answerOwed = true;
  state.engineGameUnknown = true;
  if (settings.ping) {
    state.awaitedPong = ++state.lastPing;
    ToEngine(out, xboard::Ping(state.lastPing));
  } else {
    state.lateMoveOwed = true;
    state.abandonedGame = state.engineGame;
  }
}

namespace {

void SendMoveNow(SearchStateRecord& state, std::int64_t nowMs, Outputs& out) {
  ToEngine(out, Kind::MoveNow);
  state.limits.moveNowSentAt = nowMs;
  state.limits.moveNowAt = -1;
  // A watch under way is kept: the "?" it watches has had the longer time.
  if (state.moveNowWatchAt < 0) state.moveNowWatchAt = nowMs + MoveNowPatienceMs;
}

}  // namespace

void EndNowStep(SearchStateRecord& state, const TimerSettings& settings, std::int64_t nowMs,
                const std::string& reason, Outputs& out) {
  if (state.searchFinished || state.searchState != SearchState::Thinking) return;
  SearchLimitState& limits = state.limits;
  const Deadlines now = EndNowDeadline(nowMs, {limits.moveNowSentAt >= 0 ? -1 : limits.moveNowAt,
                                               limits.answerAt},
                                       settings.moveNowRefused);
  // The first reason to end the search is the one told.
  if (limits.answerAt < 0 || now.answerAt < limits.answerAt) limits.answerReason = reason;
  limits.answerAt = now.answerAt;
  if (Due(limits.answerAt, nowMs)) {
    AdapterAnswer(state, settings, nowMs, limits.answerReason, out);
    return;
  }
  if (limits.moveNowSentAt < 0 && Due(now.moveNowAt, nowMs)) SendMoveNow(state, nowMs, out);
}

TimerResult TimerStep(SearchStateRecord& state, const TimerSettings& settings, std::int64_t nowMs,
                      Outputs& out) {
  TimerResult result;
  SearchLimitState& limits = state.limits;
  // "." goes only to an engine that searches, in analysis or on the GUI's move: some engines
  // die on a command they do not know while they ponder.
  const bool searching = state.searchState == SearchState::Thinking ||
                         state.searchState == SearchState::Analysing;
  if (state.statusPoll == StatusPoll::Sending && searching && Due(limits.statusPollAt, nowMs)) {
    if (!settings.statusRefused) ToEngine(out, Kind::Status);
    limits.statusPollAt = nowMs + StatusPollMs;
  }
  if (Due(state.moveNowWatchAt, nowMs)) {
    state.moveNowWatchAt = -1;
    result.moveNowUnanswered = true;
  }
  if (state.searchFinished) return result;
  if (Due(limits.nodeCapAt, nowMs)) {
    limits.nodeCapAt = -1;
    if (!limits.nodeCountSeen) {
      ToGui(out, "info string the engine shows no node counts: the node limit is kept as a time "
                 "limit, approximately");
      EndNowStep(state, settings, nowMs, "the node limit, kept as a time limit", out);
      if (state.searchFinished) return result;
    }
  }
  if (state.searchState == SearchState::Thinking && Due(limits.moveNowAt, nowMs))
    SendMoveNow(state, nowMs, out);
  if (Due(limits.answerAt, nowMs)) {
    limits.answerAt = -1;
    const bool waiting = state.searchState == SearchState::Thinking || !state.pendingGo.empty();
    if (waiting) AdapterAnswer(state, settings, nowMs, limits.answerReason, out);
  }
  return result;
}

std::int64_t NextTimerDeadline(const SearchStateRecord& state) {
  const SearchLimitState& limits = state.limits;
  std::int64_t next = state.moveNowWatchAt;
  const bool searching = state.searchState == SearchState::Thinking ||
                         state.searchState == SearchState::Analysing;
  if (state.statusPoll == StatusPoll::Sending && searching) next = Earlier(next, limits.statusPollAt);
  if (state.searchFinished) return next;
  next = Earlier(next, limits.nodeCapAt);
  if (state.searchState == SearchState::Thinking) next = Earlier(next, limits.moveNowAt);
  return Earlier(next, limits.answerAt);
}

StopResult StopStep(SearchStateRecord& state, const TimerSettings& settings, std::int64_t nowMs,
                    bool startWritten, Outputs& out) {
  StopResult result;
  state.statusPoll = StatusPoll::Off;
  // A "stop" that crossed the answer, or one sent to be safe, would take the next "go"'s place.
  if (state.searchFinished) return result;
  state.limits.stopped = true;
  if (!state.heldAnswer.empty()) {
    // The engine answered a search only "stop" may end: its answer now.
    const std::string answer = state.heldAnswer;
    EndSearch(state, settings, out);
    ToGui(out, answer);
    state.heldAnswer.clear();
    state.searchClock.Stop();
    state.searchFinished = true;
    state.searchState = SearchState::Idle;
    return result;
  }
  const bool engineSearches = state.searchState == SearchState::Thinking ||
                              state.searchState == SearchState::Analysing;
  if (engineSearches && !startWritten) {
    // The engine has not even begun: what still waits is dropped, and its game is unknown.
    result.dropQueued = true;
    state.engineGameUnknown = true;
    if (state.searchState == SearchState::Thinking) {
      state.searchState = SearchState::Idle;
      AdapterAnswer(state, settings, nowMs, "stopped before the search reached it", out);
      return result;
    }
    EndSearch(state, settings, out);
    BestMoveReport(state, out);
    return result;
  }
  if (state.searchState == SearchState::Thinking) {
    EndNowStep(state, settings, nowMs, "stop", out);
  } else if (state.searchState == SearchState::Analysing) {
    // GNU Chess leaves xboard mode on "exit" (it then announces its moves only as "My move
    // is") and force mode (its next move would start it thinking): both are entered again.
    ToEngine(out, Kind::Exit);
    ToEngine(out, Kind::Xboard);
    ToEngine(out, Kind::Force);
    state.engineInForce = true;
    state.engineMayPonder = false;
    EndSearch(state, settings, out);
    BestMoveReport(state, out);
  } else if (!state.pendingGo.empty()) {
    AdapterAnswer(state, settings, nowMs, "the engine was being started again", out);
  } else {
    EndSearch(state, settings, out);
    BestMoveReport(state, out);
  }
  return result;
}

bool EngineMustRestart(const SearchStateRecord& state, bool moveNowRefused, std::int64_t nowMs) {
  if (!state.answerOwed) return false;
  // Its own limit ends the search soon: the next one's commands wait in its input meanwhile.
  if (state.answerOwedUntil >= 0 && state.answerOwedUntil - nowMs <= OwnLimitWaitMs) return false;
  return moveNowRefused || nowMs - state.answerOwedSince >= MoveNowPatienceMs;
}

void SearchControl::ReportBestMove() {
  if (AnswerWaitsForTheGui(state)) return;
  Outputs out;
  EndSearch(state, CurrentTimerSettings(), out);
  BestMoveReport(state, out);
  Send(out);
}

void SearchControl::ReportEngineAnswer(const std::string& reply) {
  if (AnswerWaitsForTheGui(state)) {
    state.heldAnswer = reply;
    return;
  }
  Outputs out;
  EndSearch(state, CurrentTimerSettings(), out);
  state.searchClock.Stop();
  ToGui(out, reply);
  state.searchFinished = true;
  state.searchState = SearchState::Idle;
  state.statusPoll = StatusPoll::Off;
  state.heldAnswer.clear();
  Send(out);
}

void SearchControl::AnswerForEngine(const std::string& reason) {
  Outputs out;
  AdapterAnswer(state, CurrentTimerSettings(), platform::NowMs(), reason, out);
  Send(out);
}

TimerResult SearchControl::OnTime(std::int64_t nowMs) {
  Outputs out;
  const bool written = config_.io.engine.HandedOver() >= state.startSentCount;
  const std::int64_t answers = state.adapterAnswers;
  const TimerResult result = TimerStep(state, CurrentTimerSettings(), nowMs, out);
  if (state.adapterAnswers != answers && !written) {
    // Answered before its commands all reached the engine (a Delay paces them): the rest is
    // dropped, so the engine never begins it and owes no answer to it.
    const std::size_t dropped = config_.io.engine.DropQueued();
    config_.io.log.Line("answered before the search reached the engine: " +
                            std::to_string(dropped) + " lines not sent",
                        core::TagEngineNote);
    state.lateMoveOwed = false;
    state.answerOwed = false;
  }
  Send(out);
  return result;
}

void SearchControl::EndNow(const std::string& reason) {
  Outputs out;
  EndNowStep(state, CurrentTimerSettings(), platform::NowMs(), reason, out);
  Send(out);
}

void SearchControl::Stop() {
  Outputs out;
  // Past its Delay a line is the engine's: a writer still busy with it will deliver it.
  const bool written = config_.io.engine.HandedOver() >= state.startSentCount;
  const StopResult result = StopStep(state, CurrentTimerSettings(), platform::NowMs(), written, out);
  if (result.dropQueued) {
    const std::size_t dropped = config_.io.engine.DropQueued();
    config_.io.log.Line("stop before the search reached the engine: " + std::to_string(dropped) +
                            " lines not sent",
                        core::TagEngineNote);
  }
  Send(out);
}

}  // namespace search
