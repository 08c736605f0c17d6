/*
 * Turns an option back into the text line that declares it, and first says whether that can be
 * done without loss. The checks mirror the reading side: what DeclareOption would refuse or split,
 * and what HandleSetOption would join, drop or take for a keyword, is objected to here. A caller
 * needs an empty answer from WhyNotWritable before it builds the line, since the builder checks
 * nothing itself. No state is shared; both work on the option alone.
 */
#include "config/definition_writer.h"

#include "config/settings.h"
#include "platform/text.h"

namespace config {
namespace {

// The same limit as DeclareOption's, so a command that passes here is not refused there for its
// length.
constexpr std::size_t CommandTemplateLimit = 255;

const char* TypeWord(OptionType type) {
  switch (type) {
    case OptionType::Spin:
      return "spin";
    case OptionType::Check:
      return "check";
    case OptionType::Button:
      return "button";
    case OptionType::Combo:
      return "combo";
    case OptionType::String:
      return "string";
  }
  return "";
}

// One backslash becomes two, which Unescape in DeclareOption folds into one again; other
// characters pass as they are.
std::string EscapedCommand(const std::string& command) {
  std::string out;
  for (char c : command) {
    out += c;
    if (c == '\\') out += '\\';
  }
  return out;
}

bool HasWord(std::string_view text, std::string_view word) {
  for (std::string_view token : platform::Tokens(text))
    if (token == word) return true;
  return false;
}

// The texts the GUI shows and sends back after the option's name: every field but the command.
std::vector<std::string> ShownTexts(const EngineOption& option) {
  std::vector<std::string> texts = {option.defaultText, option.minText, option.maxText};
  if (option.type == OptionType::Combo) {
    // A combo keeps its choices joined by "|" in minText, so they are split first; testing the
    // joined text for "|" would refuse a combo of two choices.
    texts = ComboChoices(option.minText);
    texts.push_back(option.defaultText);
  }
  return texts;
}

}  // namespace

bool ReadsBackFromOptionsLine(std::string_view value) {
  if (value.empty() || value == EmptyText) return false;
  // Rebuilds the value the way JoinWords does: "a  b" comes back as "a b" and differs, as does a
  // leading or trailing blank.
  std::string joined;
  for (std::string_view word : platform::Tokens(value)) {
    if (!joined.empty()) joined += ' ';
    joined += word;
  }
  return joined == value;
}

std::string WhyNotWritable(const EngineOption& option) {
  const std::string& name = option.name;
  if (name.empty()) return "it has no name";
  if (name.find('=') != std::string::npos) return "its name holds \"=\"";
  if (name.find('|') != std::string::npos) return "its name holds \"|\"";
  if (name[0] == ';') return "its name starts with \";\"";
  // The GUI sends the name back in setoption, word by word; UCI takes these words as keywords.
  if (!ReadsBackFromOptionsLine(name)) return "its name has blanks the GUI would not send back";
  for (const char* keyword : {"name", "type", "value"})
    if (HasWord(name, keyword)) return std::string("its name holds the word \"") + keyword + "\"";
  // HandleSetOption tries the adapter's names before the engine's, so such an option would be
  // shadowed.
  if (IsAdapterOption(name)) return "its name is one of the adapter's own options";
  for (const std::string& text : ShownTexts(option)) {
    if (text.find('|') != std::string::npos) return "\"" + text + "\" holds \"|\"";
    if (option.type == OptionType::Combo && HasWord(text, "var"))
      return "its choice \"" + text + "\" holds the word \"var\"";
  }
  if (option.type == OptionType::Combo && option.minText.empty()) return "it has no choices";
  // Fields are never empty in the file: an empty one would shift the ones after it.
  const bool needsAll = option.type == OptionType::Spin || option.type == OptionType::Check;
  if ((needsAll && (option.minText.empty() || option.maxText.empty())) ||
      ((needsAll || option.type == OptionType::Combo) && option.defaultText.empty()))
    return "it lacks a value";
  // Measured with backslashes doubled, because the reader compares the raw field before decoding
  // it.
  if (EscapedCommand(option.command).size() > CommandTemplateLimit)
    return "its command would pass 255 characters";
  return "";
}

std::string ExtrasLine(const EngineOption& option) {
  std::string line =
      option.name + " = " + EscapedCommand(option.command) + "|" + TypeWord(option.type);
  switch (option.type) {
    case OptionType::Button:
      break;
    case OptionType::String:
      // No field at all reads back as "<empty>"; an empty field would not exist.
      if (!option.defaultText.empty() && option.defaultText != EmptyText)
        line += "|" + option.defaultText;
      break;
    case OptionType::Combo:
      line += "|" + option.defaultText + "|" + option.minText;
      break;
    case OptionType::Spin:
    case OptionType::Check:
      line += "|" + option.defaultText + "|" + option.minText + "|" + option.maxText;
      break;
  }
  return line;
}

}  // namespace config
