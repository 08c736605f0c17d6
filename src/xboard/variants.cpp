/*
 * Reads variant lists, recognises engine options that select a variant, and converts castling
 * forms to and from their names. These are functions without shared state; apart from
 * ListsVariant, which compares exactly, the matching of names ignores ASCII letter case.
 */
#include "xboard/variants.h"

#include "platform/text.h"

namespace xboard {

namespace {

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// Lower case without blanks, hyphens and underscores: "King takes rook" reads as
// "kingtakesrook".
std::string Squeezed(std::string_view text) {
  // Reduces the spellings of a name to one key: "O-O" becomes "oo", and "King-to_square" becomes
  // "kingtosquare".
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '-' && c != '_') out.push_back(Lower(c));
  return out;
}

// The protocol's variant names, and the names UCI GUIs give the variants they play.
constexpr std::string_view knownVariants[] = {
    "normal",     "wildcastle", "nocastle",   "fischerandom", "bughouse",      "crazyhouse",
    "losers",     "suicide",    "giveaway",   "twokings",     "kriegspiel",    "atomic",
    "3check",     "xiangqi",    "shogi",      "capablanca",   "gothic",        "falcon",
    "shatranj",   "courier",    "knightmate", "berolina",     "janus",         "caparandom",
    "cylinder",   "super",      "great",      "seirawan",     "makruk",        "spartan",
    "chess960",   "frc",        "horde",      "kingofthehill", "racingkings",  "antichess",
    "threecheck", "koth",       "960"};

}  // namespace

std::vector<std::string> ReadVariantList(std::string_view text) {
  std::vector<std::string> variants;
  for (std::string_view item : platform::Tokens(text, ",")) {
    std::string name = platform::Trim(item);
    if (!name.empty()) variants.push_back(std::move(name));
  }
  return variants;
}

bool ListsVariant(const std::vector<std::string>& variants, std::string_view variant) {
  for (const std::string& name : variants)
    if (name == variant) return true;
  return false;
}

bool SelectsVariant(std::string_view name, const std::vector<std::string>& variants) {
  constexpr std::string_view prefix = "uci_";
  // The size test demands at least one character after the prefix, so "UCI_" alone selects
  // nothing.
  if (name.size() <= prefix.size() || !EqualsIgnoringCase(name.substr(0, prefix.size()), prefix))
    return false;
  const std::string_view rest = name.substr(prefix.size());
  if (EqualsIgnoringCase(rest, "variant")) return true;
  // "UCI_Atomic" leaves "Atomic", which matches here. "UCI_Elo" matches neither this table nor,
  // unless the caller lists such a name, the variants below, and so counts as an ordinary option.
  for (std::string_view known : knownVariants)
    if (EqualsIgnoringCase(rest, known)) return true;
  for (const std::string& variant : variants)
    if (EqualsIgnoringCase(rest, variant)) return true;
  return false;
}

const char* CastlingFormName(CastlingForm form) {
  switch (form) {
    case CastlingForm::KingTakesRook:
      return "king takes rook";
    case CastlingForm::KingToSquare:
      return "king to square";
    case CastlingForm::CastlingNotation:
      // Leaves the switch so that this form shares the final return with any value outside the
      // enum.
      break;
  }
  return "O-O";
}

// Reads back each name that CastlingFormName gives. The whole text must match: "O-O-O" squeezes to
// "ooo" and is refused. On false, form keeps its earlier value, so a default set by the caller
// survives.
bool ReadCastlingForm(std::string_view text, CastlingForm& form) {
  const std::string squeezed = Squeezed(text);
  if (squeezed == "oo") {
    form = CastlingForm::CastlingNotation;
  } else if (squeezed == "kingtakesrook") {
    form = CastlingForm::KingTakesRook;
  } else if (squeezed == "kingtosquare") {
    form = CastlingForm::KingToSquare;
  } else {
    return false;
  }
  return true;
}

}  // namespace xboard
