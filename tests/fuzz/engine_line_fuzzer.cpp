// The engine line handler during a search, an analysis and a depth-limited search
// (engine_lines.h says what holds).
#include "engine_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FeedEngineLines(data, size, false);
  return 0;
}
