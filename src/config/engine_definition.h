// The engine definition file: engine name and author, visible options, [OPTIONS] settings and
// the [EXTRAS] engine options.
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

extern std::vector<EngineOption> engineOptions;
extern std::string engineName;  // "<empty>" until set; guarded by core::StateLock()
extern std::string engineAuthor;

// Reads the whole file; false only when it cannot be opened.
bool ReadEngineDefinition(const std::string& fileName);
// True for every name until a Visible line was read, then only for the names it listed.
bool IsOptionVisible(const std::string& name);
// The choices of a combo option: the non-empty "|"-separated items of its minText, in order.
std::vector<std::string> ComboChoices(const std::string& minText);

// Declares one [EXTRAS] option from its key and value; false when the line declares nothing
// (also when the command template is longer than 255 characters: it is refused, not cut).
bool DeclareEngineOption(const std::string& key, const std::string& value);
// Adds the comma-separated names of a Visible line; any Visible line turns the list on.
void AddVisibleOptions(const std::string& value);
// Forgets everything read (tests).
void ResetEngineDefinition();

}  // namespace config
