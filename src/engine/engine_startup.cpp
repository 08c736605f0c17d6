#include "engine/engine_startup.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "config/definition_place.h"
#include "config/engine_definition.h"
#include "config/settings.h"
#include "core/adapter_state.h"
#include "core/channels.h"
#include "core/traffic_log.h"
#include "engine/engine_features.h"
#include "engine/engine_output.h"
#include "engine/engine_process.h"
#include "engine/priority_control.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "platform/text.h"
#include "search/search_state.h"

namespace engine {
namespace {

constexpr std::size_t MaxCommandLine = 259;
constexpr std::size_t MaxHashText = 255;
constexpr int DoneWaitSeconds = 59;
constexpr long long QuitMoveWaitMs = 3000;
constexpr long long SleepSliceMs = 50;
// Past its Delay, a line that has not left by then waits behind an engine that does not read.
constexpr long long WrittenWaitMs = 1000;

bool IsSet(const std::string& text) {
  return !text.empty() && text != config::EmptyText;
}

long long SecondsToMs(std::int64_t seconds) {
  if (seconds <= 0) return 0;
  return seconds > std::numeric_limits<long long>::max() / 1000
             ? std::numeric_limits<long long>::max()
             : seconds * 1000;
}

// Sleeps ms, but stops early once the engine's output has ended: a dead engine will neither
// send features nor move, and the main loop is about to end the adapter.
void SleepWhileEngineLives(long long ms) {
  const std::uint32_t start = platform::TickCount();
  for (;;) {
    long long slept = static_cast<std::uint32_t>(platform::TickCount() - start);
    if (slept >= ms || core::Adapter().engineReader.HasEnded()) return;
    platform::SleepMs(std::min(ms - slept, SleepSliceMs));
  }
}

// The waits that follow "protover 2" and "?" are the engine's time to answer: they count from
// when the line has left, after its Delay.
void AwaitWritten(std::int64_t delayMs) {
  core::AwaitEngineWrites(std::max<std::int64_t>(delayMs, 0) + WrittenWaitMs);
}

bool WaitingForDone() {
  return EngineFeatures.waitingForDone.load();
}

// The wait for the engine's features after "protover 2".
void AwaitFeatures(std::int64_t initTime) {
  SleepWhileEngineLives(1000);
  if (!WaitingForDone()) {
    if (initTime <= 0) return;
    SleepWhileEngineLives(SecondsToMs(initTime) - 1000);
    if (!WaitingForDone()) return;
  }
  for (int second = 0; second < DoneWaitSeconds && WaitingForDone(); ++second)
    SleepWhileEngineLives(1000);
}

void SetLevelInForce() {
  core::StateGuard guard(core::StateLock());
  search::State.levelInForce = search::Level{0, 5, 0};
}

// "1" and "0" set a flag; any other value leaves it.
void ReadFlag(const std::string& value, bool& flag) {
  if (value == "1")
    flag = true;
  else if (value == "0")
    flag = false;
}

// A quoted value that may span words: gathers words after index i until one ends with a
// double quote or the line ends; i is left on the last word taken.
std::string GatherQuoted(const std::string& value, const std::vector<std::string_view>& words,
                         std::size_t& i) {
  std::string text = value;
  while (text.back() != '"' && i + 1 < words.size()) {
    text += ' ';
    text += words[++i];
  }
  return text;
}

// Applies one feature to the shared state; i may advance over the words of a quoted value.
void ApplyFeature(const std::string& name, const std::string& value,
                  const std::vector<std::string_view>& words, std::size_t& i) {
  if (name == "done") {
    if (value == "0")
      EngineFeatures.waitingForDone = true;
    else if (value == "1")
      EngineFeatures.waitingForDone = false;
    return;
  }
  core::StateGuard guard(core::StateLock());
  if (name == "setboard") {
    if (value == "1")
      config::Settings.Edit = config::EditSetboard;
    else if (value == "0")
      config::Settings.Edit = config::EditEdit;
  } else if (name == "san") {
    ReadFlag(value, EngineFeatures.san);
  } else if (name == "colors") {
    ReadFlag(value, EngineFeatures.colors);
  } else if (name == "time") {
    ReadFlag(value, EngineFeatures.time);
  } else if (name == "usermove") {
    ReadFlag(value, EngineFeatures.usermove);
  } else if (name == "analyze") {
    ReadFlag(value, config::Settings.Analyze);
  } else if (name == "ping") {
    ReadFlag(value, EngineFeatures.ping);
  } else if (name == "myname") {
    config::engineName = value.empty() ? std::string() : GatherQuoted(value, words, i);
  } else if (name == "variants") {
    if (!value.empty()) GatherQuoted(value, words, i);
  }
}

// Why no engine can start without a Program, and how to give it one.
std::string NoProgramReason(const config::DefinitionPlace& place) {
  const std::string programLine = "Program = followed by the engine's command line";
  if (!place.file.empty())
    return "no Program is set; add the line " + programLine + " to the [OPTIONS] section of " +
           place.file;
  std::string tried;
  for (const std::string& name : place.tried) tried += (tried.empty() ? "" : ", ") + name;
  return "no engine definition file was found" +
         (tried.empty() ? "" : " (looked for " + tried + ")") +
         "; write one: a text file with the line [OPTIONS] and under it the line " + programLine +
         ", and name it on Kolvex's command line";
}

std::string LaunchFailureReason(const std::string& commandLine,
                                const platform::StartFailure& failure) {
  if (failure.program.empty()) return failure.reason + ": " + commandLine;
  return "program " + failure.program + ": " + failure.reason;
}

// Launches the engine; a program not found as the line names it is looked for beside the
// definition file next, and commandLine becomes the line that started it. False with why.
bool LaunchEngine(std::string& commandLine, std::string& why) {
  platform::StartFailure failure;
  if (EngineProcess.Launch(commandLine, &failure) != 0) return true;
  why = LaunchFailureReason(commandLine, failure);
  const std::string directory = config::DefinitionDirectory();
  std::string beside;
  if (!failure.notFound || !ProgramInDirectory(commandLine, directory, beside)) return false;
  if (beside.size() > MaxCommandLine) {
    why += "; beside the definition file its command line would be longer than 259 characters";
    return false;
  }
  core::LogLine("Starting server: " + beside, core::TagEngineNote);
  if (EngineProcess.Launch(beside, &failure) == 0) {
    why = LaunchFailureReason(beside, failure);
    return false;
  }
  commandLine = beside;
  return true;
}

// One line for the traffic log and one for standard error, which GUIs and runners keep; the GUI
// itself is told only "Error starting engine.".
void ReportStartFailure(std::string why) {
  for (char& c : why)
    if (static_cast<unsigned char>(c) < 32) c = '?';
  core::LogLine("Cannot start the engine: " + why, core::TagEngineNote);
  const std::string line = "Kolvex: cannot start the engine: " + why + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

bool BuildEngineCommandLine(const std::string& program, bool hashOnCommandline,
                            const std::string& hashCommand, std::int64_t hash, std::string& out) {
  out = platform::Trim(program);
  if (hashOnCommandline && IsSet(hashCommand)) {
    out += ' ';
    out += platform::FillTemplate(hashCommand, true, hash, "", MaxHashText);
  }
  return out.size() <= MaxCommandLine;
}

bool StartEngine() {
  if (EngineProcess.IsRunning()) return true;
  config::SettingsRecord settings;
  {
    core::StateGuard guard(core::StateLock());
    settings = config::Settings;
  }
  if (!IsSet(settings.Program)) {
    ReportStartFailure(NoProgramReason(config::definitionPlace));
    return false;
  }
  std::string commandLine;
  bool fits = BuildEngineCommandLine(settings.Program, settings.HashOnCommandline,
                                     settings.HashCommand, settings.Hash, commandLine);
  core::LogLine("Starting server: " + commandLine, core::TagEngineNote);

  DisarmForEngineChange();
  RecordLaunchPriorities();
  std::string why = "its command line is longer than 259 characters";
  if (!fits || !LaunchEngine(commandLine, why)) {
    EngineProcess.Close(settings.TerminateHard);
    core::LogLine("Error starting server program.", core::TagEngineNote);
    ReportStartFailure(why);
    RearmWatch();
    return false;
  }

  platform::WorkerThread& reader = core::Adapter().engineReader;
  reader.source = EngineProcess.OutputRead();
  reader.context = 0;
  reader.lineHandler = HandleEngineLine;
  reader.longLineNote = core::NoteLongEngineLine;
  reader.Start(0);

  if (settings.Protocol == 1) {
    SleepWhileEngineLives(SecondsToMs(settings.InitTime));
    core::SendToEngine("xboard");
    SetLevelInForce();
  } else {
    core::SendToEngine("xboard\nprotover 2");
    AwaitWritten(settings.Delay);
    AwaitFeatures(settings.InitTime);
  }
  if (reader.HasEnded()) {
    EngineProcess.Close(settings.TerminateHard);
    ReportStartFailure("the engine ended during the handshake: " + commandLine);
    RearmWatch();
    return false;
  }

  core::SendToEngine("new\nlevel 0 5 0\npost");
  SetLevelInForce();
  if (IsSet(settings.InitString)) core::SendToEngine(settings.InitString);
  config::SendHashCommand();
  config::SendPonderMode();
  std::vector<std::string> pending;
  {
    core::StateGuard guard(core::StateLock());
    pending = std::exchange(config::pendingEngineCommands, {});
  }
  for (const std::string& command : pending) core::SendToEngine(command);

  ApplyEnginePriorities();
  core::SignalEngineStarted();
  return true;
}

void HandleFeatureLine(const std::string& line) {
  const std::vector<std::string_view> words = platform::Tokens(line);
  std::string name;  // a word without "=" is answered with the name before it
  for (std::size_t i = 1; i < words.size(); ++i) {
    std::string_view word = words[i];
    std::size_t equals = word.find('=');
    if (equals != std::string_view::npos) {
      name = platform::Trim(word.substr(0, equals));
      ApplyFeature(name, platform::Trim(word.substr(equals + 1)), words, i);
    }
    core::SendToEngine("accepted " + name);
  }
}

void QuitEngine() {
  {
    core::StateGuard guard(core::StateLock());
    search::State.statusPoll = 0;
  }
  DisarmForEngineChange();
  std::int32_t searchState;
  bool terminateHard;
  std::int64_t delay;
  {
    core::StateGuard guard(core::StateLock());
    searchState = search::State.searchState;
    terminateHard = config::Settings.TerminateHard;
    delay = config::Settings.Delay;
    // Armed before "?" goes out, so that an answer that comes at once finds it set.
    if (searchState == search::Thinking) search::State.moveNowCountdown = 2;
  }
  if (searchState == search::Thinking) {
    core::SendToEngine("?");
    AwaitWritten(delay);
    SleepWhileEngineLives(QuitMoveWaitMs);  // its move is still reported meanwhile
  } else if (searchState == search::Analysing) {
    core::SendToEngine("exit");
  }
  if (EngineProcess.IsRunning()) {
    core::SendToEngine("quit");
    EngineProcess.Close(terminateHard);
  } else {
    core::WakeMainLoop();
  }
  RearmWatch();
}

}  // namespace engine
