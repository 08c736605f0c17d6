// Helpers for the search tests: moves from text, records from position lines, outputs as text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "chess/move.h"
#include "search/game_record.h"
#include "search/position_command.h"
#include "search/search_output.h"
#include "search/search_state.h"

namespace search::testing_util {

// A move with only the fields SameMove compares, from coordinates like e7e8q.
inline chess::Move Mv(const std::string& text) {
  chess::Move m;
  if (text.size() < 4) return m;
  m.from = (text[1] - '1') * 16 + (text[0] - 'a');
  m.to = (text[3] - '1') * 16 + (text[2] - 'a');
  if (text.size() > 4) {
    const std::string types = "pnbrqk";
    const int type = static_cast<int>(types.find(text[4])) + 1;
    m.promotion = type + (text[3] == '1' ? 6 : 0);
    m.flags = chess::Promotion | chess::PawnMove;
  }
  return m;
}

// "E:" for the engine, "G:" for the GUI, "P:" for the pondering command, "L:" for the log.
inline std::vector<std::string> Render(const Outputs& out) {
  std::vector<std::string> lines;
  for (const Output& o : out) {
    const char* tag = o.target == Output::ToEngine ? "E:"
                      : o.target == Output::ToGui  ? "G:"
                      : o.target == Output::ToLog  ? "L:"
                                                   : "P:";
    lines.push_back(tag + (o.target == Output::ToEngine ? o.command.text : o.text));
  }
  return lines;
}

inline std::unique_ptr<SearchStateRecord> NewState() {
  auto state = std::make_unique<SearchStateRecord>();
  ClearGame(state->guiGame);
  ClearGame(state->engineGame);
  return state;
}

}  // namespace search::testing_util
