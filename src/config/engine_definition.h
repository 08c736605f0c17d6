// The engine definition file's data: engine name and author, visible options and the [EXTRAS]
// engine options. (Its [OPTIONS] lines are settings: see Configuration::ReadEngineDefinition.)
#pragma once

#include <string>
#include <vector>

#include "platform/text.h"
#include "xboard/engine_option.h"
#include "xboard/variants.h"

namespace config {

using xboard::ComboChoices;
using xboard::EngineOption;
using xboard::OptionType;

struct EngineDefinition {
  std::vector<EngineOption> options;
  std::string name;  // as the GUI sees it; the engine's myname replaces it; empty: none given
  std::string author;  // empty: none given
  bool visibleListGiven = false;
  std::vector<std::string> visible;
  // The variants the engine plays ([ENGINE] Variants, as its variants feature lists them), and
  // how it takes Chess960's castling in coordinates ([ENGINE] CastlingForm).
  std::vector<std::string> variants;
  xboard::CastlingForm castlingForm = xboard::CastlingForm::CastlingNotation;

  // Whether the file says the engine plays Chess960.
  bool PlaysChess960() const { return xboard::ListsVariant(variants, xboard::Chess960Variant); }

  // True for every name until a Visible line was read, then only for the names it listed.
  bool IsOptionVisible(const std::string& optionName) const;
  // Declares one [EXTRAS] option from its key and value; false when the line declares nothing
  // (also when the command template is longer than 255 characters: it is refused, not cut, and
  // for an option that selects a variant: see xboard::SelectsVariant).
  bool DeclareOption(const std::string& key, const std::string& value);
  // Adds the comma-separated names of a Visible line; any Visible line turns the list on.
  void AddVisibleOptions(const std::string& value);
};

// Why an [OPTIONS] key that sets nothing does so, once the whole file is read: the option it
// means, when only the letter case differs, or the section it belongs in.
std::string WhyUnknownOptionsKey(const std::string& key, const EngineDefinition& definition);
// Why [ENGINE] ignores key, naming the section a setting's name belongs in.
std::string WhyUnknownEngineKey(const std::string& key);

}  // namespace config
