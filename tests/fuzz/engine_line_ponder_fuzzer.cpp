// The engine line handler while the GUI ponders: "go ponder" has told the engine nothing, and
// the engine thinks on its own (engine_lines.h says what holds).
#include "engine_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FeedEngineLines(data, size, true);
  return 0;
}
