// kolvex-probe: starts a WinBoard engine as the adapter would, asks it for its features and
// how it scores mates, and writes the engine definition file for it.
#pragma once

#include <string>
#include <vector>

namespace probe {

// The whole program on its arguments (after its own name, in UTF-8); its exit code (1 after an
// error, with a line on standard error).
int RunProbe(const std::vector<std::string>& args);

}  // namespace probe
