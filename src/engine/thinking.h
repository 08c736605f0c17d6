// Thinking lines and "stat01:" status lines of the engine, turned into UCI "info" lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "chess/board.h"
#include "chess/move.h"
#include "config/mate_score.h"

namespace engine {

// What both translations read of the search state and the settings.
struct ThinkingContext {
  std::int32_t searchState = 0;
  chess::Move hintMove;
  chess::Move ponderMove;
  bool ponderMoveConfirmed = false;
  std::int64_t depthLimit = -1;
  bool whiteScore = false;          // the WhiteScore setting
  bool addHintMove = false;         // the AddHintMove setting
  config::MateScoreRule mateScore;  // the MateScore setting
};

struct ThinkingResult {
  bool recognised = false;       // false: not a thinking line; nothing is sent, nothing changes
  std::string info;              // the line for the GUI
  std::int32_t searchState = 0;  // the search state afterwards (idle becomes pondering)
  bool moveNow = false;          // the depth limit is passed: send "?"
  int pvMoves = 0;               // 1: pvFirst is to be set, 2: pvSecond too
  chess::Move pvFirst, pvSecond;
};

struct StatusResult {
  bool send = false;  // false: nothing goes to the GUI
  std::string info;
  bool moveNow = false;
};

// Translates a trimmed thinking line read on position, the engine's position.
ThinkingResult TranslateThinking(std::string_view line, const chess::Board& position,
                                 const ThinkingContext& context);
// Translates a trimmed "stat01:" line read on position, the engine's position.
StatusResult TranslateStatus(std::string_view line, const chess::Board& position,
                             const ThinkingContext& context);

// nodes per second for nodes in ms milliseconds (ms 0 or less counts as 1): never negative,
// saturated at the 64-bit limit.
std::int64_t NodesPerSecond(std::int64_t nodes, std::int64_t ms);

// The edges: translate with the shared state, send the results and apply the state changes.
// Call with core::StateLock() held.
void HandleThinkingLine(const std::string& line);
void HandleStatusLine(const std::string& line);

}  // namespace engine
