#include "gui/option_announcement.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "config/engine_definition.h"
#include "config/mate_score.h"
#include "config/settings.h"
#include "core/adapter_state.h"
#include "core/channels.h"
#include "core/traffic_log.h"
#include "gui/gui_text.h"

namespace gui {

namespace {

using config::Settings;

const char* Flag(bool value) {
  return value ? "true" : "false";
}

// Decoded texts may hold line breaks, which would split the option line; they are shown as
// the escapes that set them.
std::string OnOneLine(const std::string& text) {
  std::string shown;
  for (char c : text) {
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else {
      shown.push_back(c);
    }
  }
  return shown;
}

const char* Choice(std::int32_t value, const char* first, const char* second, const char* third) {
  if (value == 1) return second;
  if (value == 2) return third;
  return first;
}

const char* PriorityChoice(std::int32_t priority) {
  if (priority == -15) return "Low";
  if (priority == -1) return "BelowNormal";
  return "Normal";
}

struct AdapterOptionLine {
  const char* name;
  const char* type;
  std::string (*defaultText)();
  const char* tail;  // range or choices after the default
};

// The adapter's own options, in the order they are announced.
const AdapterOptionLine adapterOptionLines[] = {
    {"Program", "string", [] { return Settings.Program; }, ""},
    {"InitString", "string", [] { return OnOneLine(Settings.InitString); }, ""},
    {"Hash", "spin", [] { return std::to_string(Settings.Hash); }, " min 0 max 256"},
    {"HashCommand", "string", [] { return OnOneLine(Settings.HashCommand); }, ""},
    {"HashOnCommandline", "check", [] { return std::string(Flag(Settings.HashOnCommandline)); },
     ""},
    {"InitTime", "spin", [] { return std::to_string(Settings.InitTime); }, " min 0 max 30"},
    {"Delay", "spin", [] { return std::to_string(Settings.Delay); }, " min 0 max 1000"},
    {"Edit", "combo",
     [] { return std::string(Choice(Settings.Edit, "setboard", "edit", "cb-edit")); },
     " var setboard var edit var cb-edit"},
    {"Ponder", "check", [] { return std::string(Flag(Settings.Ponder)); }, ""},
    {"OwnBook", "check", [] { return std::string(Flag(Settings.OwnBook)); }, ""},
    {"ShowThinkingMove", "check", [] { return std::string(Flag(Settings.ShowThinkingMove)); }, ""},
    {"Analyze", "check", [] { return std::string(Flag(Settings.Analyze)); }, ""},
    {"UseUndo", "check", [] { return std::string(Flag(Settings.UseUndo)); }, ""},
    {"WhiteScore", "check", [] { return std::string(Flag(Settings.WhiteScore)); }, ""},
    {"AddHintMove", "check", [] { return std::string(Flag(Settings.AddHintMove)); }, ""},
    {"Logfile", "check", [] { return std::string(Flag(core::LogFileIsOpen())); }, ""},
    {"Priority", "combo",
     [] { return std::string(PriorityChoice(core::Adapter().savedThreadPriority.load())); },
     " var Normal var BelowNormal var Low"},
    {"RunIdle", "check", [] { return std::string(Flag(Settings.RunIdle)); }, ""},
    {"Computer", "check", [] { return std::string(Flag(Settings.Computer)); }, ""},
    {"LevelExtend", "combo",
     [] { return std::string(Choice(Settings.LevelExtend, "Progressive", "Strict", "Failsafe")); },
     " var Progressive var Strict var Failsafe"},
    {"Protocol", "spin", [] { return std::to_string(Settings.Protocol); }, " min 1 max 2"},
};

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

std::string AdapterOptionText(const AdapterOptionLine& option) {
  if (std::string_view(option.type) == "string")
    return StringOptionLine(option.name, option.defaultText());
  return CutToLineLimit(std::string("option name ") + option.name + " type " + option.type +
                        " default " + option.defaultText() + option.tail);
}

}  // namespace

void AnnounceOptions() {
  core::StateGuard guard(core::StateLock());
  if (config::IsOptionVisible("Extras")) {
    for (const config::EngineOption& option : config::engineOptions)
      core::SendToGui(EngineOptionLine(option));
  }
  for (const AdapterOptionLine& option : adapterOptionLines) {
    if (config::IsOptionVisible(option.name)) core::SendToGui(AdapterOptionText(option));
  }
  if (config::IsOptionVisible("Help")) core::SendToGui("option name Help type button");
  // Last, so that the options announced before it keep their order.
  if (config::IsOptionVisible("MateScore"))
    core::SendToGui("option name MateScore type string default " +
                    config::MateScoreText(Settings.MateScore));
}

}  // namespace gui
