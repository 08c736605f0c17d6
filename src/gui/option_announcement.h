// The option lines "uci" announces.
#pragma once

#include "config/settings.h"

namespace gui {

// Writes every visible option line with its current value as the default.
void AnnounceOptions(config::Configuration& config);

}  // namespace gui
