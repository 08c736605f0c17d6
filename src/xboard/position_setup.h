// The engine commands that set up a start position, in the form the Edit setting chooses.
#pragma once

#include <string>

#include "config/settings.h"

namespace xboard {

// The set-up text for fen (as WriteFen writes it): "setboard <fen>" for mode setboard, the
// edit-mode sequence for edit and cb-edit (with castling rights and en passant). Each command
// ends with a line feed.
std::string BuildPositionSetup(config::EditMode mode, const char* fen, bool san, bool usermove);

}  // namespace xboard
