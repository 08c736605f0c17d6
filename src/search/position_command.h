// The GUI's "position" command and the match between the GUI's game and the engine's.
#pragma once

#include <string>

#include "search/game_record.h"

namespace search {

// Fills record from a "position" line (the pure part of HandlePosition).
void ReadPositionCommand(const std::string& line, GameRecord& record);

struct MatchResult {
  enum Kind { NewGame, Continue, TakeBack } kind = NewGame;
  int continueFrom = 0;  // index of the first move to send
  int takeBack = 0;      // plies to undo first
};
MatchResult MatchGames(const GameRecord& gui, const GameRecord& engine, bool allowTakeBack);

}  // namespace search
