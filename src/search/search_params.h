// The parameters of one UCI "go" command, and the go command "ponderhit" stands for.
#pragma once

#include <cstdint>
#include <string>

namespace search {

struct SearchParams {
  bool ponder = false;
  std::int64_t wtime = -1, btime = -1;
  std::int64_t winc = -1, binc = -1;
  std::int64_t movestogo = -1;
  std::int64_t depth = -1;
  std::int64_t movetime = -1;
  bool infinite = false;
};

// Reads a whole "go" line. Unknown words are skipped, "searchmoves" and its moves among them
// (a WinBoard engine cannot restrict its search); "nodes" and "mate" drop their value.
SearchParams ReadSearchParams(const std::string& line);

// The go line that a "ponderhit" runs: the ponder command's movestogo and depth, the mover's
// time, and the opponent's time less what the ponder clock has used (ponderLeft, when above 0).
std::string BuildPonderHitLine(std::int64_t savedMovesToGo, std::int64_t depthLimit,
                               std::int64_t moverTime, std::int64_t ponderLeft, bool whiteToMove);

}  // namespace search
