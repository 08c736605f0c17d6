// Which "level" command keeps the engine's clock close to the GUI's.
#pragma once

#include <cstdint>
#include <string>

#include "config/settings.h"
#include "search/search_state.h"
#include "xboard/commands.h"

namespace search {

struct LevelInputs {
  std::int64_t moverTime = -1;  // ms, -1 when the go command gave none
  std::int64_t winc = -1, binc = -1, movestogo = -1;
  int guiMoves = 0;     // G, after the games were matched
  int engineMoves = 0;  // E, after the games were matched
  bool whiteToMove = true;
  bool newGame = false;
  config::LevelExtendMode levelExtend = config::LevelExtendMode::Progressive;
  Level levelInForce;
  std::int64_t searchClockLeft = 0;  // ms the search clock has left
};

struct LevelDecision {
  bool send = false;  // command is to be sent
  xboard::Command command;
  bool record = false;  // levelInForce becomes recorded
  Level recorded;
  bool restart = false;  // Failsafe: forget the engine's game and start the search again
};

// The decision alone: the drift test, base, increment, moves per period and the variants.
LevelDecision ChooseLevel(const LevelInputs& in);

}  // namespace search
