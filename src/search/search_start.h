// The GUI's "go" and "ponderhit": bringing the engine to the GUI's game and starting it.
#pragma once

#include <cstdint>
#include <string>

#include "config/settings.h"
#include "search/search_limits.h"
#include "search/search_output.h"
#include "search/search_state.h"

namespace search {

// The settings and engine features a search start reads.
struct SearchSettings {
  bool showThinkingMove = false;
  bool useUndo = true;
  bool analyze = true;  // the Analyze setting, and the engine analyses
  bool computer = false;
  config::EditMode edit = config::EditMode::Setboard;
  config::LevelExtendMode levelExtend = config::LevelExtendMode::Progressive;
  bool engineRuns = false;
  bool san = false, usermove = false, colors = true, time = true;
  // How the engine takes Chess960's castling, and why it cannot play a Chess960 game at all
  // (it takes no setboard, or its variants leave out fischerandom); empty when it can.
  xboard::CastlingForm castlingForm = xboard::CastlingForm::CastlingNotation;
  std::string chess960Refusal;
  bool ping = false;
  // The Ponder setting: after its move the engine ponders on its own.
  bool ponder = false;
  bool mateScore = false;  // the MateScore setting reads the engine's mates
  bool exclude = false;    // the engine takes "exclude"/"include"
  bool nps = false;        // the engine takes "nps"
  // What the engine has shown of "?", and what it has refused.
  MoveNowTaken moveNow = MoveNowTaken::Unknown;
  std::int64_t moveNowLatency = -1;  // the longest it has taken to move on "?" (-1: unseen)
  bool moveTimeRefused = false, depthRefused = false;
  bool postRefused = false, computerRefused = false;
  std::int64_t nowMs = 0;  // when the search starts
};

// The whole search start for a "go" line read at goAtMs on a state record: updates the record
// and lists what to send, in order (a Failsafe restart included).
void PlanStartSearch(const std::string& line, const SearchSettings& settings,
                     SearchStateRecord& state, Outputs& out, std::int64_t goAtMs = 0);
// The GUI's game is not one to search with this engine: its position came with a move that is
// not legal, or it is a Chess960 game the engine cannot play. Every search of it is answered
// "bestmove 0000" at once, whatever its limits.
bool SearchRefused(const SearchStateRecord& state, const SearchSettings& settings);
// The engine refused "analyze" during an analysis: the analysis goes on as a search that only
// "stop" ends (the engine is in force mode on the position).
void PlanAnalysisAsSearch(const SearchSettings& settings, SearchStateRecord& state, Outputs& out);
// The go line a "ponderhit" runs; takes the saved movestogo and the ponder clock's time.
std::string TakePonderHitLine(SearchStateRecord& state);
// A "ponderhit" ends the GUI's outstanding ponder search; with none outstanding it is ignored.
bool PonderHitApplies(const SearchStateRecord& state);

}  // namespace search
