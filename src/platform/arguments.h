// The program's own command-line arguments.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The arguments after the program name, as the runtime splits them; on Windows taken from the
// wide-character command line, in UTF-8, so that a name outside the ANSI code page survives.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace platform
