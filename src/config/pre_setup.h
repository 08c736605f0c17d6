// Pre-setup files: engine commands read from "<choice>.txt".
#pragma once

#include <string>

namespace config {

// Sends or queues every command line of name + ".txt"; an absolute name or one with a ".."
// component is not opened (logged as a file that could not be read).
void ReadPreSetup(const std::string& name);

}  // namespace config
