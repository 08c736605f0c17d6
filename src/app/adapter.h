// The program: start-up, the main wait loop and shutdown.
#pragma once

namespace app {

// Runs the whole adapter: start-up, the main wait loop and shutdown. Returns the exit code (0).
int RunAdapter(int argc, char** argv);

}  // namespace app
