// Which "level" command keeps the engine's clock close to the GUI's.
#pragma once

#include <cstdint>
#include <string>

#include "search/search_state.h"

namespace search {

struct LevelInputs {
  std::int64_t moverTime = -1;  // ms, -1 when the go command gave none
  std::int64_t winc = -1, binc = -1, movestogo = -1;
  int guiMoves = 0;     // G, after the games were matched
  int engineMoves = 0;  // E, after the games were matched
  bool whiteToMove = true;
  bool newGame = false;
  std::int32_t levelExtend = 0;  // config::LevelExtendMode
  Level levelInForce;
  std::int64_t searchClockLeft = 0;  // ms the search clock has left
};

struct LevelDecision {
  std::string command;  // the "level" line to send, empty for none
  bool record = false;  // levelInForce becomes recorded
  Level recorded;
  bool restart = false;  // Failsafe: forget the engine's game and start the search again
};

// The decision alone: the drift test, base, increment, moves per period and the variants.
LevelDecision ChooseLevel(const LevelInputs& in);

}  // namespace search
