// Best-move reports the adapter makes itself, and the once-a-second move timer.
#pragma once

#include <string>

#include "chess/move.h"
#include "search/game_record.h"
#include "search/search_output.h"
#include "search/search_state.h"

namespace search {

// Sends a legal "bestmove" for the GUI's position from what the engine has said so far.
void ReportBestMove();
void MoveTimerTick();
// What "stop" does: "?" to a thinking engine, "exit" and a report for an analysis, else a report.
void StopSearch();

// The move to report for gui's position: pvFirst if legal there, else pvSecond if legal, else
// the first legal move; "0000" (no move) in a mate or stalemate.
std::string ChooseBestMove(const GameRecord& gui, const chess::Move& pvFirst,
                           const chess::Move& pvSecond);
// Whether the position after game's moves has a legal move (it is neither mate nor stalemate).
bool HasLegalMove(const GameRecord& game);
// The report on a state record: stops its search clock, marks the search finished and idle, and
// adds the "bestmove" line to out.
void BestMoveReport(SearchStateRecord& state, Outputs& out);
// One tick of the move timer on a state record. ping: the engine takes "ping".
void MoveTimerStep(SearchStateRecord& state, bool ping, Outputs& out);
// "stop" on a state record: answered only while the GUI waits for a best move.
void StopStep(SearchStateRecord& state, Outputs& out);

}  // namespace search
