// The adapter's settings, "setoption" handling and the commands settings send to the engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/mate_score.h"

namespace config {

inline constexpr const char* EmptyText = "<empty>";

enum EditMode : std::int32_t { EditSetboard = 0, EditEdit = 1, EditCbEdit = 2 };
enum LevelExtendMode : std::int32_t { LevelProgressive = 0, LevelStrict = 1, LevelFailsafe = 2 };

// One field per option, spelled as the GUI sees it. Guarded by core::StateLock().
// Logfile is the traffic log's own open state; Priority is the saved thread priority.
struct SettingsRecord {
  std::string Program = EmptyText;
  std::string InitString = EmptyText;
  std::int64_t Hash = 2;
  std::string HashCommand = EmptyText;
  bool HashOnCommandline = false;
  std::int64_t InitTime = 2;
  std::int64_t Delay = 0;
  std::int32_t Edit = EditSetboard;
  bool Ponder = true;
  bool OwnBook = false;
  bool ShowThinkingMove = false;
  bool Analyze = true;
  bool UseUndo = true;
  bool WhiteScore = false;
  bool AddHintMove = false;
  bool RunIdle = false;
  bool Computer = false;
  std::int32_t LevelExtend = LevelProgressive;
  bool TerminateHard = false;
  std::int64_t Protocol = 2;
  MateScoreRule MateScore;  // no rule: scores stay centipawns
};

extern SettingsRecord Settings;

// Commands for the engine that arose while no engine ran; sent after its start-up.
extern std::vector<std::string> pendingEngineCommands;

// Handles a whole "setoption" line (also the ones built from [OPTIONS] lines).
void HandleSetOption(const std::string& line);
// Whether name is one of the adapter's own options ("Help" included): setoption never passes
// such a name on to an engine option.
bool IsAdapterOption(const std::string& name);
// Applies a value to the first engine option of that name.
void ApplyEngineOption(const std::string& name, const std::string& value);
// Sends command to a running engine, or queues it.
void SendOrQueue(const std::string& command);
void SendHashCommand();
void SendPonderMode();

// Reads a number setting's value: the leading integer, saturated at the 64-bit limits.
std::int64_t ReadNumberValue(const std::string& value);
// Booleans: true exactly when the first character is 'T' or 't'.
bool ReadBooleanValue(const std::string& value);

// Hook the engine link sets so that settings know whether an engine runs and can tell the
// search that an engine command may have reset the engine's game.
struct EngineHooks {
  bool (*isRunning)() = nullptr;
  void (*engineGameReset)() = nullptr;
};
extern EngineHooks engineHooks;
bool EngineRuns();

// Hook the search control sets: ShowThinkingMove stops the status poll of the current search.
struct SearchHooks {
  void (*statusPollOff)() = nullptr;
};
extern SearchHooks searchHooks;

// The Delay setting, read under the state lock; the engine channel's source of its pause.
std::int64_t EngineDelay();

}  // namespace config
