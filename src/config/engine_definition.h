// The engine definition file's data: engine name and author, visible options and the [EXTRAS]
// engine options. (Its [OPTIONS] lines are settings: see Configuration::ReadEngineDefinition.)
#pragma once

#include <string>
#include <vector>

namespace config {

enum class OptionType { Spin, Button, Check, Combo, String };

struct EngineOption {
  std::string name;
  std::string command;  // template with its placeholder
  std::string defaultText;
  std::string minText;  // spin minimum, check false text, combo choices joined by "|"
  std::string maxText;  // spin maximum, check true text
  OptionType type = OptionType::Button;
};

struct EngineDefinition {
  std::vector<EngineOption> options;
  std::string name = "<empty>";  // as the GUI sees it; the engine's myname replaces it
  std::string author = "<empty>";
  bool visibleListGiven = false;
  std::vector<std::string> visible;

  // True for every name until a Visible line was read, then only for the names it listed.
  bool IsOptionVisible(const std::string& optionName) const;
  // Declares one [EXTRAS] option from its key and value; false when the line declares nothing
  // (also when the command template is longer than 255 characters: it is refused, not cut).
  bool DeclareOption(const std::string& key, const std::string& value);
  // Adds the comma-separated names of a Visible line; any Visible line turns the list on.
  void AddVisibleOptions(const std::string& value);
};

// The choices of a combo option: the non-empty "|"-separated items of its minText, in order.
std::vector<std::string> ComboChoices(const std::string& minText);

}  // namespace config
