// The engine commands that set up a start position, in the form the Edit setting chooses.
#pragma once

#include <cstdint>
#include <string>

namespace xboard {

// The forms a position set-up takes: "setboard FEN", or the older "edit" sequences, plain or with
// the castling rights and the en-passant square (cb-edit).
enum class SetupForm : std::int32_t { Setboard = 0, Edit = 1, CbEdit = 2 };

// The set-up text for fen (as WriteFen writes it): "setboard <fen>" for mode setboard, the
// edit-mode sequence for edit and cb-edit (with castling rights and en passant). Each command
// ends with a line feed.
std::string BuildPositionSetup(SetupForm mode, const char* fen, bool san, bool usermove);

}  // namespace xboard
