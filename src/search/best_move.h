// Best-move reports the adapter makes itself, and the once-a-second move timer.
#pragma once

namespace search {

// Sends a legal "bestmove" for the GUI's position from what the engine has said so far.
void ReportBestMove();
void MoveTimerTick();
// What "stop" does: "?" to a thinking engine, "exit" and a report for an analysis, else a report.
void StopSearch();

}  // namespace search
