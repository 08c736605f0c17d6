// The engine commands that set up a start position, in the form the Edit setting chooses.
#pragma once

#include <string>

namespace search {

// The set-up text for fen (as WriteFen writes it): "setboard <fen>" for mode setboard, the
// edit-mode sequence for edit (1) and cb-edit (2, with castling rights and en passant). Each
// command ends with a line feed. Any other mode counts as setboard.
std::string BuildPositionSetup(int mode, const char* fen, bool san, bool usermove);

}  // namespace search
