/*
 * Turns the words of a "go" line into a SearchParams record and builds the go line that replaces a
 * ponder search. That built line is text read by the same parser again, so both directions must
 * agree on the keywords. It never contains "ponder", which makes it start as an ordinary search.
 */
#include "search/search_params.h"

#include <limits>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace search {

namespace {

// Marks where a searchmoves list ends. A keyword the parser learns must be listed here too, or a
// preceding searchmoves would swallow it as a move.
bool IsKeyword(std::string_view w) {
  static constexpr std::string_view keywords[] = {
      "ponder", "infinite", "wtime", "btime", "winc",  "binc",
      "movestogo", "depth", "movetime", "nodes", "mate", "searchmoves"};
  for (std::string_view k : keywords)
    if (w == k) return true;
  return false;
}

}  // namespace

SearchParams ReadSearchParams(const std::string& line) {
  SearchParams p;
  const std::vector<std::string_view> words = platform::Tokens(line);
  // Word 0 is the command itself and is passed over.
  std::size_t next = 1;
  auto value = [&]() -> std::int64_t {
    // A keyword that ends the line reads as 0, so a bare "movetime" counts as given with 0.
    return next < words.size() ? platform::ReadInt64(words[next++]) : 0;
  };
  // A limit past the 64-bit range is no limit a GUI means: it asks for an answer at once, as 0
  // and a negative one do.
  auto limit = [&]() -> std::int64_t {
    const std::int64_t v = value();
    return v == std::numeric_limits<std::int64_t>::max() || v < 0 ? 0 : v;
  };
  while (next < words.size()) {
    const std::string_view w = words[next++];
    if (w == "searchmoves") {
      // A GUI names at most the moves of a position; more words are no moves.
      while (next < words.size() && !IsKeyword(words[next])) {
        if (p.searchmoves.size() < 256) p.searchmoves.emplace_back(words[next]);
        // Advances even when the list is full; otherwise the loop would not end.
        ++next;
      }
      continue;
    }
    if (w == "ponder") {
      p.ponder = true;
    } else if (w == "infinite") {
      p.infinite = true;
    } else if (w == "wtime") {
      p.wtime = value();
    } else if (w == "btime") {
      p.btime = value();
    } else if (w == "winc") {
      p.winc = value();
    } else if (w == "binc") {
      p.binc = value();
    } else if (w == "movestogo") {
      p.movestogo = value();
    } else if (w == "depth") {
      p.depth = value();
    } else if (w == "movetime") {
      p.movetime = limit();
      p.movetimeGiven = true;
    } else if (w == "nodes") {
      p.nodes = limit();
      p.nodesGiven = true;
    } else if (w == "mate") {
      p.mate = limit();
      p.mateGiven = true;
    }
  }
  return p;
}

std::string KeptPonderLimits(const SearchParams& params) {
  std::string text;
  // The given flags are tested, not the values, so a limit of 0 survives the ponderhit.
  if (params.movetimeGiven) text += " movetime " + std::to_string(params.movetime);
  if (params.nodesGiven) text += " nodes " + std::to_string(params.nodes);
  if (params.mateGiven) text += " mate " + std::to_string(params.mate);
  if (!params.searchmoves.empty()) {
    text += " searchmoves";
    for (const std::string& move : params.searchmoves) text += " " + move;
  }
  return text;
}

std::string BuildPonderHitLine(std::int64_t savedMovesToGo, std::int64_t depthLimit,
                               std::int64_t moverTime, std::int64_t ponderLeft, bool whiteToMove,
                               const std::string& kept) {
  std::string text = "go";
  // A movestogo of 0 is passed on, while a depth of 0 is dropped.
  if (savedMovesToGo >= 0) text += " movestogo " + std::to_string(savedMovesToGo);
  if (depthLimit > 0) text += " depth " + std::to_string(depthLimit);
  if (moverTime >= 0) {
    // With White to move, 60000 and 45000 left give " wtime 60000 btime 45000".
    text += (whiteToMove ? " wtime " : " btime ") + std::to_string(moverTime);
    if (ponderLeft > 0) text += (whiteToMove ? " btime " : " wtime ") + std::to_string(ponderLeft);
  }
  return text + kept;
}

}  // namespace search
