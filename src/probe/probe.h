// kolvex-probe: starts a WinBoard engine as the adapter would, asks it for its features and
// how it scores mates, and writes the engine definition file for it.
#pragma once

namespace probe {

// The whole program; its exit code (1 after an error, with a line on standard error).
int RunProbe(int argc, char** argv);

}  // namespace probe
