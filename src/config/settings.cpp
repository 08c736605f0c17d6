/*
 * Applies settings, whether they come from the GUI or from the definition file: HandleSetOption
 * splits the line into name and value, tries the adapter's own option table, and hands what is
 * left to the engine's declared options. The table pairs each name with a function that shows the
 * current value and one that applies a new one. Commands meant for the engine are sent while it
 * runs and otherwise queued or left out, depending on the path. Messages for the user are likewise
 * held back from the GUI until GuiListens is called.
 */
#include "config/settings.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

#include "config/pre_setup.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "xboard/commands.h"

namespace config {

namespace {

constexpr std::size_t TextValueLimit = 255;      // InitString and HashCommand, before decoding
constexpr std::size_t OptionCommandLimit = 255;  // a formatted engine-option command
constexpr std::size_t HashCommandLimit = 79;     // a formatted hash command

// Joins the words from "from" up to but not including "to" with single blanks; an empty range
// gives an empty text.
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
  // The limit cuts the text as typed, before escapes are decoded, so the result can be shorter
  // than 255 characters.
  return platform::Unescape(std::string_view(value).substr(0, TextValueLimit));
}

char FirstUpper(const std::string& value) {
  char c = value[0];
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Choices are decided by the first character ("1" or the second's letter, "2" or the third's,
// anything else the first); an empty value (from "<empty>") is no choice.
template <typename Choice>
void ReadChoice(const std::string& value, char one, char two, Choice first, Choice second,
                Choice third, Choice& out) {
  if (value.empty()) return;
  const char c = FirstUpper(value);
  // For Priority, with 'B' and 'L': "1" or "below" gives second, "2" or "low" gives third, and
  // "Normal" or "7" gives first.
  out = c == '1' || c == one ? second : c == '2' || c == two ? third : first;
}

// A setting is true exactly when its value's first character is 'T' or 't'. An empty value
// keeps the previous one, and then the option does nothing at all.
bool ReadBoolean(const std::string& value, bool& out) {
  if (value.empty()) return false;
  out = value[0] == 'T' || value[0] == 't';
  return true;
}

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

// Turns back into words the numbers that the Priority entry stores, so both must change together;
// any other number shows as Normal.
const char* PriorityChoice(std::int32_t priority) {
  if (priority == -15) return "Low";
  if (priority == -1) return "BelowNormal";
  return "Normal";
}

// The returned words start with the letters the Edit entry reads, so a shown value sets the same
// mode again.
const char* EditChoice(EditMode mode) {
  switch (mode) {
    case EditMode::Edit:
      return "edit";
    case EditMode::CbEdit:
      return "cb-edit";
    case EditMode::Setboard:
      break;
  }
  return "setboard";
}

const char* LevelExtendChoice(LevelExtendMode mode) {
  switch (mode) {
    case LevelExtendMode::Strict:
      return "Strict";
    case LevelExtendMode::Failsafe:
      return "Failsafe";
    case LevelExtendMode::Progressive:
      break;
  }
  return "Progressive";
}

using C = Configuration;
using V = const std::string&;

// A boolean setting that does nothing but store its value.
template <bool SettingsRecord::*Field>
std::string CurrentFlag(const C& c) {
  return Flag(c.settings.*Field);
}
// The field is a template argument, so each instance is a plain function that fits the table
// without captured state.
template <bool SettingsRecord::*Field>
void StoreFlag(C& c, V v) {
  ReadBoolean(v, c.settings.*Field);
}

void SetHash(C& c, V value) {
  const std::int64_t hash = platform::ReadInt64(value);
  if (hash == c.settings.Hash) return;
  // Stored first, because SendHashCommand takes the size from the settings.
  c.settings.Hash = hash;
  c.SendHashCommand();
}

void SetComputer(C& c, V value) {
  if (!ReadBoolean(value, c.settings.Computer)) return;
  // Turning the setting off sends nothing; turning it on before the engine runs is only stored.
  if (c.settings.Computer && c.EngineRuns())
    c.io.engine.Send(xboard::Simple(xboard::Command::Kind::Computer).text);
}

void SetLogfile(C& c, V value) {
  // No field holds this setting: the log itself being open is the state, which the table entry
  // reads back.
  bool on = false;
  if (!ReadBoolean(value, on)) return;
  if (on) {
    c.io.log.Open();
  } else {
    c.io.log.Close();
  }
}

// A text that names no rule leaves no rule: a mate read by a wrong one would be worse than a
// centipawn score. The user is told why.
void SetMateScore(C& c, V value) {
  if (ReadMateScore(value, c.settings.MateScore)) return;
  // A failed ReadMateScore leaves its rule untouched, so the old one has to be cleared here.
  // "<empty>" arrives as an empty text and clears it without a complaint.
  c.settings.MateScore = MateScoreRule{};
  c.Tell("MateScore " + value +
         " refused: not BASE+moves, BASE+plies, BASE-moves or BASE-plies with BASE above 1000; "
         "scores stay centipawns");
}

}  // namespace

// Announced in this order; "Help" and "MateScore" come last (see AnnounceOptions).
const AdapterOption adapterOptions[] = {
    {"Program", "string", [](const C& c) { return c.settings.Program; }, "",
     [](C& c, V v) { c.settings.Program = v; }},
    {"InitString", "string", [](const C& c) { return OnOneLine(c.settings.InitString); }, "",
     [](C& c, V v) { c.settings.InitString = DecodeText(v); }},
    {"Hash", "spin", [](const C& c) { return std::to_string(c.settings.Hash); }, " min 0 max 256",
     SetHash},
    {"HashCommand", "string", [](const C& c) { return OnOneLine(c.settings.HashCommand); }, "",
     [](C& c, V v) {
       std::string command = DecodeText(v);
       // "memory" becomes "memory %i"; an empty command stays empty, which SendHashCommand takes
       // as having none to send.
       if (!command.empty() && command.find("%i") == std::string::npos) command += " %i";
       c.settings.HashCommand = command;
     }},
    {"HashOnCommandline", "check", CurrentFlag<&SettingsRecord::HashOnCommandline>, "", StoreFlag<&SettingsRecord::HashOnCommandline>},
    {"InitTime", "spin", [](const C& c) { return std::to_string(c.settings.InitTime); },
     " min 0 max 30", [](C& c, V v) { c.settings.InitTime = platform::ReadInt64(v); }},
    {"Delay", "spin", [](const C& c) { return std::to_string(c.settings.Delay); },
     " min 0 max 1000",
     [](C& c, V v) {
       c.settings.Delay = platform::ReadInt64(v);
       c.io.engine.SetDelay(c.settings.Delay);
     }},
    {"Edit", "combo", [](const C& c) { return std::string(EditChoice(c.settings.Edit)); },
     " var setboard var edit var cb-edit",
     [](C& c, V v) {
       ReadChoice(v, 'E', 'C', EditMode::Setboard, EditMode::Edit, EditMode::CbEdit,
                  c.settings.Edit);
     }},
    {"Ponder", "check", [](const C& c) { return std::string(Flag(c.settings.Ponder)); }, "",
     [](C& c, V v) {
       if (ReadBoolean(v, c.settings.Ponder)) c.SendPonderMode();
     }},
    {"OwnBook", "check", CurrentFlag<&SettingsRecord::OwnBook>, "", StoreFlag<&SettingsRecord::OwnBook>},
    {"ShowThinkingMove", "check",
     [](const C& c) { return std::string(Flag(c.settings.ShowThinkingMove)); }, "",
     [](C& c, V v) {
       // Runs for true and false alike; an empty value skips it.
       if (ReadBoolean(v, c.settings.ShowThinkingMove)) c.StatusPollOff();
     }},
    {"Analyze", "check", CurrentFlag<&SettingsRecord::Analyze>, "", StoreFlag<&SettingsRecord::Analyze>},
    {"UseUndo", "check", CurrentFlag<&SettingsRecord::UseUndo>, "", StoreFlag<&SettingsRecord::UseUndo>},
    {"WhiteScore", "check", CurrentFlag<&SettingsRecord::WhiteScore>, "", StoreFlag<&SettingsRecord::WhiteScore>},
    {"AddHintMove", "check", CurrentFlag<&SettingsRecord::AddHintMove>, "", StoreFlag<&SettingsRecord::AddHintMove>},
    {"Logfile", "check", [](const C& c) { return std::string(Flag(c.io.log.IsOpen())); }, "",
     SetLogfile},
    {"Priority", "combo", [](const C& c) { return std::string(PriorityChoice(c.settings.Priority)); },
     " var Normal var BelowNormal var Low",
     [](C& c, V v) {
       ReadChoice<std::int32_t>(v, 'B', 'L', 0, -1, -15, c.settings.Priority);
     }},
    {"RunIdle", "check", CurrentFlag<&SettingsRecord::RunIdle>, "", StoreFlag<&SettingsRecord::RunIdle>},
    {"Computer", "check", [](const C& c) { return std::string(Flag(c.settings.Computer)); }, "",
     SetComputer},
    {"LevelExtend", "combo",
     [](const C& c) { return std::string(LevelExtendChoice(c.settings.LevelExtend)); },
     " var Progressive var Strict var Failsafe",
     [](C& c, V v) {
       ReadChoice(v, 'S', 'F', LevelExtendMode::Progressive, LevelExtendMode::Strict,
                  LevelExtendMode::Failsafe, c.settings.LevelExtend);
     }},
    {"TerminateHard", "check", CurrentFlag<&SettingsRecord::TerminateHard>, "", StoreFlag<&SettingsRecord::TerminateHard>},
    {"Protocol", "spin", [](const C& c) { return std::to_string(c.settings.Protocol); },
     " min 1 max 2", [](C& c, V v) { c.settings.Protocol = platform::ReadInt64(v); }},
    {"MateScore", "string", [](const C& c) { return MateScoreText(c.settings.MateScore); }, "",
     SetMateScore},
};
const std::size_t adapterOptionCount = std::size(adapterOptions);


bool IsAdapterOption(const std::string& name) {
  // HandleSetOption treats these two names outside the table, so a search of the table alone would
  // miss them.
  if (name == "Help" || name == Chess960Option) return true;
  return std::any_of(std::begin(adapterOptions), std::end(adapterOptions),
                     [&](const AdapterOption& option) { return name == option.name; });
}

// An empty result means Chess960 can be turned on; SetChess960 asks before switching on, not off.
std::string WhyNoChess960(const Configuration& config) {
  if (!config.definition.PlaysChess960())
    return "the engine definition file lists no variant fischerandom (Variants)";
  if (config.settings.Edit != EditMode::Setboard)
    return std::string("positions go by ") + EditChoice(config.settings.Edit) +
           ", which cannot carry Chess960's castling rights; setboard can";
  return "";
}

namespace {

void SetChess960(Configuration& c, const std::string& value) {
  bool on = false;
  if (!ReadBoolean(value, on)) return;
  if (on) {
    const std::string why = WhyNoChess960(c);
    if (!why.empty()) {
      c.io.gui.Send(std::string("info string ") + Chess960Option + " refused: " + why);
      c.io.log.Line(std::string(Chess960Option) + " refused: " + why, core::TagAdapter);
      return;
    }
  }
  // Setting the value it already has must not reset the engine's game.
  if (on == c.settings.UCI_Chess960) return;
  c.settings.UCI_Chess960 = on;
  // The engine's game is of the other rules: the next search starts a new one.
  c.EngineGameReset();
}

}  // namespace

void Configuration::Tell(const std::string& text) {
  // One line each: a line break in a value must not start a second, unchecked line.
  // A line a GUI can show: a name from a huge definition-file line is cut.
  constexpr std::size_t TellLimit = 1000;
  std::string line = text.substr(0, TellLimit);
  // Compared as unsigned, since a signed char would make the bytes of UTF-8 letters negative and
  // blank them too.
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  io.log.Line(line, core::TagAdapter);
  if (guiListens_) {
    io.gui.Send("info string " + line);
  } else {
    // Kept until GuiListens; the log has the line already.
    untold_.push_back(std::move(line));
  }
}

void Configuration::GuiListens() {
  guiListens_ = true;
  // The exchange empties the list, so a second call does not send the lines again.
  for (const std::string& line : std::exchange(untold_, {})) io.gui.Send("info string " + line);
}

std::string Configuration::HelpFile() const {
  const std::string here = place.BesideIfMissing("Kolvex.html");
  // BesideIfMissing returns the bare name when it finds nothing, so the result has to be tested.
  if (platform::PathExists(here)) return here;
  const std::string program = platform::ExecutableDirectory();
  // Without a directory the names below would be looked up from the current one.
  if (program.empty()) return "";
  // Beside the program (the .zip), else where the .deb and "cmake --install" put it.
  for (const char* relative : {"Kolvex.html", "../share/doc/kolvex/Kolvex.html"}) {
    std::string candidate = program + relative;
    if (platform::PathExists(candidate)) return candidate;
  }
  return "";
}

void Configuration::StatusPollOff() {
  if (links_.statusPollOff) links_.statusPollOff();
}

// "setoption name Clear Hash value a b" gives the name "Clear Hash" and the value "a b". The first
// two words are skipped unread, so the caller must pass a setoption line.
void Configuration::HandleSetOption(const std::string& line) {
  std::vector<std::string_view> words = platform::Tokens(line);
  if (words.size() < 3) return;
  // The first "value" from word 2 on ends the name, which is why WhyNotWritable refuses a name
  // holding that word.
  std::size_t valueWord = 2;
  while (valueWord < words.size() && words[valueWord] != "value") ++valueWord;
  std::string name = JoinWords(words, 2, valueWord);

  if (valueWord == words.size()) {
    if (name == "Help") {
      const std::string help = HelpFile();
      if (help.empty()) {
        Tell("Help: no help file Kolvex.html was found");
      } else {
        platform::OpenDocument(help);
      }
    } else {
      // This is how a button is pressed; a spin, check or combo does nothing without a value.
      ApplyEngineOption(name, "");
    }
    return;
  }
  std::string value = JoinWords(words, valueWord + 1, words.size());
  // "value" with nothing after it is ignored, whereas "<empty>" goes on as an empty text: it
  // clears a text such as InitString but leaves a flag as it was.
  if (value.empty()) return;
  if (value == EmptyText) value.clear();

  // The adapter's names come first, so they win over an engine option of the same name.
  for (const AdapterOption& option : adapterOptions) {
    if (name == option.name) {
      option.apply(*this, value);
      return;
    }
  }
  if (name == Chess960Option) {
    SetChess960(*this, value);
    return;
  }
  ApplyEngineOption(name, value);
}

namespace {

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
  // Choices are compared before the index is tried: with "1|2|4", the value "2" means the choice
  // "2", not the one at index 2, which is "4".
  for (const std::string& choice : choices) {
    if (choice == value) return true;
  }
  std::int64_t index = platform::ReadInt64(value);
  if (index < 0 || index >= static_cast<std::int64_t>(choices.size())) return false;
  value = choices[static_cast<std::size_t>(index)];
  return true;
}

}  // namespace

void Configuration::ApplyEngineOption(const std::string& name, const std::string& value) {
  auto found = std::find_if(definition.options.begin(), definition.options.end(),
                            [&](const EngineOption& option) { return option.name == name; });
  if (found == definition.options.end()) return;
  const EngineOption& option = *found;

  std::vector<std::string> commands;
  switch (option.type) {
    case OptionType::Spin:
      if (value.empty()) return;
      commands.push_back(platform::FillTemplate(option.command, true, platform::ReadInt64(value),
                                                "", OptionCommandLimit));
      break;
    case OptionType::Button:
      // Sent as it stands, and the return keeps it out of optionCommands_: OptionCommands lists no
      // button presses.
      SendOrQueue(option.command);
      return;
    case OptionType::Check: {
      if (value.empty()) return;
      // Also true for "1", unlike ReadBoolean, which takes "T" or "t" alone.
      bool on = value[0] == 't' || value[0] == 'T' || value[0] == '1';
      // With the fields "false|0|1" after the type, on sends "1" and off sends "0".
      commands.push_back(FillText(option.command, on ? option.maxText : option.minText));
      break;
    }
    case OptionType::Combo: {
      if (value.empty()) return;
      std::string chosen = value;
      if (!ResolveComboValue(option, chosen)) return;
      // DeclareOption appends a missing " %s", so a template written as "<readfile>" matches as
      // well.
      if (option.command == "<readfile> %s") {
        // One choice can give many commands, or none when the file cannot be read.
        commands = ReadPreSetupLines(chosen, place, io.log);
      } else {
        commands.push_back(FillText(option.command, chosen));
      }
      break;
    }
    case OptionType::String:
      commands.push_back(FillText(option.command, value));
      break;
  }
  // Sending comes before the moves below, which take the list's contents.
  for (const std::string& command : commands) SendOrQueue(command);
  // One entry per option: a new value replaces the old commands but keeps the option's place, so
  // OptionCommands lists them in the order the options were first set.
  auto kept = std::find_if(optionCommands_.begin(), optionCommands_.end(),
                           [&](const auto& entry) { return entry.first == name; });
  if (kept == optionCommands_.end()) {
    optionCommands_.emplace_back(name, std::move(commands));
  } else {
    kept->second = std::move(commands);
  }
}

std::vector<std::string> Configuration::OptionCommands() const {
  std::vector<std::string> all;
  for (const auto& entry : optionCommands_)
    all.insert(all.end(), entry.second.begin(), entry.second.end());
  return all;
}

void Configuration::ReadPreSetup(const std::string& name) {
  for (const std::string& line : ReadPreSetupLines(name, place, io.log)) SendOrQueue(line);
}

void Configuration::SendToEngine(const std::string& command) {
  if (links_.engineTakes && !links_.engineTakes(command)) {
    io.log.Line("not sent, the engine did not announce it: " + command, core::TagEngineNote);
    return;
  }
  io.engine.Send(command);
}

void Configuration::SendOrQueue(const std::string& command) {
  // The queue keeps the order of the calls; no game reset is reported, as no engine is running.
  if (!EngineRuns()) {
    pendingEngineCommands.push_back(command);
    return;
  }
  SendToEngine(command);
  // Such a command may have reset the engine's game ("new" on a button, a pre-setup file).
  EngineGameReset();
}

void Configuration::EngineGameReset() {
  if (links_.engineGameReset) links_.engineGameReset();
}

void Configuration::SendHashCommand() {
  // Nothing is queued here, unlike in SendOrQueue: a call made while no engine runs has no effect.
  if (!EngineRuns() || settings.HashOnCommandline) return;
  if (settings.HashCommand.empty() || settings.HashCommand == EmptyText) return;
  // "memory %i" with Hash 64 sends "memory 64", if engineTakes lets it through.
  SendToEngine(
      platform::FillTemplate(settings.HashCommand, true, settings.Hash, "", HashCommandLimit));
}

void Configuration::SendPonderMode() {
  if (!EngineRuns()) return;
  // Sent directly, so engineTakes is not asked.
  io.engine.Send(xboard::PonderMode(settings.Ponder));
}

}  // namespace config
