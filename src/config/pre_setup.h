// Pre-setup files: engine commands read from "<choice>.txt".
#pragma once

#include <string>
#include <vector>

#include "config/definition_place.h"
#include "core/traffic_log.h"

namespace config {

// The command lines of name + ".txt", found as given or beside the definition file; the log
// says which file was read, or that it could not be. An absolute name, one with a ".."
// component, one that Windows takes for a device (CON, NUL, COM1, ...) and anything that is not
// a plain file (a FIFO, a link to a device) is not read. A UTF-8 byte-order mark at the start is
// skipped; blank lines and ";" comments are left out.
std::vector<std::string> ReadPreSetupLines(const std::string& name, const DefinitionPlace& place,
                                           core::TrafficLog& log);

}  // namespace config
