#include "config/settings.h"

#include <algorithm>
#include <string_view>

#include "config/definition_place.h"
#include "config/engine_definition.h"
#include "config/pre_setup.h"
#include "core/adapter_state.h"
#include "core/channels.h"
#include "core/traffic_log.h"
#include "platform/shell.h"
#include "platform/text.h"

namespace config {

SettingsRecord Settings;
std::vector<std::string> pendingEngineCommands;
EngineHooks engineHooks;
SearchHooks searchHooks;

namespace {

constexpr std::size_t TextValueLimit = 255;      // InitString and HashCommand, before decoding
constexpr std::size_t OptionCommandLimit = 255;  // a formatted engine-option command
constexpr std::size_t HashCommandLimit = 79;     // a formatted hash command

std::string JoinWords(const std::vector<std::string_view>& words, std::size_t from,
                      std::size_t to) {
  std::string joined;
  for (std::size_t i = from; i < to; ++i) {
    if (i > from) joined.push_back(' ');
    joined.append(words[i]);
  }
  return joined;
}

std::string DecodeText(const std::string& value) {
  return platform::Unescape(std::string_view(value).substr(0, TextValueLimit));
}

char FirstUpper(const std::string& value) {
  char c = value[0];
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Choices are decided by the first character; an empty value (from "<empty>") is no choice.
bool ReadChoice(const std::string& value, char one, char two, std::int32_t first,
                std::int32_t second, std::int32_t& out) {
  if (value.empty()) return false;
  char c = FirstUpper(value);
  if (c == '1' || c == one) {
    out = first;
  } else if (c == '2' || c == two) {
    out = second;
  } else {
    out = 0;
  }
  return true;
}

// An empty boolean value keeps the previous one, and then the option does nothing at all.
bool ReadBoolean(const std::string& value, bool& out) {
  if (value.empty()) return false;
  out = ReadBooleanValue(value);
  return true;
}

void StoreBoolean(const std::string& value, bool& field) {
  ReadBoolean(value, field);
}

void SetHash(const std::string& value) {
  std::int64_t hash = ReadNumberValue(value);
  if (hash == Settings.Hash) return;
  Settings.Hash = hash;
  SendHashCommand();
}

void SetComputer(const std::string& value) {
  if (!ReadBoolean(value, Settings.Computer)) return;
  if (Settings.Computer && EngineRuns()) core::SendToEngine("computer");
}

void SetShowThinkingMove(const std::string& value) {
  if (!ReadBoolean(value, Settings.ShowThinkingMove)) return;
  if (searchHooks.statusPollOff != nullptr) searchHooks.statusPollOff();
}

void SetPonder(const std::string& value) {
  if (!ReadBoolean(value, Settings.Ponder)) return;
  SendPonderMode();
}

void SetLogfile(const std::string& value) {
  bool on = false;
  if (!ReadBoolean(value, on)) return;
  if (on) {
    core::OpenLogFile();
  } else {
    core::CloseLogFile();
  }
}

// A text that names no rule is refused: the rule in force stays, and the log says why.
void SetMateScore(const std::string& value) {
  if (!ReadMateScore(value, Settings.MateScore))
    core::LogLine("MateScore " + value +
                      " refused: not BASE+moves, BASE+plies, BASE-moves or "
                      "BASE-plies with BASE above 1000",
                  core::TagAdapter);
}

void SetPriority(const std::string& value) {
  std::int32_t priority = 0;
  if (ReadChoice(value, 'B', 'L', -1, -15, priority))
    core::Adapter().savedThreadPriority.store(priority);
}

struct AdapterOption {
  const char* name;
  void (*apply)(const std::string& value);
};

// The adapter's own options, tested in this order before a name goes to the engine options.
const AdapterOption adapterOptions[] = {
    {"Program", [](const std::string& v) { Settings.Program = v; }},
    {"InitString", [](const std::string& v) { Settings.InitString = DecodeText(v); }},
    {"HashCommand",
     [](const std::string& v) {
       std::string command = DecodeText(v);
       if (!command.empty() && command.find("%i") == std::string::npos) command += " %i";
       Settings.HashCommand = command;
     }},
    {"InitTime", [](const std::string& v) { Settings.InitTime = ReadNumberValue(v); }},
    {"Delay", [](const std::string& v) { Settings.Delay = ReadNumberValue(v); }},
    {"Hash", SetHash},
    {"Protocol", [](const std::string& v) { Settings.Protocol = ReadNumberValue(v); }},
    {"Edit", [](const std::string& v) { ReadChoice(v, 'E', 'C', 1, 2, Settings.Edit); }},
    {"Priority", SetPriority},
    {"AddHintMove", [](const std::string& v) { StoreBoolean(v, Settings.AddHintMove); }},
    {"Analyze", [](const std::string& v) { StoreBoolean(v, Settings.Analyze); }},
    {"UseUndo", [](const std::string& v) { StoreBoolean(v, Settings.UseUndo); }},
    {"RunIdle", [](const std::string& v) { StoreBoolean(v, Settings.RunIdle); }},
    {"TerminateHard", [](const std::string& v) { StoreBoolean(v, Settings.TerminateHard); }},
    {"HashOnCommandline",
     [](const std::string& v) { StoreBoolean(v, Settings.HashOnCommandline); }},
    {"WhiteScore", [](const std::string& v) { StoreBoolean(v, Settings.WhiteScore); }},
    {"OwnBook", [](const std::string& v) { StoreBoolean(v, Settings.OwnBook); }},
    {"Computer", SetComputer},
    {"ShowThinkingMove", SetShowThinkingMove},
    {"Ponder", SetPonder},
    {"LevelExtend",
     [](const std::string& v) { ReadChoice(v, 'S', 'F', 1, 2, Settings.LevelExtend); }},
    {"Logfile", SetLogfile},
    {"MateScore", SetMateScore},
};

std::string FillText(const std::string& command, const std::string& text) {
  return platform::FillTemplate(command, false, 0, text, OptionCommandLimit);
}

bool StartsWithDigit(const std::string& value) {
  return !value.empty() && value[0] >= '0' && value[0] <= '9';
}

// The value a combo option uses: a choice itself, a zero-based index into the choices, or any
// other text that does not start with a digit; false when an index names no choice.
bool ResolveComboValue(const EngineOption& option, std::string& value) {
  if (!StartsWithDigit(value)) return true;
  std::vector<std::string> choices = ComboChoices(option.minText);
  for (const std::string& choice : choices) {
    if (choice == value) return true;
  }
  std::int64_t index = platform::ReadInt64(value);
  if (index < 0 || index >= static_cast<std::int64_t>(choices.size())) return false;
  value = choices[static_cast<std::size_t>(index)];
  return true;
}

}  // namespace

std::int64_t ReadNumberValue(const std::string& value) {
  return platform::ReadInt64(value);
}

bool ReadBooleanValue(const std::string& value) {
  return !value.empty() && (value[0] == 'T' || value[0] == 't');
}

std::int64_t EngineDelay() {
  core::StateGuard guard(core::StateLock());
  return Settings.Delay;
}

namespace {
[[maybe_unused]] const bool delaySourceInstalled = (core::SetEngineDelaySource(EngineDelay), true);
}  // namespace

bool IsAdapterOption(const std::string& name) {
  if (name == "Help") return true;
  return std::any_of(std::begin(adapterOptions), std::end(adapterOptions),
                     [&](const AdapterOption& option) { return name == option.name; });
}

bool EngineRuns() {
  return engineHooks.isRunning != nullptr && engineHooks.isRunning();
}

void HandleSetOption(const std::string& line) {
  std::vector<std::string_view> words = platform::Tokens(line);
  if (words.size() < 3) return;
  std::size_t valueWord = 2;
  while (valueWord < words.size() && words[valueWord] != "value") ++valueWord;
  std::string name = JoinWords(words, 2, valueWord);

  if (valueWord == words.size()) {
    if (name == "Help") {
      platform::OpenDocument(BesideDefinitionIfMissing("Kolvex.html"));
    } else {
      ApplyEngineOption(name, "");
    }
    return;
  }
  std::string value = JoinWords(words, valueWord + 1, words.size());
  if (value.empty()) return;
  if (value == EmptyText) value.clear();

  core::StateGuard guard(core::StateLock());
  for (const AdapterOption& option : adapterOptions) {
    if (name == option.name) {
      option.apply(value);
      return;
    }
  }
  ApplyEngineOption(name, value);
}

void ApplyEngineOption(const std::string& name, const std::string& value) {
  core::StateGuard guard(core::StateLock());
  auto found = std::find_if(engineOptions.begin(), engineOptions.end(),
                            [&](const EngineOption& option) { return option.name == name; });
  if (found == engineOptions.end()) return;
  const EngineOption& option = *found;

  switch (option.type) {
    case OptionType::Spin:
      if (value.empty()) return;
      SendOrQueue(platform::FillTemplate(option.command, true, ReadNumberValue(value), "",
                                         OptionCommandLimit));
      return;
    case OptionType::Button:
      SendOrQueue(option.command);
      return;
    case OptionType::Check: {
      if (value.empty()) return;
      bool on = value[0] == 't' || value[0] == 'T' || value[0] == '1';
      SendOrQueue(FillText(option.command, on ? option.maxText : option.minText));
      return;
    }
    case OptionType::Combo: {
      if (value.empty()) return;
      std::string chosen = value;
      if (!ResolveComboValue(option, chosen)) return;
      if (option.command == "<readfile> %s") {
        ReadPreSetup(chosen);
      } else {
        SendOrQueue(FillText(option.command, chosen));
      }
      return;
    }
    case OptionType::String:
      SendOrQueue(FillText(option.command, value));
      return;
  }
}

void SendOrQueue(const std::string& command) {
  core::StateGuard guard(core::StateLock());
  if (!EngineRuns()) {
    pendingEngineCommands.push_back(command);
    return;
  }
  core::SendToEngine(command);
  // Such a command may have reset the engine's game ("new" on a button, a pre-setup file).
  if (engineHooks.engineGameReset != nullptr) engineHooks.engineGameReset();
}

void SendHashCommand() {
  core::StateGuard guard(core::StateLock());
  if (!EngineRuns() || Settings.HashOnCommandline) return;
  if (Settings.HashCommand.empty() || Settings.HashCommand == EmptyText) return;
  core::SendToEngine(
      platform::FillTemplate(Settings.HashCommand, true, Settings.Hash, "", HashCommandLimit));
}

void SendPonderMode() {
  core::StateGuard guard(core::StateLock());
  if (!EngineRuns()) return;
  core::SendToEngine(Settings.Ponder ? "hard" : "hard\neasy");
}

}  // namespace config
