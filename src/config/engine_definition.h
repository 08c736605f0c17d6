// The engine definition file: engine name and author, visible options, [OPTIONS] settings and
// the [EXTRAS] engine options.
#pragma once

#include <string>
#include <vector>

namespace config {

enum class OptionType { Spin, Button, Check, Combo, String };

struct EngineOption {
  std::string name;
  std::string command;      // template with its placeholder
  std::string defaultText;
  std::string minText;      // spin minimum, check false text, combo choices joined by "|"
  std::string maxText;      // spin maximum, check true text
  OptionType type = OptionType::Button;
};

extern std::vector<EngineOption> engineOptions;
extern std::string engineName;    // "<empty>" until set; guarded by core::StateLock()
extern std::string engineAuthor;

bool ReadEngineDefinition(const std::string& fileName);
bool IsOptionVisible(const std::string& name);

// Declares one [EXTRAS] option from its key and value; false when the line declares nothing.
bool DeclareEngineOption(const std::string& key, const std::string& value);
void AddVisibleOptions(const std::string& value);
// Forgets everything read (tests).
void ResetEngineDefinition();

}  // namespace config
