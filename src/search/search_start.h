// The GUI's "go" and "ponderhit": bringing the engine to the GUI's game and starting it.
#pragma once

#include <cstdint>
#include <string>

#include "search/search_output.h"
#include "search/search_state.h"

namespace search {

void StartSearch(const std::string& line);
void PonderHit();
// Marks the engine's game as unknown (an engine command may have reset it): a running search
// still reads its output on engineGame, and the next search starts a new game.
void ForgetEngineGame();
// Points config::engineHooks.engineGameReset at ForgetEngineGame and config::searchHooks at the
// status poll. Also done during static initialisation; calling it again is harmless.
void InstallSearchHooks();

// The settings and engine features a search start reads.
struct SearchSettings {
  bool showThinkingMove = false;
  bool useUndo = true;
  bool analyze = true;
  bool computer = false;
  std::int32_t edit = 0;         // config::EditMode
  std::int32_t levelExtend = 0;  // config::LevelExtendMode
  bool engineRuns = false;
  bool san = false, usermove = false, colors = true, time = true;
};
// Reads them from config::Settings, CurrentEngineFeatures() and config::EngineRuns().
SearchSettings CurrentSearchSettings();

// The whole search start for a "go" line on a state record: updates the record and lists what
// to send, in order (a Failsafe restart included).
void PlanStartSearch(const std::string& line, const SearchSettings& settings,
                     SearchStateRecord& state, Outputs& out);
// The go line a "ponderhit" runs; takes the saved movestogo and the ponder clock's time.
std::string TakePonderHitLine(SearchStateRecord& state);
// A "ponderhit" ends the GUI's outstanding ponder search; with none outstanding it is ignored.
bool PonderHitApplies(const SearchStateRecord& state);

}  // namespace search
