// The adapter's settings, "setoption" handling and the commands settings send to the engine.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "config/definition_place.h"
#include "config/engine_definition.h"
#include "config/mate_score.h"
#include "core/runtime.h"
#include "platform/text.h"
#include "xboard/position_setup.h"

namespace config {

inline constexpr const char* EmptyText = platform::EmptyText;

// How a position is set up in the engine.
using EditMode = xboard::SetupForm;
// How "level" follows the GUI's clock when moves per period change.
enum class LevelExtendMode : std::int32_t { Progressive = 0, Strict = 1, Failsafe = 2 };

// One field per option, spelled as the GUI sees it. Logfile is the traffic log's own open state.
struct SettingsRecord {
  std::string Program = EmptyText;
  std::string InitString = EmptyText;
  std::int64_t Hash = 2;
  std::string HashCommand = EmptyText;
  bool HashOnCommandline = false;
  std::int64_t InitTime = 2;
  std::int64_t Delay = 0;
  EditMode Edit = EditMode::Setboard;
  bool Ponder = true;
  bool OwnBook = false;
  bool ShowThinkingMove = false;
  bool Analyze = true;
  bool UseUndo = true;
  bool WhiteScore = false;
  bool AddHintMove = false;
  bool RunIdle = false;
  bool Computer = false;
  LevelExtendMode LevelExtend = LevelExtendMode::Progressive;
  bool TerminateHard = false;
  std::int64_t Protocol = 2;
  MateScoreRule MateScore;  // no rule: scores stay centipawns
  // UCI's own option: the GUI plays Chess960. Announced only for an engine that can play it.
  bool UCI_Chess960 = false;
  // The engine's thread priority (Windows values): the adapter's own at start-up, then as set.
  std::int32_t Priority = 0;
};

// The settings with everything they act on: the definition file's data, the commands waiting
// for an engine, and the runtime the commands go through.
class Configuration {
 public:
  // What the settings ask of the floors above; the session hands these in.
  struct Links {
    std::function<bool()> engineRuns;       // whether an engine is running
    std::function<void()> engineGameReset;  // a command may have reset the engine's game
    std::function<void()> statusPollOff;    // ShowThinkingMove stops the current status poll
    // Whether the engine may be sent a command line (a command of the protocol that needs a
    // feature it did not announce may not).
    std::function<bool(const std::string&)> engineTakes;
  };
  Configuration(core::Runtime& runtime, Links links) : io(runtime), links_(std::move(links)) {}
  Configuration(const Configuration&) = delete;
  Configuration& operator=(const Configuration&) = delete;

  core::Runtime& io;
  SettingsRecord settings;
  EngineDefinition definition;
  DefinitionPlace place;
  // Commands for the engine that arose while no engine ran; sent after its start-up.
  std::vector<std::string> pendingEngineCommands;
  // The commands of the engine options as last set (buttons aside), in the order the options
  // were first set: what an engine started again is told.
  std::vector<std::string> OptionCommands() const;

  // Reads the whole definition file; false only when it cannot be opened (whyNot, when given,
  // then holds the system's reason).
  bool ReadEngineDefinition(const std::string& fileName, std::string* whyNot = nullptr);
  // Handles a whole "setoption" line (also the ones built from [OPTIONS] lines).
  void HandleSetOption(const std::string& line);
  // Applies a value to the first engine option of that name.
  void ApplyEngineOption(const std::string& name, const std::string& value);
  // Sends or queues every command line of name + ".txt" (see pre_setup.h for what is read).
  void ReadPreSetup(const std::string& name);
  // Sends command to a running engine, or queues it.
  void SendOrQueue(const std::string& command);
  void SendHashCommand();
  void SendPonderMode();
  bool EngineRuns() const { return links_.engineRuns && links_.engineRuns(); }
  // Sends a command line to the running engine unless it needs a feature the engine did not
  // announce (then it is only logged).
  void SendToEngine(const std::string& command);
  void StatusPollOff();
  // The engine's game may no longer be the one the search knows: the next search starts anew.
  void EngineGameReset();

  // Something the user must learn (a mistake in the definition file, a refused value, a missing
  // help file): logged at once, and told the GUI as "info string". Before the GUI has said "uci"
  // or "isready" nothing may go to it, so the lines wait for GuiListens.
  void Tell(const std::string& text);
  // The GUI has said "uci" or "isready": what waits is told now, and later lines at once.
  void GuiListens();

  // The help file "Help" opens: Kolvex.html in the current directory, beside the definition file,
  // beside the program, or where the package puts it; empty when there is none.
  std::string HelpFile() const;

 private:
  Links links_;
  std::vector<std::pair<std::string, std::vector<std::string>>> optionCommands_;
  bool guiListens_ = false;
  std::vector<std::string> untold_;
};

// One adapter option: how setoption sets it and how "uci" announces it. In announcement order.
struct AdapterOption {
  const char* name;
  const char* type;  // UCI's type word
  // The setting's value as the GUI is to see it.
  std::string (*current)(const Configuration& config);
  const char* tail;  // range or choices after the default
  void (*apply)(Configuration& config, const std::string& value);
};
extern const AdapterOption adapterOptions[];
extern const std::size_t adapterOptionCount;

// Whether name is one of the adapter's own options ("Help" and UCI_Chess960 included):
// setoption never passes such a name on to an engine option.
bool IsAdapterOption(const std::string& name);

inline constexpr const char* Chess960Option = "UCI_Chess960";
// Why UCI_Chess960 cannot be offered for this configuration; empty when it can: the definition
// file lists the variant fischerandom, and positions go by setboard (edit cannot carry
// Chess960's castling rights).
std::string WhyNoChess960(const Configuration& config);


}  // namespace config
