// Best-move reports the adapter makes itself, the once-a-second move timer, and "stop".
#pragma once

#include <string>

#include "chess/move.h"
#include "search/game_record.h"
#include "search/search_output.h"
#include "search/search_state.h"

namespace search {

// The move to report for gui's position: pvFirst if legal there, else pvSecond if legal, else
// the first legal move; "0000" (no move) in a mate or stalemate and in a position the GUI gave with
// a move that is not legal.
std::string ChooseBestMove(const GameRecord& gui, const chess::Move& pvFirst,
                           const chess::Move& pvSecond);
// The report on a state record: stops its search clock, marks the search finished and idle, and
// adds the "bestmove" line to out.
void BestMoveReport(SearchStateRecord& state, Outputs& out);
// One tick of the move timer on a state record. ping: the engine takes "ping".
void MoveTimerStep(SearchStateRecord& state, bool ping, Outputs& out);
// Whether a tick of the move timer may do anything now: a status poll, a countdown, or a move
// time that runs (the timer sleeps through the other ticks).
bool MoveTimerHasWork(const SearchStateRecord& state);
// "stop" on a state record, answered only while the GUI waits for a best move: "?" to a thinking
// engine, "exit" and a report for an analysis, else a report.
void StopStep(SearchStateRecord& state, Outputs& out);

}  // namespace search
