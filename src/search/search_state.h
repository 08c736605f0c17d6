// The state of the search control: what the GUI waits for, what the engine does, both games.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chess/move.h"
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

// What the adapter keeps of the limits of the running search itself.
struct SearchLimitState {
  // Deadlines in ms of the session's clock (-1: none): "?" to the engine, the adapter's own
  // answer, a node limit's time cap (which holds only while no line showed a node count when
  // nodeCapIfSilent), and the next "." of the status poll.
  std::int64_t moveNowAt = -1;
  std::int64_t answerAt = -1;
  std::int64_t nodeCapAt = -1;
  bool nodeCapIfSilent = false;
  std::int64_t statusPollAt = -1;
  // When the engine's own limits end its search at the latest (-1: they may not).
  std::int64_t ownLimitEndAt = -1;
  // Why the adapter answers once answerAt comes, for the log and the GUI.
  std::string answerReason;
  // When this search sent "?" (-1: not yet), and whether the GUI has said "stop" (a search that
  // only "stop" ends then takes the engine's move as its answer).
  std::int64_t moveNowSentAt = -1;
  bool stopped = false;
  std::int64_t nodes = -1;        // the search ends at a line that reaches it (-1: no trigger)
  bool nodeCountSeen = false;     // a line of this search showed a node count
  std::int64_t mateMoves = -1;    // the search ends at a mate in this many moves or fewer
  // The moves the answer must be one of (empty: any), and the best score the engine's
  // variations gave each as their first move (or none seen).
  std::vector<chess::Move> searchMoves;
  std::vector<std::int64_t> searchMoveScores;
  std::vector<bool> searchMoveScored;
  bool searchMovesTold = false;  // "exclude"/"include" went to the engine: "include all" after
};

struct SearchStateRecord {
  SearchState searchState = SearchState::Idle;
  bool searchFinished = true;
  // The search the GUI waits for is a "go ponder": the engine was told nothing of it, and only
  // "ponderhit" or "stop" ends it.
  bool ponderSearch = false;
  // The GUI waits for "stop" before any "bestmove": "go infinite", or a mate search the
  // adapter cannot read mates for.
  bool infiniteSearch = false;
  // The engine's own answer to a search the GUI has not let end yet ("go infinite" as a search),
  // given when "stop" comes.
  std::string heldAnswer;
  // The "go ponder" limits that "ponderhit" keeps (KeptPonderLimits).
  std::string keptPonderLimits;
  StatusPoll statusPoll = StatusPoll::Off;
  std::int64_t depthLimit = -1;
  // The engine holds an "sd" limit that the next search without a depth lifts with "sd 99".
  bool depthLiftPending = false;
  // An "st" is in force: the next search without one sends a level, which ends it.
  bool moveTimeInForce = false;
  // An "nps" is in force, which only "new" ends: the next search without it starts a new game.
  bool npsInForce = false;
  std::int64_t npsRate = -1;
  // The GUI's "go" of the running search, when it came, and the limits the adapter keeps.
  std::string goLine;
  std::int64_t goAt = 0;
  SearchLimitState limits;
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
  // The engine may be pondering on its own: it moved with pondering on, and nothing stopped it.
  bool engineMayPonder = false;
  // The adapter answered a search the engine still thinks on: its answer is owed, and is
  // dropped when it comes. With ping it is the output before awaitedPong; without, the first
  // move legal in abandonedGame (lateMoveOwed). Since: when "?" went to it (or the answer), for
  // the first search owed.
  bool answerOwed = false;
  std::int64_t answerOwedSince = 0;
  std::int64_t answerOwedUntil = -1;  // the owed search's own limits end it by then (-1: no)
  bool lateMoveOwed = false;
  GameRecord abandonedGame;
  // Until then the engine's move tells that it takes "?" (-1: no "?" watched).
  std::int64_t moveNowWatchAt = -1;
  // Answers the adapter gave instead of the engine, this session.
  std::int64_t adapterAnswers = 0;
  // The engine line count after the running search's commands: until they are written (a Delay
  // paces them) the engine has not begun it.
  std::uint64_t startSentCount = 0;
  // The engine is being started again; a "go" meanwhile waits for it (empty: none).
  bool engineRestarting = false;
  std::string pendingGo;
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
