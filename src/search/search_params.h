// The parameters of one UCI "go" command, and the go command "ponderhit" stands for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace search {

struct SearchParams {
  bool ponder = false;
  std::int64_t wtime = -1, btime = -1;
  std::int64_t winc = -1, binc = -1;
  std::int64_t movestogo = -1;
  std::int64_t depth = -1;
  std::int64_t movetime = -1;
  std::int64_t nodes = -1;
  std::int64_t mate = -1;
  // Whether the line gave each of these: a value of 0 asks for an answer at once (a negative one,
  // or one past the 64-bit range, reads as 0).
  bool movetimeGiven = false, nodesGiven = false, mateGiven = false;
  bool infinite = false;
  // The words after "searchmoves" up to the next keyword, as the GUI wrote them.
  std::vector<std::string> searchmoves;
};

// Reads a whole "go" line. Unknown words are skipped.
SearchParams ReadSearchParams(const std::string& line);
// The limits of a "go ponder" that "ponderhit" keeps: " movetime N", " nodes N", " mate N" and
// " searchmoves ..." as the ponder line gave them (the clocks are the ponder clock's).
std::string KeptPonderLimits(const SearchParams& params);

// The go line that a "ponderhit" runs: the ponder command's movestogo and depth, the mover's
// time, and the opponent's time less what the ponder clock has used (ponderLeft, when above 0).
// kept is KeptPonderLimits of the ponder line.
std::string BuildPonderHitLine(std::int64_t savedMovesToGo, std::int64_t depthLimit,
                               std::int64_t moverTime, std::int64_t ponderLeft, bool whiteToMove,
                               const std::string& kept = "");

}  // namespace search
