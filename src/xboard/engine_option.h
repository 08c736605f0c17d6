// An option of the engine as the adapter holds it: announced by the engine (option="..."), or
// declared in the definition file's [EXTRAS], and set by the GUI with the command it fills in.
#pragma once

#include <string>
#include <vector>

namespace xboard {

enum class OptionType { Spin, Button, Check, Combo, String };

struct EngineOption {
  std::string name;
  std::string command;  // template with its placeholder
  std::string defaultText;
  std::string minText;  // spin minimum, check false text, combo choices joined by "|"
  std::string maxText;  // spin maximum, check true text
  OptionType type = OptionType::Button;
};

// The choices of a combo option: the non-empty "|"-separated items of its minText, in order.
std::vector<std::string> ComboChoices(const std::string& minText);

}  // namespace xboard
