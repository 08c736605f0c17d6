// Pre-setup files: engine commands read from "<choice>.txt".
#pragma once

#include <string>

namespace config {

void ReadPreSetup(const std::string& name);

}  // namespace config
