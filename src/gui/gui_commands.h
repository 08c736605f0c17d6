// The GUI command loop's line handler.
#pragma once

#include <cstdint>
#include <string>

namespace gui {

// Handles one line from the GUI; false ends the GUI reader (after "quit", or when the engine
// could not be started).
bool HandleGuiLine(const std::string& line, std::uint32_t context);

}  // namespace gui
