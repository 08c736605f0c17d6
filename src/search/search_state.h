// The state of the search control: what the GUI waits for, what the engine does, both games.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chess/move.h"
#include "platform/stop_watch.h"
#include "search/countdown_clock.h"
#include "search/game_record.h"
#include "search/position_cache.h"

namespace search {

struct Level {
  std::int32_t mps = 0;   // moves per period, 0 the whole game
  std::int32_t base = 5;  // minutes
  std::int32_t inc = 0;   // seconds
};

// What the engine does: nothing for the GUI, thinks on its move, ponders, analyses.
enum class SearchState : std::int32_t { Idle, Thinking, Pondering, Analysing };
// The "." status poll of a search with ShowThinkingMove: armed at the start, sent by the move
// timer once the engine has shown its first thinking line.
enum class StatusPoll : std::int32_t { Off, Armed, Sending };

struct SearchStateRecord {
  SearchState searchState = SearchState::Idle;
  bool searchFinished = true;
  // The search the GUI waits for is a "go ponder": the engine was told nothing of it, and only
  // "ponderhit" or "stop" ends it.
  bool ponderSearch = false;
  StatusPoll statusPoll = StatusPoll::Off;
  std::int32_t moveNowCountdown = 0;  // ticks left until the timer answers itself; 0 off
  std::int64_t depthLimit = -1;
  // The engine holds an "sd" limit that the next search without a depth lifts with "sd 99".
  bool depthLiftPending = false;
  chess::Move pvFirst, pvSecond, hintMove, ponderMove;
  // The engine ended its game (a result, a resignation, a draw claim): the next search starts it
  // afresh.
  bool gameEndedByEngine = false;
  // engineGame may no longer be the engine's (an option or pre-setup command, a rejected move):
  // it still reads the running search's output, and the next search starts a new game.
  bool engineGameUnknown = false;
  // The moves the last search start sent, as sent (without "usermove"), and whether a move was
  // the last thing it sent: what an "Illegal move" line may name.
  std::vector<std::string> movesSent;
  bool moveSentLast = false;
  // Without ping, the move of a search the adapter answered itself may still come: it is told
  // by being legal in that search's position, abandonedGame.
  bool lateMoveOwed = false;
  GameRecord abandonedGame;
  std::int64_t moverTime = -1;
  std::int64_t otherTime = -1;
  std::int64_t savedMovesToGo = -1;
  bool enginePlaysBlack = true;
  // The engine is in force mode: entered by "force", kept through "analyze", left by "new" and
  // "go". "exit" is always followed by "xboard" and "force": engines differ in the modes "exit"
  // leaves.
  bool engineInForce = false;
  // Answers from the engine before the pong of this ping are late (0: none outstanding).
  std::int64_t awaitedPong = 0;
  std::int64_t lastPing = 0;
  // The GUI's move time of the running search (ms; -1 none), timed by moveClock: the move timer
  // sends "?" once it has run out.
  std::int64_t moveTime = -1;
  platform::StopWatch moveClock;
  CountdownClock searchClock;
  CountdownClock ponderClock;
  Level levelInForce;
  // Until the GUI's first "position", its game is the standard start position.
  GameRecord guiGame = StandardGame();
  GameRecord engineGame;
  // The positions after each game's moves, kept as the games grow.
  PositionCache guiPosition;
  PositionCache enginePosition;
};

}  // namespace search
