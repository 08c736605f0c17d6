#include "search/search_params.h"

#include <string_view>
#include <vector>

#include "platform/text.h"

namespace search {

SearchParams ReadSearchParams(const std::string& line) {
  SearchParams p;
  const std::vector<std::string_view> words = platform::Tokens(line);
  std::size_t next = 1;
  auto value = [&]() -> std::int64_t {
    return next < words.size() ? platform::ReadInt64(words[next++]) : 0;
  };
  while (next < words.size()) {
    const std::string_view w = words[next++];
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
      p.movetime = value();
    } else if (w == "nodes" || w == "mate") {
      value();
    }
  }
  return p;
}

std::string BuildPonderHitLine(std::int64_t savedMovesToGo, std::int64_t depthLimit,
                               std::int64_t moverTime, std::int64_t ponderLeft, bool whiteToMove) {
  std::string text = "go";
  if (savedMovesToGo >= 0) text += " movestogo " + std::to_string(savedMovesToGo);
  if (depthLimit > 0) text += " depth " + std::to_string(depthLimit);
  if (moverTime >= 0) {
    text += (whiteToMove ? " wtime " : " btime ") + std::to_string(moverTime);
    if (ponderLeft > 0) text += (whiteToMove ? " btime " : " wtime ") + std::to_string(ponderLeft);
  }
  return text;
}

}  // namespace search
