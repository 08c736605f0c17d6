// Thinking lines and "stat01:" status lines of the engine, turned into UCI "info" lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chess/board.h"
#include "chess/move.h"
#include "config/mate_score.h"
#include "search/game_record.h"
#include "search/search_state.h"

namespace engine {

// What both translations read of the search state and the settings.
struct ThinkingContext {
  search::SearchState searchState = search::SearchState::Idle;
  chess::Move hintMove;
  // The move the GUI ponders on: its position is the engine's with this move played (see
  // GuiPonderMove). Empty when the GUI's position is another.
  chess::Move guiPonderMove;
  std::int64_t depthLimit = -1;
  bool whiteScore = false;          // the WhiteScore setting
  config::MateScoreRule mateScore;  // the MateScore setting
};

// What the last variation read gave, word by word: engines print variation after variation
// from the same position, each mostly repeating the start of the one before, so the next one
// reads only the words that differ.
struct VariationMemo {
  static constexpr std::size_t MaxWords = 32;
  struct Step {
    std::uint32_t wordsEnd = 0;  // where its word ends in words
    std::uint32_t textEnd = 0;   // where what it appended ends in text
    int count = 0;               // moves read up to here
    chess::Board after;          // the board after them
  };
  bool valid = false;
  chess::Board start;    // the position the variation was read on
  bool started = false;  // whether " pv " had been written before it
  std::string words;     // its words, each followed by a blank
  std::string text;      // what they appended
  chess::Move first, second;
  std::vector<Step> steps;  // one per word, the first MaxWords
};

struct ThinkingResult {
  bool recognised = false;       // false: not a thinking line; nothing is sent, nothing changes
  std::string info;              // the line for the GUI
  // The search state afterwards (idle becomes pondering).
  search::SearchState searchState = search::SearchState::Idle;
  bool moveNow = false;          // the depth limit is passed: send "?"
  int pvMoves = 0;               // 1: pvFirst is to be set, 2: pvSecond too
  chess::Move pvFirst, pvSecond;
  std::int64_t nodes = 0;        // the node count the line shows
  // The score for the side the engine plays, as the engine wrote it and as UCI shows it.
  std::int64_t engineScore = 0;
  config::UciScore uciScore;
};

struct StatusResult {
  bool send = false;  // false: nothing goes to the GUI
  std::string info;
  bool moveNow = false;
  std::int64_t nodes = 0;  // the node count the line shows (0 when it shows none)
};

// Where a line that the engine prints while it ponders starts. Engines ponder on the move they
// expect from the opponent, the prediction, and print it in one of three ways:
// - announced before by "Hint:", the variation searched after it (Phalanx);
// - first in parentheses, the variation searched after it: "(Nc6) Nc3 Nf6" (GNU Chess);
// - first as a plain move, searched from the position before it, so scored for the opponent:
//   "e6 d4 <e5>" (Sjeng), "5. ... Ne4 6. Nxe4" (HoiChess); Sjeng's lines without any move are
//   of this form too.
enum class PonderStart {
  AfterPrediction,   // scored for the engine
  BeforePrediction,  // scored for the opponent, who is to move in the engine's position
  Unknown,           // the first move is not the opponent's; the score is taken as printed
};
struct PonderLine {
  PonderStart start = PonderStart::Unknown;
  chess::Move prediction;  // empty when Unknown or when the line holds no move
  std::string_view rest;   // the variation after the prediction
};
// Reads variation, the words after the four numbers of a thinking line, on enginePosition (the
// opponent to move). Move numbers and marks ("5.", "...", "(+)", "!") are not moves.
PonderLine ReadPonderLine(std::string_view variation, const chess::Board& enginePosition,
                          const chess::Move& hint);

// The score the GUI gets: from the engine's side (engineSide, as the UCI protocol has it), or
// from White's with WhiteScore. printed is the engine's number, for the side scoredFor.
std::int64_t ScoreForGui(std::int64_t printed, std::int32_t scoredFor, std::int32_t engineSide,
                         bool whiteScore);

// Translates a trimmed thinking line read on position, the engine's position, into result
// (everything in it is replaced; its info keeps its room, so that the thousands of lines of a
// search allocate nothing).
// With a memo, the words the variation shares with the last one read through it are not read
// again; the result is the same.
void TranslateThinking(std::string_view line, const chess::Board& position,
                       const ThinkingContext& context, ThinkingResult& result,
                       VariationMemo* memo = nullptr);
inline ThinkingResult TranslateThinking(std::string_view line, const chess::Board& position,
                                        const ThinkingContext& context) {
  ThinkingResult result;
  TranslateThinking(line, position, context, result);
  return result;
}
// Translates a trimmed "stat01:" line read on position, the engine's position, into result.
void TranslateStatus(std::string_view line, const chess::Board& position,
                     const ThinkingContext& context, StatusResult& result);
inline StatusResult TranslateStatus(std::string_view line, const chess::Board& position,
                                    const ThinkingContext& context) {
  StatusResult result;
  TranslateStatus(line, position, context, result);
  return result;
}

// The move by which gui goes one move beyond engine (same start, engine's moves, one more):
// while the engine ponders, the move the GUI ponders on. Empty otherwise.
chess::Move GuiPonderMove(const search::GameRecord& gui, const search::GameRecord& engine);

// nodes per second for nodes in ms milliseconds: never negative, saturated at the 64-bit limit;
// -1 when ms is 0 or less, which tells no speed.
std::int64_t NodesPerSecond(std::int64_t nodes, std::int64_t ms);

}  // namespace engine
