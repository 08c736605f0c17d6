// The engine line handler under a fuzzer, shared by the search and the ponder targets: both
// output channels captured, the search state set up as a "go" leaves it, the engine's lines
// fed one by one. Whatever the engine prints, the GUI gets at most one "bestmove" for the
// search, legal in its position (or "0000" where no move exists), exactly when the search is
// marked finished, none at all for an analysis or a ponder search (only "stop" or "ponderhit"
// may end those), and every pv and currmove it is shown is legal from its position.
//
// Input: a byte of scenario bits, a byte choosing the position, a byte choosing the moves
// played to reach it, then the engine's lines.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

enum Scenario { Search, Analysis, Ponder, DepthLimitedSearch };

// One input: a search, an analysis or a depth-limited search; with ponder, the "go ponder"
// that follows the engine's move in that search (the GUI pondering on the engine's ponder
// move or on another reply).
void FeedEngineLines(const std::uint8_t* data, std::size_t size, bool ponder);

}  // namespace fuzz
