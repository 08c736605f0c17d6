// The option lines "uci" announces.
#pragma once

namespace gui {

// Writes every visible option line with its current value as the default.
void AnnounceOptions();

}  // namespace gui
