// Best-move reports the adapter makes itself, the millisecond move timer, and "stop".
#pragma once

#include <cstdint>
#include <string>

#include "chess/move.h"
#include "search/game_record.h"
#include "search/search_output.h"
#include "search/search_state.h"

namespace search {

// The move to report for gui's position: pvFirst if legal there, else pvSecond if legal, else
// the first legal move; "0000" (no move) in a mate or stalemate and in a position the GUI gave with
// a move that is not legal. With searchmoves (limits not null, its list not empty) only a listed
// move: pvFirst when listed, else the listed move the engine's variations scored best, else the
// first listed.
std::string ChooseBestMove(const GameRecord& gui, const chess::Move& pvFirst,
                           const chess::Move& pvSecond, const SearchLimitState* limits = nullptr);
// The report on a state record: stops its search clock, marks the search finished and idle, and
// adds the "bestmove" line to out.
void BestMoveReport(SearchStateRecord& state, Outputs& out);

// The GUI has not let the search end: "go ponder" before "ponderhit" or "stop", "go infinite"
// before "stop". No "bestmove" may go out for it yet.
bool AnswerWaitsForTheGui(const SearchStateRecord& state);

// What the move timer and "stop" need of the engine.
struct TimerSettings {
  bool ping = false;             // it takes "ping" (and has not refused it)
  bool moveNowRefused = false;   // it does not take "?"
  bool statusRefused = false;    // it does not take "."
  bool includeRefused = false;   // it does not take "include"
};

// The adapter answers a search the engine has not answered: the report, said in the log and in
// one "info string" and counted, and, when the engine still thinks on it, its late answer owed
// (after "ping N" with ping) and its game no longer taken for ours.
void AdapterAnswer(SearchStateRecord& state, const TimerSettings& settings, std::int64_t nowMs,
                   const std::string& reason, Outputs& out);

// The search must end now (a line reached its node, mate or depth limit): "?" at once and the
// answer StopAnswerMs later, or the answer at once for an engine that does not take "?".
void EndNowStep(SearchStateRecord& state, const TimerSettings& settings, std::int64_t nowMs,
                const std::string& reason, Outputs& out);

struct TimerResult {
  // The engine has not moved in MoveNowPatienceMs after "?" while it thought: it does not take
  // "?".
  bool moveNowUnanswered = false;
};
// The move timer at nowMs: "." each second of a status poll, "?" and the adapter's answer when
// their deadlines come, the time cap of a node limit, and the watch on "?".
TimerResult TimerStep(SearchStateRecord& state, const TimerSettings& settings, std::int64_t nowMs,
                      Outputs& out);
// When the timer has something to do next (-1: nothing).
std::int64_t NextTimerDeadline(const SearchStateRecord& state);

struct StopResult {
  // The search's commands have not all reached the engine (a Delay paces them): the ones still
  // waiting are to be dropped, and the engine has not begun the search.
  bool dropQueued = false;
};
// "stop" on a state record, answered only while the GUI waits for a best move: the answer held
// for it, "?" to a thinking engine (answered by the adapter StopAnswerMs later), "exit" and a
// report for an analysis, else a report. startWritten: the search's commands have all been
// written to the engine.
StopResult StopStep(SearchStateRecord& state, const TimerSettings& settings, std::int64_t nowMs,
                    bool startWritten, Outputs& out);

// Whether the engine must be started again before the next search: it has not answered a
// search the adapter answered for it, and will not soon (it ignores "?", or "?" has had its
// time).
bool EngineMustRestart(const SearchStateRecord& state, bool moveNowRefused, std::int64_t nowMs);

}  // namespace search
