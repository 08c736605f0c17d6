// What "--help" and "--version" print, for kolvex and for kolvex-probe: both show both command
// lines, since one is used with the other.
#pragma once

#include <string>
#include <vector>

namespace config {

enum class InfoRequest { None, Help, Version };

// "--help" or "-h", "--version" or "-V" as the first argument; None otherwise (then the
// arguments are the program's own).
InfoRequest ReadInfoRequest(const std::vector<std::string>& arguments);

// The text for request, for program ("kolvex" or "kolvex-probe"); ends with a line feed.
std::string InfoText(InfoRequest request, const std::string& program);

}  // namespace config
