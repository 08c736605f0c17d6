/*
 * Turns the text of the engine's feature lines into data and answers. ReadFeatures cuts a line
 * into name and value pairs; ApplyFeature takes one pair, records it in the caller's Capabilities
 * and returns the reply. It accepts an option feature without storing it: ReadOptionFeature parses
 * that value, finding the type word first and then handing the rest to the reader for that type.
 * Announces consults the same Capabilities, so its answer for a command changes as features are
 * applied. Nothing is kept here between calls.
 */
#include "xboard/features.h"

#include <charconv>
#include <cstdint>

#include "platform/text.h"
#include "xboard/variants.h"

namespace xboard {
namespace {

bool IsWhiteSpace(char c) {
  return platform::IsWhiteSpace(c);
}

struct OptionKind {
  const char* word;
  OptionType type;
};

// The protocol's option types, as the adapter's [EXTRAS] types that carry them.
constexpr OptionKind optionKinds[] = {
    {"button", OptionType::Button}, {"save", OptionType::Button},
    {"reset", OptionType::Button},  {"check", OptionType::Check},
    {"spin", OptionType::Spin},     {"slider", OptionType::Spin},
    {"combo", OptionType::Combo},   {"string", OptionType::String},
    {"file", OptionType::String},   {"path", OptionType::String},
};

// The match is exact, letter case included. Null tells ReadOptionFeature that the dash belongs to
// the name, or to an unknown type, and that it has to look further.
const OptionKind* FindKind(std::string_view word) {
  for (const OptionKind& kind : optionKinds)
    if (word == kind.word) return &kind;
  return nullptr;
}

// The whole word as a 64-bit integer in plain decimal (an optional sign, then digits).
bool ReadInteger(std::string_view word, std::int64_t& value) {
  // std::from_chars takes a minus sign but no plus, so one plus is dropped first: "+5" reads as 5.
  if (!word.empty() && word[0] == '+') word.remove_prefix(1);
  if (word.empty() || word[0] == '+') return false;
  const char* end = word.data() + word.size();
  auto [at, error] = std::from_chars(word.data(), end, value);
  // Both tests are needed: a number too large for 64 bits sets error, while "12ms" converts
  // without one but stops at the "m", short of end.
  return error == std::errc() && at == end;
}

OptionFeature Refused(std::string why) {
  OptionFeature result;
  result.why = std::move(why);
  return result;
}

// The words come as default, minimum, maximum: "16 1 1024" gives defaultText "16", minText "1" and
// maxText "1024". The texts are written anew from the parsed numbers, so "+5" or "005" is held as
// "5".
OptionFeature ReadSpin(std::string_view values, EngineOption option) {
  const std::vector<std::string_view> words = platform::Tokens(values);
  std::int64_t numbers[3] = {};
  if (words.size() != 3) return Refused("a spin option needs a default, a minimum and a maximum");
  for (std::size_t i = 0; i < 3; ++i)
    if (!ReadInteger(words[i], numbers[i]))
      return Refused("\"" + std::string(words[i]) + "\" is no whole number");
  if (numbers[1] > numbers[2]) return Refused("its minimum is above its maximum");
  if (numbers[0] < numbers[1] || numbers[0] > numbers[2])
    return Refused("its default is outside its range");
  option.defaultText = std::to_string(numbers[0]);
  option.minText = std::to_string(numbers[1]);
  option.maxText = std::to_string(numbers[2]);
  return {true, "", option};
}

// defaultText is held as "true" or "false", while minText and maxText keep the protocol's "0" and
// "1" for those two states.
OptionFeature ReadCheck(std::string_view values, EngineOption option) {
  const std::string value = platform::Trim(values);
  if (value != "0" && value != "1") return Refused("a check option's default must be 0 or 1");
  option.defaultText = value == "1" ? "true" : "false";
  option.minText = "0";
  option.maxText = "1";
  return {true, "", option};
}

// Collects the choices into minText and takes the "*" off the default: "A /// *B /// C" gives
// minText "A|B|C" and defaultText "B". An empty item refuses the whole option, as after a trailing
// "///".
OptionFeature ReadCombo(std::string_view values, EngineOption option) {
  if (platform::Trim(values).empty()) return Refused("a combo option needs choices");
  std::string defaultChoice;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = values.find("///", start);
    // For the last choice end is npos; the count is then larger than what is left, and substr cuts
    // it to the end of the text.
    std::string choice = platform::Trim(values.substr(start, end - start));
    if (!choice.empty() && choice[0] == '*') {
      // A marked choice that is empty is refused below, so a non-empty defaultChoice means that an
      // earlier item had the "*".
      if (!defaultChoice.empty()) return Refused("it marks more than one default");
      choice = platform::Trim(std::string_view(choice).substr(1));
      if (choice.empty()) return Refused("it has an empty choice");
      defaultChoice = choice;
    }
    if (choice.empty()) return Refused("it has an empty choice");
    if (!option.minText.empty()) option.minText += '|';
    option.minText += choice;
    if (end == std::string_view::npos) break;
    start = end + 3;
  }
  option.defaultText =
      defaultChoice.empty() ? ComboChoices(option.minText)[0] : defaultChoice;
  return {true, "", option};
}

}  // namespace

std::vector<std::string> ComboChoices(const std::string& minText) {
  std::vector<std::string> choices;
  for (std::string_view choice : platform::Tokens(minText, "|")) choices.emplace_back(choice);
  return choices;
}

// The first word is skipped without a check, so the caller must know that this is a feature line.
// From there "at" only moves forward: feature ping=1 myname="Foo 2" gives ping with 1, then myname
// with Foo 2.
std::vector<Feature> ReadFeatures(std::string_view line) {
  std::vector<Feature> features;
  std::size_t at = 0;
  const std::size_t n = line.size();
  auto skipSpace = [&] {
    while (at < n && IsWhiteSpace(line[at])) ++at;
  };
  skipSpace();
  while (at < n && !IsWhiteSpace(line[at])) ++at;  // "feature"
  for (;;) {
    skipSpace();
    if (at >= n) return features;
    const std::size_t start = at;
    while (at < n && !IsWhiteSpace(line[at]) && line[at] != '=') ++at;
    // No blank may stand around the "=": in "ping = 1" the words "ping" and "1" are skipped here,
    // and the lone "=" gives an empty name, which is dropped below.
    if (at >= n || line[at] != '=') continue;  // a word without "="
    Feature feature{std::string(line.substr(start, at - start)), {}};
    ++at;
    if (at < n && line[at] == '"') {
      const std::size_t close = line.find('"', at + 1);
      const std::size_t end = close == std::string_view::npos ? n : close;
      feature.value = std::string(line.substr(at + 1, end - at - 1));
      // Reading resumes right behind the closing quote, so the next feature is found even without
      // a blank between them. Without a closing quote, n ends the loop.
      at = close == std::string_view::npos ? n : close + 1;
    } else {
      const std::size_t valueStart = at;
      while (at < n && !IsWhiteSpace(line[at])) ++at;
      feature.value = std::string(line.substr(valueStart, at - valueStart));
    }
    if (!feature.name.empty()) features.push_back(std::move(feature));
  }
}

// The list is wider than what ApplyFeature records: "reuse" or "sigint", for example, is accepted
// but changes no capability. Names are compared with their letter case.
bool IsKnownFeature(std::string_view name) {
  static constexpr std::string_view known[] = {
      "ping",  "setboard", "playother", "san",   "usermove", "time",    "draw",
      "sigint", "sigterm", "reuse",     "analyze", "myname", "variants", "colors",
      "ics",   "name",     "pause",     "nps",   "debug",    "memory",  "smp",
      "egt",   "option",   "exclude",   "setscore", "highlight", "done"};
  for (std::string_view feature : known)
    if (name == feature) return true;
  return false;
}

namespace {

// "1" and "0" set a flag; any other value leaves it.
void ReadFlag(const std::string& value, bool& flag) {
  if (value == "1")
    flag = true;
  else if (value == "0")
    flag = false;
}

}  // namespace

// The answer depends on the name alone: san=2 is accepted too, though it leaves the flag as it
// was. A rejected feature changes nothing, because the name is checked before any field is
// written.
std::string ApplyFeature(Capabilities& capabilities, const Feature& feature) {
  const std::string& name = feature.name;
  const std::string& value = feature.value;
  if (!IsKnownFeature(name)) return "rejected " + name;
  if (name == "done") {
    if (value == "0")
      capabilities.done = DoneFeature::Zero;
    else if (value == "1")
      capabilities.done = DoneFeature::One;
  } else if (name == "setboard") {
    ReadFlag(value, capabilities.setboard);
  } else if (name == "san") {
    ReadFlag(value, capabilities.san);
  } else if (name == "colors") {
    ReadFlag(value, capabilities.colors);
  } else if (name == "time") {
    ReadFlag(value, capabilities.time);
  } else if (name == "usermove") {
    ReadFlag(value, capabilities.usermove);
  } else if (name == "analyze") {
    ReadFlag(value, capabilities.analyze);
  } else if (name == "ping") {
    ReadFlag(value, capabilities.ping);
  } else if (name == "exclude") {
    ReadFlag(value, capabilities.exclude);
  } else if (name == "memory") {
    ReadFlag(value, capabilities.memory);
  } else if (name == "smp") {
    ReadFlag(value, capabilities.smp);
  } else if (name == "egt") {
    // This value is no 0/1 flag: any non-empty text turns egt on, and a later empty one turns it
    // off.
    capabilities.egt = !value.empty();
  } else if (name == "nps") {
    ReadFlag(value, capabilities.nps);
  } else if (name == "myname") {
    capabilities.myname = value;
  } else if (name == "variants") {
    // Set even when the list turns out empty, so that an engine that announced no names can be
    // told from one that said nothing. A later announcement replaces the whole list.
    capabilities.variantsAnnounced = true;
    capabilities.variants = ReadVariantList(value);
  }
  return "accepted " + name;
}

namespace {

// Only the first word counts, and it need not match the feature's name: "cores 4" depends on smp,
// "egtpath" on egt, and "include" shares the exclude flag. A blank line has an empty word and
// passes.
bool AnnouncesLine(const Capabilities& capabilities, std::string_view line) {
  std::size_t start = 0;
  while (start < line.size() && IsWhiteSpace(line[start])) ++start;
  std::size_t end = start;
  while (end < line.size() && !IsWhiteSpace(line[end])) ++end;
  const std::string_view word = line.substr(start, end - start);
  if (word == "memory") return capabilities.memory;
  if (word == "cores") return capabilities.smp;
  if (word == "egtpath") return capabilities.egt;
  if (word == "exclude" || word == "include") return capabilities.exclude;
  if (word == "nps") return capabilities.nps;
  return true;
}

}  // namespace

// One line that lacks its feature holds back the whole text: "new\nmemory 64" gives false while
// memory is off, although "new" alone would pass.
bool Announces(const Capabilities& capabilities, std::string_view commandLine) {
  // A text may hold several commands, one a line.
  for (std::string_view line : platform::Tokens(commandLine, "\n"))
    if (!AnnouncesLine(capabilities, line)) return false;
  return true;
}

// Tries each " -" in turn, since a name may hold one itself. In "Hash -size -spin 16 1 1024" the
// word "size" is no type, so the search goes on to "spin"; the name becomes "Hash -size" and the
// command "option Hash -size=%i".
OptionFeature ReadOptionFeature(std::string_view text) {
  // The type is the first " -WORD" that names one; the name is everything before it.
  std::size_t dash = text.find(" -");
  std::string unknown;
  while (dash != std::string_view::npos) {
    std::size_t end = dash + 2;
    while (end < text.size() && !IsWhiteSpace(text[end])) ++end;
    const std::string_view word = text.substr(dash + 2, end - dash - 2);
    if (const OptionKind* kind = FindKind(word)) {
      EngineOption option;
      option.name = platform::Trim(text.substr(0, dash));
      if (option.name.empty()) return Refused("it has no name");
      option.type = kind->type;
      // A button carries no value, so its command gets no placeholder and its name goes in
      // unchanged.
      const bool formatted = kind->type != OptionType::Button;
      // A "%" of the name would be taken for a placeholder where the value is filled in.
      option.command =
          "option " + (formatted ? platform::LiteralTemplate(option.name) : option.name);
      if (kind->type == OptionType::Spin) option.command += "=%i";
      if (formatted && kind->type != OptionType::Spin) option.command += "=%s";
      const std::string_view values = text.substr(end);
      switch (kind->type) {
        case OptionType::Button:
          return {true, "", option};
        case OptionType::Check:
          return ReadCheck(values, option);
        case OptionType::Spin:
          return ReadSpin(values, option);
        case OptionType::Combo:
          return ReadCombo(values, option);
        case OptionType::String:
          option.defaultText = platform::Trim(values);
          if (option.defaultText.empty()) option.defaultText = platform::EmptyText;
          return {true, "", option};
      }
    }
    // Only the first unknown word is kept for the message. A dash standing alone, as in "A - B",
    // gives an empty word and is not reported as a type.
    if (unknown.empty() && !word.empty()) unknown = std::string(word);
    dash = text.find(" -", dash + 1);
  }
  return Refused(unknown.empty() ? "it names no type" : "its type -" + unknown + " is unknown");
}

}  // namespace xboard
