// Variants: the engine's list of them (feature variants="..."), the engine options that select
// one, and how an engine takes Chess960's castling in its moves.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace xboard {

// The protocol's name of Chess960.
inline constexpr const char* Chess960Variant = "fischerandom";

// The names of a variants feature or a definition file's Variants line: comma-separated,
// trimmed, empty names left out.
std::vector<std::string> ReadVariantList(std::string_view text);
// Whether the list names the variant (exactly: the protocol's names are lower case).
bool ListsVariant(const std::vector<std::string>& variants, std::string_view variant);

// Whether an engine option named name selects the variant the engine plays: UCI_Chess960,
// UCI_Variant, or UCI_ followed by a variant's name (one the protocol or UCI GUIs know, or one of
// variants), letter case aside. The adapter chooses the variant itself; passed on, such an
// option would have the engine play a game other than the one the GUI and the adapter follow.
bool SelectsVariant(std::string_view name, const std::vector<std::string>& variants);

// How an engine that takes moves in coordinates takes Chess960's castling: "O-O" and "O-O-O"
// (the protocol's way), the king taking its rook (e1h1), or the king to its square (e1g1).
enum class CastlingForm { CastlingNotation, KingTakesRook, KingToSquare };
// The form's name in a definition file: "O-O", "king takes rook", "king to square".
const char* CastlingFormName(CastlingForm form);
// Reads a name, letter case, blanks and hyphens aside; false when it names no form.
bool ReadCastlingForm(std::string_view text, CastlingForm& form);

}  // namespace xboard
