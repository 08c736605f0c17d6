#include "gui/option_announcement.h"

#include <string>
#include <string_view>
#include <utility>

#include "gui/gui_text.h"

namespace gui {

namespace {

// A string's value follows its line whole: a GUI sends every default back with "setoption",
// and a cut one would change the setting (a long Program would start nothing). Only the text
// before it keeps the limit; when that alone is too long, the line is cut there.
std::string StringOptionLine(const std::string& name, const std::string& value) {
  std::string head = "option name " + name + " type string default ";
  if (head.size() > LineLimit) return CutToLineLimit(std::move(head));
  return head + value;
}

std::string EngineOptionLine(const config::EngineOption& option) {
  std::string line = "option name " + option.name + " type ";
  switch (option.type) {
    case config::OptionType::Spin:
      return CutToLineLimit(line + "spin default " + option.defaultText + " min " + option.minText +
                            " max " + option.maxText);
    case config::OptionType::Button:
      return CutToLineLimit(line + "button");
    case config::OptionType::Check:
      return CutToLineLimit(line + "check default " + option.defaultText);
    case config::OptionType::String:
      return StringOptionLine(option.name, option.defaultText);
    case config::OptionType::Combo:
      // Only the text before the choices keeps the limit: every choice is announced. A name
      // too long to leave room for "default" gets none: choices after a cut name would read as
      // part of it.
      if (line.size() + std::string_view("combo default ").size() > LineLimit)
        return CutToLineLimit(line + "combo default ");
      line = CutToLineLimit(line + "combo default " + option.defaultText);
      for (const std::string& choice : config::ComboChoices(option.minText)) {
        line += " var ";
        line += choice;
      }
      return line;
  }
  return line;
}

std::string AdapterOptionText(const config::AdapterOption& option,
                              const config::Configuration& config) {
  if (std::string_view(option.type) == "string")
    return StringOptionLine(option.name, option.current(config));
  return CutToLineLimit(std::string("option name ") + option.name + " type " + option.type +
                        " default " + option.current(config) + option.tail);
}

}  // namespace

void AnnounceOptions(config::Configuration& config) {
  core::GuiChannel& out = config.io.gui;
  const config::EngineDefinition& definition = config.definition;
  if (definition.IsOptionVisible("Extras")) {
    for (const config::EngineOption& option : definition.options) out.Send(EngineOptionLine(option));
  }
  // MateScore, the last of the table, comes after "Help", so that the options announced before
  // it kept their order when it was added.
  const std::string_view last = "MateScore";
  for (std::size_t i = 0; i < config::adapterOptionCount; ++i) {
    const config::AdapterOption& option = config::adapterOptions[i];
    if (option.name == last) continue;
    if (definition.IsOptionVisible(option.name)) out.Send(AdapterOptionText(option, config));
  }
  // A button that opens nothing is not offered.
  if (definition.IsOptionVisible("Help") && !config.HelpFile().empty())
    out.Send("option name Help type button");
  for (std::size_t i = 0; i < config::adapterOptionCount; ++i) {
    const config::AdapterOption& option = config::adapterOptions[i];
    if (option.name == last && definition.IsOptionVisible(option.name))
      out.Send(AdapterOptionText(option, config));
  }
  // GUIs and runners take this option for "the engine plays Chess960", so it is there exactly
  // when the engine can, whatever Visible says, and never comes from the engine's own options.
  if (config::WhyNoChess960(config).empty())
    out.Send(std::string("option name ") + config::Chess960Option + " type check default " +
             (config.settings.UCI_Chess960 ? "true" : "false"));
}

}  // namespace gui
