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

// What the last "position" line gave, so that the next one, which in a game is the same line
// with the moves played since, costs only those moves rather than the whole game again.
struct PositionMemo {
  std::string line;  // empty: nothing to continue
  bool chess960 = false;  // the rules line was read in
  GameRecord record;
  chess::Board position;  // after record's moves
};
// Remembers line and what ReadPositionCommand read from it (record, and position after its
// moves), when a longer line can continue it: it ends in its "moves" and every word after that
// was played as a move. Otherwise forgets.
void RememberPositionCommand(const std::string& line, const GameRecord& record,
                             const chess::Board& position, PositionMemo& memo,
                             bool chess960 = false);
// When line is memo's line followed by more words, each a legal move there, fills record as
// ReadPositionCommand would by playing only those, and remembers line; otherwise false, with
// record and memo as they were. Only a line read in the same rules (chess960) is continued.
bool ContinuePositionCommand(const std::string& line, PositionMemo& memo, GameRecord& record,
                             bool chess960 = false);

struct MatchResult {
  enum Kind { NewGame, Continue, TakeBack } kind = NewGame;
  int continueFrom = 0;  // index of the first move to send
  int takeBack = 0;      // plies to undo first
};
MatchResult MatchGames(const GameRecord& gui, const GameRecord& engine, bool allowTakeBack);

}  // namespace search
