/*
 * Reads the definition file line by line and puts its contents into effect as they are read:
 * [ENGINE] keys fill the definition, [EXTRAS] lines declare engine options, and [OPTIONS] lines
 * are replayed as setoption commands through HandleSetOption. The order of lines therefore counts:
 * an option must be declared before an [OPTIONS] line can set it, and Variants must be read before
 * the [EXTRAS] names it bears on. Complaints go through Tell and do not stop the reading. Those
 * about unknown [OPTIONS] keys wait until the file ends, when the full list of options can explain
 * them.
 */
#include "config/engine_definition.h"

#include <algorithm>
#include <string_view>

#include "config/settings.h"
#include "platform/os_io.h"
#include "platform/text.h"
#include "platform/text_file.h"

namespace config {

namespace {

constexpr std::size_t CommandTemplateLimit = 255;

enum class Section { None, Engine, Options, Extras };

std::vector<std::string> SplitFields(std::string_view text, const char* delimiter) {
  std::vector<std::string> fields;
  // Tokens yields no empty fields, so "a||b" gives two fields, not three, and later fields move
  // up.
  for (std::string_view field : platform::Tokens(text, delimiter)) fields.emplace_back(field);
  return fields;
}

// The whole trimmed line must match, in any letter case; on any other line section keeps its value
// and the caller goes on to parse the line.
bool ReadSectionHeader(const std::string& line, Section& section) {
  if (platform::EqualsIgnoreCase(line, "[ENGINE]")) {
    section = Section::Engine;
  } else if (platform::EqualsIgnoreCase(line, "[OPTIONS]")) {
    section = Section::Options;
  } else if (platform::EqualsIgnoreCase(line, "[EXTRAS]")) {
    section = Section::Extras;
  } else {
    return false;
  }
  return true;
}

// False for a key [ENGINE] does not know; a value it cannot take is said in refused.
bool HandleEngineKey(EngineDefinition& definition, const std::string& key,
                     const std::string& value, std::string& refused) {
  if (platform::EqualsIgnoreCase(key, "Variants")) {
    definition.variants = xboard::ReadVariantList(value);
  } else if (platform::EqualsIgnoreCase(key, "CastlingForm")) {
    // A bad value still counts as a known key: refused carries the complaint and the result stays
    // true, so the caller does not also call the key unknown.
    if (!xboard::ReadCastlingForm(value, definition.castlingForm))
      refused = "CastlingForm " + value + " refused: not O-O, king takes rook or king to square";
  } else if (platform::EqualsIgnoreCase(key, "Name")) {
    definition.name = value;
  } else if (platform::EqualsIgnoreCase(key, "Author")) {
    definition.author = value;
  } else if (platform::EqualsIgnoreCase(key, "Visible")) {
    definition.AddVisibleOptions(value);
  } else {
    return false;
  }
  return true;
}

// The option name "setoption" reads from an [OPTIONS] key: its words joined by single blanks.
std::string OptionName(const std::string& key) {
  std::string name;
  for (std::string_view word : platform::Tokens(key)) {
    if (!name.empty()) name += ' ';
    name += word;
  }
  return name;
}

// Compares exactly, as HandleSetOption does, so "hash" does not pass for "Hash".
bool IsSettingName(const std::string& name) {
  for (std::size_t i = 0; i < adapterOptionCount; ++i)
    if (name == adapterOptions[i].name) return true;
  return false;
}

bool IsDeclared(const EngineDefinition& definition, const std::string& name) {
  return std::any_of(definition.options.begin(), definition.options.end(),
                     [&](const EngineOption& option) { return option.name == name; });
}

}  // namespace

std::string WhyUnknownOptionsKey(const std::string& key, const EngineDefinition& definition) {
  const std::string name = OptionName(key);
  // The key was noted because no such option existed when its line was read; finding one now means
  // its declaration came later.
  if (IsDeclared(definition, name))
    return "the [EXTRAS] option of that name is declared only after it (put [EXTRAS] first)";
  std::vector<std::string> known = {"Visible"};
  for (std::size_t i = 0; i < adapterOptionCount; ++i) known.emplace_back(adapterOptions[i].name);
  for (const EngineOption& option : definition.options) known.push_back(option.name);
  std::string why = "it names no setting and no [EXTRAS] option declared before it";
  for (const std::string& candidate : known) {
    if (platform::EqualsIgnoreCase(candidate, name))
      return why + " (keys of [OPTIONS] are case-sensitive: did you mean \"" + candidate + "\"?)";
  }
  for (const char* engineKey : {"Name", "Author", "Variants", "CastlingForm"}) {
    if (platform::EqualsIgnoreCase(name, engineKey))
      return why + " (" + engineKey + " belongs in [ENGINE])";
  }
  return why;
}

std::string WhyUnknownEngineKey(const std::string& key) {
  std::string why = "[ENGINE] knows only Name, Author, Visible, Variants and CastlingForm";
  for (std::size_t i = 0; i < adapterOptionCount; ++i) {
    if (platform::EqualsIgnoreCase(key, adapterOptions[i].name))
      return why + " (" + adapterOptions[i].name + " belongs in [OPTIONS])";
  }
  return why;
}

namespace {

// Exact, lower-case words; type keeps its old value when none matches.
bool ParseOptionType(const std::string& text, OptionType& type) {
  static constexpr struct {
    const char* word;
    OptionType type;
  } types[] = {{"spin", OptionType::Spin},
               {"check", OptionType::Check},
               {"button", OptionType::Button},
               {"combo", OptionType::Combo},
               {"string", OptionType::String}};
  for (const auto& entry : types) {
    if (text == entry.word) {
      type = entry.type;
      return true;
    }
  }
  return false;
}

}  // namespace

bool Configuration::ReadEngineDefinition(const std::string& fileName, std::string* whyNot) {
  platform::TextFile file;
  if (!file.Open(fileName, platform::TextFile::Read, false, platform::TextFile::OpenExisting,
                 false)) {
    // Asked for at once, before another system call can replace the error.
    if (whyNot != nullptr) *whyNot = platform::LastErrorText();
    return false;
  }
  file.SkipByteOrderMark();
  Section section = Section::None;
  std::string line;
  // [OPTIONS] keys that set nothing, judged once the whole file is known.
  std::vector<std::string> unknownKeys;
  const std::string shownName = place.file.empty() ? fileName : place.file;
  while (file.ReadLine(line)) {
    line = platform::Trim(line);
    if (line.empty() || line[0] == ';') continue;
    if (ReadSectionHeader(line, section)) continue;
    if (section == Section::None) continue;
    // The first "=" splits the line, so a value may hold more of them: "InitString = a=b" gives
    // "a=b".
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = platform::Trim(std::string_view(line).substr(0, equals));
    const std::string value = platform::Trim(std::string_view(line).substr(equals + 1));
    switch (section) {
      case Section::Engine: {
        std::string refused;
        if (!HandleEngineKey(definition, key, value, refused))
          Tell(shownName + ": [ENGINE] key \"" + key + "\" is ignored: " +
               WhyUnknownEngineKey(key));
        if (!refused.empty()) Tell(refused);
        break;
      }
      case Section::Options:
        if (key == "Visible") {
          definition.AddVisibleOptions(value);
        } else {
          const std::string name = OptionName(key);
          // Tested against the options declared so far, before the setting is applied; the key is
          // kept as written for the message.
          if (!IsSettingName(name) && !IsDeclared(definition, name)) unknownKeys.push_back(key);
          // Takes the GUI's path, so the same rules hold: a blank value changes nothing and
          // "<empty>" stands for no text.
          HandleSetOption("setoption name " + key + " value " + value);
        }
        break;
      case Section::Extras:
        // DeclareOption refuses these names too; testing here first lets the log give the real
        // reason instead of a complaint about the line's form.
        if (xboard::SelectsVariant(key, definition.variants)) {
          io.log.Line("engine option " + key +
                          " not announced: it selects a variant, which Kolvex sets itself "
                          "(UCI_Chess960 with Variants)",
                      core::TagAdapter);
          break;
        }
        if (!definition.DeclareOption(key, value))
          Tell(shownName + ": [EXTRAS] line \"" + line +
               "\" declares no option: it is not NAME = COMMAND|TYPE|DEFAULT|... with a type "
               "spin, check, button, combo or string (a spin or check needs two more fields)");
        break;
      case Section::None:
        break;
    }
  }
  file.Close();
  for (const std::string& key : unknownKeys)
    Tell(shownName + ": [OPTIONS] key \"" + key + "\" is ignored: " +
         WhyUnknownOptionsKey(key, definition));
  return true;
}

bool EngineDefinition::DeclareOption(const std::string& key, const std::string& value) {
  std::vector<std::string> fields = SplitFields(value, "|");
  EngineOption option;
  // Field 0 is the command template and field 1 the type; the fields after them depend on the
  // type.
  if (key.empty() || fields.size() < 2 || !ParseOptionType(fields[1], option.type)) return false;
  if (xboard::SelectsVariant(key, variants)) return false;
  // A cut template could lose its placeholder or send half a command: refuse it instead.
  if (fields[0].size() > CommandTemplateLimit) return false;

  switch (option.type) {
    case OptionType::Button:
      break;
    case OptionType::Combo:
      if (fields.size() > 2) option.defaultText = fields[2];
      // "cmd|combo|a|a|b" gives the default "a" and, from field 3 on, the choices "a|b", joined
      // again for ComboChoices to split.
      for (std::size_t i = 3; i < fields.size(); ++i) {
        if (i > 3) option.minText.push_back('|');
        option.minText += fields[i];
      }
      break;
    case OptionType::String:
      option.defaultText = fields.size() > 2 ? fields[2] : std::string(EmptyText);
      break;
    case OptionType::Spin:
    case OptionType::Check:
      // "cmd|spin|5|0|10" has exactly five fields: default 5, minimum 0, maximum 10. For a check
      // the last two are the texts sent for off and on.
      if (fields.size() < 5) return false;
      option.defaultText = fields[2];
      option.minText = fields[3];
      option.maxText = fields[4];
      break;
  }

  option.name = key;
  // Decoded after the split and the length test, so both work on the text as written in the file.
  option.command = platform::Unescape(fields[0]);
  if (option.type == OptionType::Spin) {
    // A spin template "depth" becomes "depth %i"; without a placeholder the value would have no
    // place to go.
    if (option.command.find("%i") == std::string::npos) option.command += " %i";
  } else if (option.type != OptionType::Button) {
    if (option.command.find("%s") == std::string::npos) option.command += " %s";
  }
  options.push_back(std::move(option));
  return true;
}

void EngineDefinition::AddVisibleOptions(const std::string& value) {
  // Set before any name is looked at: an empty Visible line by itself makes IsOptionVisible false
  // for every name.
  visibleListGiven = true;
  for (const std::string& item : SplitFields(value, ",")) {
    std::string optionName = platform::Trim(item);
    if (!optionName.empty()) visible.push_back(std::move(optionName));
  }
}

bool EngineDefinition::IsOptionVisible(const std::string& optionName) const {
  if (!visibleListGiven) return true;
  for (const std::string& shown : visible) {
    if (shown == optionName) return true;
  }
  return false;
}

}  // namespace config
