// Pre-setup files: engine commands read from "<choice>.txt".
#pragma once

#include <string>

namespace config {

// Sends or queues every command line of name + ".txt"; an absolute name, one with a ".."
// component, one that Windows takes for a device (CON, NUL, COM1, ...) and anything that is not
// a plain file (a FIFO, a link to a device) is not read (logged as a file that could not be
// read). A UTF-8 byte-order mark at the start is skipped.
void ReadPreSetup(const std::string& name);

}  // namespace config
