// Writing engine definition files that ReadEngineDefinition reads back as they were written.
#pragma once

#include <string>
#include <string_view>

#include "config/engine_definition.h"

namespace config {

// Whether value, written after "KEY = " in [OPTIONS], reaches the setting unchanged: the reader
// trims it, setoption joins its words with single blanks and reads "<empty>" as no text.
bool ReadsBackFromOptionsLine(std::string_view value);

// Why option cannot be an [EXTRAS] line that reads back as it is and that the GUI can see and
// set; empty when it can be.
std::string WhyNotWritable(const EngineOption& option);

// The [EXTRAS] line "NAME = COMMAND|TYPE|DEFAULT|..." that declares option; only for an option
// WhyNotWritable has no objection to. Escapes in the command are decoded on reading, so its
// backslashes are written doubled.
std::string ExtrasLine(const EngineOption& option);

}  // namespace config
