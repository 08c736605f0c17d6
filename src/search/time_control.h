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

// The "st" seconds for the GUI's move time (ms, above 0): whole seconds rounded down, so that
// the engine's own limit never passes the GUI's, but at least 1 (engines refuse "st 0" or take
// it for no limit). A move time below a second is then kept by MoveTimeRunOut and "?".
std::int64_t MoveTimeSeconds(std::int64_t movetimeMs);
// Whether the GUI's move time (ms; 0 or less: none) has run out after elapsedMs of the search.
// The move timer asks once a second, so "?" goes out within a second after the move time.
bool MoveTimeRunOut(std::int64_t elapsedMs, std::int64_t movetimeMs);

}  // namespace search
