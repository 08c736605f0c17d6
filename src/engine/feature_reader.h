// Feature lines read as the protocol writes them: NAME=VALUE words with quoted values, and the
// engine options that option="..." announces.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/engine_definition.h"

namespace engine {

struct Feature {
  std::string name;
  std::string value;  // without its quotes
};

// The features of a line whose first word is "feature", in order. A value that starts with a
// double quote runs to the next one, blanks included (to the end of the line when none
// follows); words without "=" or without a name are skipped.
std::vector<Feature> ReadFeatures(std::string_view line);

struct OptionFeature {
  bool read = false;  // false: why says what is wrong with the text
  std::string why;
  // As the adapter holds an [EXTRAS] option; command is the template it sends: "option NAME",
  // or "option NAME=%i" / "option NAME=%s" (with any "%" of the name doubled).
  config::EngineOption option;
};

// The engine option of an option feature's value: "NAME -TYPE ..." with one of the types
// -button, -save, -reset, -check D, -spin D MIN MAX, -slider D MIN MAX, -combo A /// *B /// C
// (the "*" marks the default, else the first choice is), -string D, -file D or -path D.
OptionFeature ReadOptionFeature(std::string_view text);

}  // namespace engine
