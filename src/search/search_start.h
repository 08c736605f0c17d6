// The GUI's "go" and "ponderhit": bringing the engine to the GUI's game and starting it.
#pragma once

#include <cstdint>
#include <string>

#include "config/settings.h"
#include "search/search_output.h"
#include "search/search_state.h"

namespace search {

// The settings and engine features a search start reads.
struct SearchSettings {
  bool showThinkingMove = false;
  bool useUndo = true;
  bool analyze = true;
  bool computer = false;
  config::EditMode edit = config::EditMode::Setboard;
  config::LevelExtendMode levelExtend = config::LevelExtendMode::Progressive;
  bool engineRuns = false;
  bool san = false, usermove = false, colors = true, time = true;
  // How the engine takes Chess960's castling, and why it cannot play a Chess960 game at all
  // (it takes no setboard, or its variants leave out fischerandom); empty when it can.
  xboard::CastlingForm castlingForm = xboard::CastlingForm::CastlingNotation;
  std::string chess960Refusal;
};

// The whole search start for a "go" line on a state record: updates the record and lists what
// to send, in order (a Failsafe restart included).
void PlanStartSearch(const std::string& line, const SearchSettings& settings,
                     SearchStateRecord& state, Outputs& out);
// The go line a "ponderhit" runs; takes the saved movestogo and the ponder clock's time.
std::string TakePonderHitLine(SearchStateRecord& state);
// A "ponderhit" ends the GUI's outstanding ponder search; with none outstanding it is ignored.
bool PonderHitApplies(const SearchStateRecord& state);

}  // namespace search
