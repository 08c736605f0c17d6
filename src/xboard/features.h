// The engine's feature negotiation: feature lines read as the protocol writes them (NAME=VALUE
// words with quoted values), the answer to each feature, what the engine can do, and the engine
// options that option="..." announces. The one reader of features, for the adapter and the probe.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "xboard/engine_option.h"
#include "xboard/refusals.h"

namespace xboard {

struct Feature {
  std::string name;
  std::string value;  // without its quotes
};

// The features of a line whose first word is "feature", in order. A value that starts with a
// double quote runs to the next one, blanks included (to the end of the line when none
// follows); words without "=" or without a name are skipped.
std::vector<Feature> ReadFeatures(std::string_view line);

// What the engine's "done" feature said last: the end of its features (One), or that they take
// longer and done=1 is to follow (Zero).
enum class DoneFeature { Unsaid, Zero, One };

// What the engine can do, from what it announced (the protocol's defaults before that). The
// settings decide what the adapter uses; this only says what is possible.
struct Capabilities {
  bool san = false;
  bool usermove = false;
  bool colors = true;
  bool time = true;
  bool ping = false;
  // Until the engine says setboard=0 or analyze=0 the commands are taken to work: engines of
  // protocol 1 announce nothing and take them.
  bool setboard = true;
  bool analyze = true;
  // Commands only sent to an engine that asked for them: "exclude"/"include", "nps", "memory",
  // "cores", "egtpath".
  bool exclude = false;
  bool nps = false;
  bool memory = false;
  bool smp = false;
  bool egt = false;
  std::string myname;           // empty: none announced
  // The variants it plays (feature variants="..."); until it says, nothing is known of them.
  bool variantsAnnounced = false;
  std::vector<std::string> variants;
  // What the engine refused during the session, and how it took "?": learnt from its answers,
  // not announced, so no feature line (nor a restart of the engine) changes it.
  Refusals refused;
  DoneFeature done = DoneFeature::Unsaid;
};

// Whether a command line (a hash command, an option's, a pre-setup file's) may go to the engine:
// a command of the protocol that only engines asking for it get ("memory", "cores", "egtpath",
// "exclude", "include", "nps") needs its feature; any other may go. HoiChess quits on a command
// it does not know.
bool Announces(const Capabilities& capabilities, std::string_view commandLine);

// Whether name is a feature of the protocol, which the adapter accepts; any other is rejected.
bool IsKnownFeature(std::string_view name);
// Applies one feature to the capabilities; returns the answer the engine gets: "accepted NAME"
// for a feature of the protocol, "rejected NAME" for any other.
std::string ApplyFeature(Capabilities& capabilities, const Feature& feature);

struct OptionFeature {
  bool read = false;  // false: why says what is wrong with the text
  std::string why;
  // As the adapter holds an [EXTRAS] option; command is the template it sends: "option NAME",
  // or "option NAME=%i" / "option NAME=%s" (with any "%" of the name doubled).
  EngineOption option;
};

// The engine option of an option feature's value: "NAME -TYPE ..." with one of the types
// -button, -save, -reset, -check D, -spin D MIN MAX, -slider D MIN MAX, -combo A /// *B /// C
// (the "*" marks the default, else the first choice is), -string D, -file D or -path D.
OptionFeature ReadOptionFeature(std::string_view text);

}  // namespace xboard
