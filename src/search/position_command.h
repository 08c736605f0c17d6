// The GUI's "position" command and the match between the GUI's game and the engine's.
#pragma once

#include <string>

#include "search/game_record.h"

namespace search {

// Fills record from a "position" line (the pure part of HandlePosition), in Chess960's rules or
// standard chess's. Reading stops at the first move that is not legal where it stands (the
// record says which); what the FEN's castling field named and the position cannot hold is
// dropped and returned.
chess::FenReading ReadPositionCommand(const std::string& line, GameRecord& record,
                                      bool chess960 = false);
// The "info string" that tells the GUI its position was refused.
std::string RefusedPositionText(const GameRecord& record);

struct MatchResult {
  enum Kind { NewGame, Continue, TakeBack } kind = NewGame;
  int continueFrom = 0;  // index of the first move to send
  int takeBack = 0;      // plies to undo first
};
MatchResult MatchGames(const GameRecord& gui, const GameRecord& engine, bool allowTakeBack);

}  // namespace search
