#include "config/engine_definition.h"

#include <string_view>

#include "config/settings.h"
#include "platform/text.h"
#include "platform/text_file.h"

namespace config {

namespace {

constexpr std::size_t CommandTemplateLimit = 255;

enum class Section { None, Engine, Options, Extras };

std::vector<std::string> SplitFields(std::string_view text, const char* delimiter) {
  std::vector<std::string> fields;
  for (std::string_view field : platform::Tokens(text, delimiter)) fields.emplace_back(field);
  return fields;
}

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

void HandleEngineKey(EngineDefinition& definition, const std::string& key,
                     const std::string& value, core::TrafficLog& log) {
  if (platform::EqualsIgnoreCase(key, "Variants")) {
    definition.variants = xboard::ReadVariantList(value);
  } else if (platform::EqualsIgnoreCase(key, "CastlingForm")) {
    if (!xboard::ReadCastlingForm(value, definition.castlingForm))
      log.Line("CastlingForm " + value + " refused: not O-O, king takes rook or king to square",
               core::TagAdapter);
  } else if (platform::EqualsIgnoreCase(key, "Name")) {
    definition.name = value;
  } else if (platform::EqualsIgnoreCase(key, "Author")) {
    definition.author = value;
  } else if (platform::EqualsIgnoreCase(key, "Visible")) {
    definition.AddVisibleOptions(value);
  }
}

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

bool Configuration::ReadEngineDefinition(const std::string& fileName) {
  platform::TextFile file;
  if (!file.Open(fileName, platform::TextFile::Read, false, platform::TextFile::OpenExisting,
                 false))
    return false;
  file.SkipByteOrderMark();
  Section section = Section::None;
  std::string line;
  while (file.ReadLine(line)) {
    line = platform::Trim(line);
    if (line.empty() || line[0] == ';') continue;
    if (ReadSectionHeader(line, section)) continue;
    if (section == Section::None) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = platform::Trim(std::string_view(line).substr(0, equals));
    const std::string value = platform::Trim(std::string_view(line).substr(equals + 1));
    switch (section) {
      case Section::Engine:
        HandleEngineKey(definition, key, value, io.log);
        break;
      case Section::Options:
        if (key == "Visible") {
          definition.AddVisibleOptions(value);
        } else {
          HandleSetOption("setoption name " + key + " value " + value);
        }
        break;
      case Section::Extras:
        if (xboard::SelectsVariant(key, definition.variants)) {
          io.log.Line("engine option " + key +
                          " not announced: it selects a variant, which Kolvex sets itself "
                          "(UCI_Chess960 with Variants)",
                      core::TagAdapter);
          break;
        }
        definition.DeclareOption(key, value);
        break;
      case Section::None:
        break;
    }
  }
  file.Close();
  return true;
}

bool EngineDefinition::DeclareOption(const std::string& key, const std::string& value) {
  std::vector<std::string> fields = SplitFields(value, "|");
  EngineOption option;
  if (key.empty() || fields.size() < 2 || !ParseOptionType(fields[1], option.type)) return false;
  if (xboard::SelectsVariant(key, variants)) return false;
  // A cut template could lose its placeholder or send half a command: refuse it instead.
  if (fields[0].size() > CommandTemplateLimit) return false;

  switch (option.type) {
    case OptionType::Button:
      break;
    case OptionType::Combo:
      if (fields.size() > 2) option.defaultText = fields[2];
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
      if (fields.size() < 5) return false;
      option.defaultText = fields[2];
      option.minText = fields[3];
      option.maxText = fields[4];
      break;
  }

  option.name = key;
  option.command = platform::Unescape(fields[0]);
  if (option.type == OptionType::Spin) {
    if (option.command.find("%i") == std::string::npos) option.command += " %i";
  } else if (option.type != OptionType::Button) {
    if (option.command.find("%s") == std::string::npos) option.command += " %s";
  }
  options.push_back(std::move(option));
  return true;
}

void EngineDefinition::AddVisibleOptions(const std::string& value) {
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
