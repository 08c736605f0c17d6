// Everything the engine prints: moves, hints, results, features, thinking and status lines.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

// The engine reader's line handler; always true (the reader ends when the pipe breaks).
bool HandleEngineLine(const std::string& line, std::uint32_t context);

}  // namespace engine
