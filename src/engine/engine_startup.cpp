// Engine start-up with the feature negotiation, and quitting the engine.
#include <algorithm>
#include <cstdio>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/engine_link.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "platform/text.h"
#include "xboard/commands.h"

namespace engine {
namespace {

constexpr std::size_t MaxCommandLine = 259;
constexpr std::size_t MaxHashText = 255;
constexpr int DoneWaitSeconds = 59;
// Past its Delay, a line that has not left by then waits behind an engine that does not read.
constexpr std::int64_t WrittenWaitMs = 1000;
// Once the engine is gone its output ends at once; this only bounds a grandchild that kept the
// pipe open.
constexpr std::int64_t DrainWaitMs = 1000;

bool IsSet(const std::string& text) {
  return !text.empty() && text != config::EmptyText;
}

std::int64_t SecondsToMs(std::int64_t seconds) {
  if (seconds <= 0) return 0;
  return seconds > std::numeric_limits<std::int64_t>::max() / 1000
             ? std::numeric_limits<std::int64_t>::max()
             : seconds * 1000;
}

std::int64_t AddMs(std::int64_t at, std::int64_t ms) {
  return ms > std::numeric_limits<std::int64_t>::max() - at
             ? std::numeric_limits<std::int64_t>::max()
             : at + ms;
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

FeatureWaitStep NextFeatureWait(int stage, bool waitingForDone, std::int64_t initTime,
                                int doneSecondsWaited) {
  if (stage == 0 && !waitingForDone) {
    if (initTime <= 0) return {true, 0, 0};
    return {false, 1, SecondsToMs(initTime) - 1000};
  }
  if (stage == 1 && !waitingForDone) return {true, 0, 0};
  // done=0 came: a second at a time until done=1, for 59 seconds at most.
  if (stage == 2 && (!waitingForDone || doneSecondsWaited >= DoneWaitSeconds)) return {true, 0, 0};
  return {false, 2, 1000};
}

// One line for the traffic log and one for standard error, which GUIs and runners keep; the GUI
// itself is told only "Error starting engine.".
void EngineLink::ReportStartFailure(std::string why) {
  for (char& c : why)
    if (static_cast<unsigned char>(c) < 32) c = '?';
  config_.io.log.Line("Cannot start the engine: " + why, core::TagEngineNote);
  const std::string line = "Kolvex: cannot start the engine: " + why + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

bool EngineLink::Start(std::function<void(bool)> done) {
  if (phase_ == Phase::Running) {
    done(true);
    return true;
  }
  if (phase_ == Phase::Handshake) {
    // A start under way (a restart): its end answers this one too.
    alsoDone_.push_back(std::move(done));
    return true;
  }
  startDone_ = std::move(done);
  const config::SettingsRecord& settings = config_.settings;
  if (!IsSet(settings.Program)) {
    ReportStartFailure(NoProgramReason(config_.place));
    FailStart("");
    return false;
  }
  std::string commandLine;
  const bool fits = BuildEngineCommandLine(settings.Program, settings.HashOnCommandline,
                                           settings.HashCommand, settings.Hash, commandLine);
  config_.io.log.Line("Starting server: " + commandLine, core::TagEngineNote);

  DisarmForEngineChange();
  RecordLaunchPriorities();
  std::string why = "its command line is longer than 259 characters";
  platform::StartFailure failure;
  bool launched = fits && process_.Launch(commandLine, &failure) != 0;
  if (fits && !launched) {
    // A program not found as the line names it is looked for beside the definition file next.
    why = LaunchFailureReason(commandLine, failure);
    std::string beside;
    if (failure.notFound && ProgramInDirectory(commandLine, config_.place.Directory(), beside)) {
      if (beside.size() > MaxCommandLine) {
        why += "; beside the definition file its command line would be longer than 259 characters";
      } else {
        config_.io.log.Line("Starting server: " + beside, core::TagEngineNote);
        launched = process_.Launch(beside, &failure) != 0;
        if (launched) commandLine = beside;
        else why = LaunchFailureReason(beside, failure);
      }
    }
  }
  if (!launched) {
    config_.io.log.Line("Error starting server program.", core::TagEngineNote);
    ReportStartFailure(why);
    watchArmed_ = true;
    FailStart("");
    return false;
  }

  commandLine_ = commandLine;
  phase_ = Phase::Handshake;
  outputEnded_ = false;
  outputSource_ = loop_.AddReader(process_.TakeOutput());
  config_.io.engine.Attach(loop_, loop_.AddWriter(process_.TakeInput()));
  inputOpen_ = true;

  const std::int64_t now = platform::NowMs();
  if (settings.Protocol == 1) {
    SetStep(Step::Launched, AddMs(now, SecondsToMs(settings.InitTime)));
  } else {
    config_.io.engine.Send(xboard::Hello(true));
    AwaitWritten(Step::HelloWritten, now);
  }
  return true;
}

void EngineLink::AwaitWritten(Step step, std::int64_t nowMs) {
  awaitedWrite_ = config_.io.engine.Sent();
  SetStep(step, AddMs(nowMs, std::max<std::int64_t>(config_.settings.Delay, 0) + WrittenWaitMs));
}

void EngineLink::FeatureCheck(std::int64_t nowMs) {
  const FeatureWaitStep next = NextFeatureWait(featureStage_, capabilities_.waitingForDone,
                                               config_.settings.InitTime, doneSeconds_);
  if (next.over) {
    FinishStart();
    return;
  }
  doneSeconds_ = next.stage == 2 ? (featureStage_ == 2 ? doneSeconds_ + 1 : 1) : 0;
  featureStage_ = next.stage;
  SetStep(Step::FeatureWait, AddMs(nowMs, next.inMs));
}

void EngineLink::FinishStart() {
  SetStep(Step::None, -1);
  if (outputEnded_) {
    FailStart("the engine ended during the handshake: " + commandLine_);
    return;
  }
  core::EngineChannel& engine = config_.io.engine;
  engine.Send(xboard::AfterHandshake);
  search_.state.levelInForce = search::Level{0, 5, 0};
  const config::SettingsRecord& settings = config_.settings;
  phase_ = Phase::Running;
  if (IsSet(settings.InitString)) engine.Send(settings.InitString);
  config_.SendHashCommand();
  config_.SendPonderMode();
  for (const std::string& command : std::exchange(config_.pendingEngineCommands, {}))
    config_.SendToEngine(command);
  ApplyEnginePriorities();
  if (startDone_) std::exchange(startDone_, {})(true);
  for (auto& waiting : std::exchange(alsoDone_, {})) waiting(true);
}

void EngineLink::FailStart(const std::string& why) {
  SetStep(Step::None, -1);
  if (phase_ == Phase::Handshake) {
    // Ended before it was set up: it is killed, and nothing more is sent or read.
    hardEnd_ = true;
    inputOpen_ = false;
    config_.io.engine.Detach();
    platform::TerminateProcess(process_.Child());
    platform::WaitForProcessExit(process_.Child(), static_cast<int>(KilledExitWaitMs));
    CloseEngine();
  }
  if (!why.empty()) ReportStartFailure(why);
  watchArmed_ = true;
  phase_ = Phase::Gone;
  if (startDone_) std::exchange(startDone_, {})(false);
  for (auto& waiting : std::exchange(alsoDone_, {})) waiting(false);
}

void EngineLink::HandleFeatureLine(const std::string& line) {
  for (const xboard::Feature& feature : xboard::ReadFeatures(line))
    config_.io.engine.Send(xboard::ApplyFeature(capabilities_, feature));
}

void EngineLink::HandleOutputEnd() {
  outputEnded_ = true;
  switch (phase_) {
    case Phase::Handshake:
      FinishStart();  // which finds the engine gone
      break;
    case Phase::Running:
      Quit();  // the engine quit or died: what is left of it is ended
      break;
    case Phase::Quitting:
      if (step_ == Step::QuitWritten || step_ == Step::QuitMoveWait) {
        SendQuit(platform::NowMs());
      } else {
        EndStepDue(platform::NowMs());
      }
      break;
    case Phase::None:
    case Phase::Gone:
      break;
  }
}

void EngineLink::Quit() {
  if (phase_ == Phase::Handshake) {
    FailStart("");
    return;
  }
  if (phase_ != Phase::Running) return;
  phase_ = Phase::Quitting;
  search::SearchStateRecord& s = search_.state;
  s.statusPoll = search::StatusPoll::Off;
  DisarmForEngineChange();
  const std::int64_t now = platform::NowMs();
  const bool moveNowTaken = !capabilities_.refused.Refused(xboard::Command::Kind::MoveNow);
  if (s.searchState == search::SearchState::Thinking) {
    // "?" (unless refused), and the GUI answered soon whatever the engine does meanwhile.
    search_.EndNow("the GUI quits");
    if (moveNowTaken && !outputEnded_) {
      AwaitWritten(Step::QuitWritten, now);
      return;
    }
  } else if (s.searchState == search::SearchState::Analysing) {
    config_.io.engine.Send(xboard::Simple(xboard::Command::Kind::Exit).text);
  }
  SendQuit(now);
}

void EngineLink::SendQuit(std::int64_t nowMs) {
  config_.io.engine.Send(xboard::Simple(xboard::Command::Kind::Quit).text);
  hardEnd_ = config_.settings.TerminateHard;
  killed_ = false;
  stepStart_ = nowMs;
  SetStep(Step::Ending, nowMs);
  EndStepDue(nowMs);
}

void EngineLink::EndStepDue(std::int64_t nowMs) {
  platform::ChildProcess& child = process_.Child();
  if (step_ == Step::Draining) {
    if (outputEnded_ || nowMs >= stepAt_) CloseEngine();
    return;
  }
  if (step_ != Step::Ending) return;
  const bool exited = platform::TryReapProcess(child);
  const std::uint32_t since = static_cast<std::uint32_t>(
      std::min<std::int64_t>(nowMs - stepStart_, std::numeric_limits<std::uint32_t>::max()));
  EndStep next = killed_ ? (exited || nowMs - stepStart_ >= KilledExitWaitMs ? EndStep::Done
                                                                              : EndStep::Wait)
                         : NextEndStep(hardEnd_, exited, inputOpen_,
                                       config_.io.engine.WritesPending(), since);
  switch (next) {
    case EndStep::Done:
      // What the engine printed before it ended still comes, unless a grandchild holds the pipe.
      SetStep(Step::Draining, AddMs(nowMs, DrainWaitMs));
      if (outputEnded_) CloseEngine();
      return;
    case EndStep::Kill:
      platform::TerminateProcess(child);
      killed_ = true;
      stepStart_ = nowMs;
      break;
    case EndStep::CloseInput:
      config_.io.engine.Detach();
      inputOpen_ = false;
      break;
    case EndStep::Wait:
      break;
  }
  SetStep(Step::Ending, AddMs(nowMs, EndPollMs));
}

void EngineLink::CloseEngine() {
  SetStep(Step::None, -1);
  if (inputOpen_) config_.io.engine.Detach();
  inputOpen_ = false;
  if (outputSource_ != 0) loop_.RemoveReader(outputSource_, true);
  outputSource_ = 0;
  phase_ = Phase::Gone;
  watchArmed_ = true;
}

}  // namespace engine
