// The GUI's "go" and "ponderhit": bringing the engine to the GUI's game and starting it.
#pragma once

#include <string>

namespace search {

void StartSearch(const std::string& line);
void PonderHit();
// Forget what the engine was told, so the next search starts a new game (an engine command
// may have reset its game).
void ForgetEngineGame();

}  // namespace search
