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

// Inclusive: 259 characters still fit, 260 do not.
constexpr std::size_t MaxCommandLine = 259;
constexpr std::size_t MaxHashText = 255;
// Added to the plain wait once done=0 was announced: an InitTime of 2 gives 2000 + 59000 = 61000
// ms.
constexpr std::int64_t DoneWaitMs = 59000;
// Past its Delay, a line that has not left by then waits behind an engine that does not read.
constexpr std::int64_t WrittenWaitMs = 1000;
// Once the engine is gone its output ends at once; this only bounds a grandchild that kept the
// pipe open.
constexpr std::int64_t DrainWaitMs = 1000;

// Text equal to config::EmptyText counts as missing just like an empty string, so it is neither
// launched nor sent to the engine.
bool IsSet(const std::string& text) {
  return !text.empty() && text != config::EmptyText;
}

// Negative seconds count as 0, and a product too large for 64 bits stays at the maximum, since
// signed overflow would be undefined.
std::int64_t SecondsToMs(std::int64_t seconds) {
  if (seconds <= 0) return 0;
  return seconds > std::numeric_limits<std::int64_t>::max() / 1000
             ? std::numeric_limits<std::int64_t>::max()
             : seconds * 1000;
}

// Saturates like SecondsToMs. The limit is compared by subtraction so that the test itself cannot
// overflow, which needs at to be zero or more.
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

// Names the program file when the failure carries one; otherwise the whole command line is the
// only clue to what was tried.
std::string LaunchFailureReason(const std::string& commandLine,
                                const platform::StartFailure& failure) {
  const std::string reason = failure.reason.empty() ? "the system gave no reason" : failure.reason;
  if (failure.program.empty()) return reason + ": " + commandLine;
  return "program " + failure.program + ": " + reason;
}

}  // namespace

// The text is left in out even when it is too long, and Start logs it before refusing. The joining
// blank counts: a program of 250 characters with a hash text of 8 makes 259 and fits, with 9 it
// makes 260 and fails.
bool BuildEngineCommandLine(const std::string& program, bool hashOnCommandline,
                            const std::string& hashCommand, std::int64_t hash, std::string& out) {
  out = platform::Trim(program);
  if (hashOnCommandline && IsSet(hashCommand)) {
    out += ' ';
    out += platform::FillTemplate(hashCommand, true, hash, "", MaxHashText);
  }
  return out.size() <= MaxCommandLine;
}

// The result is counted from the hello, not from now. Protocol 1 waits just initTime, which may be
// 0, whatever done says. Otherwise done=1 ends the wait, and the rest wait at least a second: with
// initTime 0 that is 1000 ms while done is unsaid and 60000 ms after done=0.
FeatureWait NextFeatureWait(std::int64_t protocol, xboard::DoneFeature done,
                            std::int64_t initTime) {
  if (protocol == 1) return {false, SecondsToMs(initTime)};
  if (done == xboard::DoneFeature::One) return {true, 0};
  const std::int64_t plain = std::max<std::int64_t>(1000, SecondsToMs(initTime));
  if (done == xboard::DoneFeature::Unsaid) return {false, plain};
  return {false, AddMs(plain, DoneWaitMs)};
}

// One line for the traffic log, and the same words on standard error, which GUIs and runners
// keep, and in an info string just before the GUI's "Error starting engine.".
void EngineLink::ReportStartFailure(std::string why) {
  why = PrintableText(why, std::string::npos);
  config_.io.log.Line("Cannot start the engine: " + why, core::TagEngineNote);
  ReportFailure("cannot start the engine: " + why);
}

// The outcome comes through done. It is called before this returns when an engine runs already or
// the launch fails, and otherwise at the end of the handshake; a return of true may therefore only
// mean that a start is under way.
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
  // Stored before the first check, because each failure below answers the caller through
  // FailStart. They pass it an empty reason, having reported their own already.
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

  // Must come before RecordLaunchPriorities: it records normal for both priorities and would
  // otherwise overwrite the ones the engine is to be launched with.
  DisarmForEngineChange();
  RecordLaunchPriorities();
  // Stands only when the line does not fit; Launch is then not called and failure stays empty.
  std::string why = "its command line is longer than 259 characters";
  platform::StartFailure failure;
  const bool launched =
      fits && process_.Launch(commandLine, config_.place.Directory(), &failure) != 0;
  if (fits && !launched) why = LaunchFailureReason(commandLine, failure);
  if (!launched) {
    config_.io.log.Line("Error starting server program.", core::TagEngineNote);
    ReportStartFailure(why);
    watchArmed_ = true;
    FailStart("");
    return false;
  }

  const platform::ProgramFile& program = process_.Program();
  config_.io.log.Line("Program file: " + program.path + ", run in " + program.directory,
                      core::TagEngineNote);
  commandLine_ = commandLine;
  // This phase tells FailStart that there is a child to kill; the failures above reach it without
  // one.
  phase_ = Phase::Handshake;
  outputEnded_ = false;
  outputSource_ = loop_.AddReader(process_.TakeOutput());
  config_.io.engine.Attach(loop_, loop_.AddWriter(process_.TakeInput()));
  inputOpen_ = true;

  // "xboard" goes at once, as WinBoard sends it, and the waits follow it: engines such as GNU
  // Chess drop what comes within a few milliseconds after it.
  config_.io.engine.Send(xboard::Hello(settings.Protocol != 1));
  AwaitWritten(Step::HelloWritten, platform::NowMs());
  return true;
}

// Call it after the line has been sent, so that Sent() includes that line in the mark to wait for.
// A negative Delay counts as 0; a Delay of 200 gives a limit of 1200 ms.
void EngineLink::AwaitWritten(Step step, std::int64_t nowMs) {
  awaitedWrite_ = config_.io.engine.Sent();
  SetStep(step, AddMs(nowMs, std::max<std::int64_t>(config_.settings.Delay, 0) + WrittenWaitMs));
}

void EngineLink::FeatureCheck(std::int64_t nowMs) {
  const FeatureWait wait = NextFeatureWait(config_.settings.Protocol, capabilities_.done,
                                          config_.settings.InitTime);
  // Always measured from the hello, so repeated feature lines do not stretch the wait. With
  // InitTime 0, a done=0 that arrives after 800 ms moves the end from 1000 to 60000 ms after the
  // hello.
  const std::int64_t end = AddMs(helloWritten_, wait.endMs);
  if (wait.over || nowMs >= end) {
    FinishStart();
    return;
  }
  SetStep(Step::FeatureWait, end);
}

void EngineLink::FinishStart() {
  SetStep(Step::None, -1);
  // An engine that closed its output while starting also ends up here, by way of HandleOutputEnd,
  // and must not be set up.
  if (outputEnded_) {
    FailStart(WithLastWords("the engine ended during the handshake: " + commandLine_, lastWords_));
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
  // Taken out before the loop, so the list being walked cannot change under it and a later restart
  // does not send these again.
  for (const std::string& command : std::exchange(config_.pendingEngineCommands, {}))
    config_.SendToEngine(command);
  ApplyEnginePriorities();
  // Emptied before the call, so a callback that starts the engine again can store a new one
  // without it being lost or called twice.
  if (startDone_) std::exchange(startDone_, {})(true);
  for (auto& waiting : std::exchange(alsoDone_, {})) waiting(true);
}

void EngineLink::FailStart(const std::string& why) {
  SetStep(Step::None, -1);
  if (phase_ == Phase::Handshake) {
    // Ended before it was set up: it is killed, and nothing more is sent or read.
    hardEnd_ = true;
    // Cleared along with the Detach here, so that CloseEngine does not detach a second time.
    inputOpen_ = false;
    config_.io.engine.Detach();
    platform::TerminateProcess(process_.Child());
    platform::WaitForProcessExit(process_.Child(), static_cast<int>(KilledExitWaitMs));
    CloseEngine();
  }
  if (!why.empty()) ReportStartFailure(why);
  watchArmed_ = true;
  phase_ = Phase::Gone;
  // The callbacks run last, with the phase already Gone: one that calls Start then begins a new
  // start instead of queueing behind this failed one.
  if (startDone_) std::exchange(startDone_, {})(false);
  for (auto& waiting : std::exchange(alsoDone_, {})) waiting(false);
}

void EngineLink::HandleFeatureLine(std::string_view line) {
  for (const xboard::Feature& feature : xboard::ReadFeatures(line))
    config_.io.engine.Send(xboard::ApplyFeature(capabilities_, feature));
  // done=1 ends the wait for features at once; done=0 makes it longer.
  if (step_ == Step::FeatureWait) {
    FeatureCheck(platform::NowMs());
  } else if (step_ == Step::HelloWritten &&
             NextFeatureWait(config_.settings.Protocol, capabilities_.done,
                             config_.settings.InitTime)
                 .over) {
    // done=1 may arrive before the step has moved on to FeatureWait. No deadline is needed to act
    // on it, so the start finishes from here.
    FinishStart();
  }
}

void EngineLink::HandleOutputEnd() {
  // Set before the switch, because FinishStart, Quit and EndStepDue all read it to choose their
  // path.
  outputEnded_ = true;
  switch (phase_) {
    case Phase::Handshake:
      FinishStart();  // which finds the engine gone
      break;
    case Phase::Running:
      EngineLost();
      Quit();  // what is left of it is ended
      break;
    case Phase::Quitting:
      if (step_ == Step::QuitWritten || step_ == Step::QuitMoveWait) {
        // Waiting for "?" to be written or for a last move is pointless once no more output can
        // come, so quit goes out now.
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
  // A second call finds Quitting or Gone and does nothing.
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
    // With the output still open, quit is held back until "?" has been written or its time is up;
    // otherwise it follows at once below.
    if (moveNowTaken && !outputEnded_) {
      AwaitWritten(Step::QuitWritten, now);
      return;
    }
  } else if (s.searchState == search::SearchState::Analysing) {
    config_.io.engine.Send(xboard::Simple(xboard::Command::Kind::Exit).text);
  }
  SendQuit(now);
}

// Starts the clock for the ending and takes the first step without waiting for a poll. With
// TerminateHard, that first step kills an engine that has not exited yet.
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
  // Clamped before narrowing: a difference past 32 bits would wrap to a small number and begin the
  // grace period anew.
  const std::uint32_t since = static_cast<std::uint32_t>(
      std::min<std::int64_t>(nowMs - stepStart_, std::numeric_limits<std::uint32_t>::max()));
  // After a kill stepStart_ holds the time of the kill, and the end is accepted after
  // KilledExitWaitMs even if the process was not reaped. An engine that ignores quit is killed at
  // about 5000 ms, given up by 7000 and drained until 8000 at the latest.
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

// Each release is guarded by its flag or id, so a repeated call frees nothing twice. Waiting start
// callbacks are not answered here; FailStart does that afterwards.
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
