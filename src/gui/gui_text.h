// Small text rules of the GUI side.
#pragma once

#include <string>

namespace gui {

// "id" and option lines keep the 255-character limit of their buffers: longer ones are cut.
// A string option's value and a combo's choices follow their line whole, outside the limit.
inline constexpr std::size_t LineLimit = 255;
std::string CutToLineLimit(std::string line);

// The name "id name" gives: the engine's own (myname), once it has said it; else the
// definition file's Name; else that file's name without its directory and ".eng"; without a
// definition file, "Kolvex (no engine definition)".
std::string IdName(const std::string& myname, const std::string& definitionName,
                   const std::string& definitionFile);

// The command as it may be logged: a "register" line's words after "code" become "***", so
// the log never holds a registration code in the clear.
std::string RedactForLog(const std::string& command);

}  // namespace gui
