#include "engine/engine_link.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/text.h"
#include "xboard/engine_lines.h"

namespace engine {

namespace {

constexpr std::int64_t WatchMs = 5000;

std::int64_t Earliest(std::int64_t a, std::int64_t b) {
  if (a < 0) return b;
  if (b < 0) return a;
  return std::min(a, b);
}

}  // namespace

EngineLink::EngineLink(config::Configuration& config, search::SearchControl& search,
                       xboard::Capabilities& capabilities, platform::EventLoop& loop)
    : config_(config), search_(search), capabilities_(capabilities), loop_(loop) {}

void EngineLink::HandleEngineLine(std::string_view rawLine) {
  const std::string_view line = platform::TrimView(rawLine);
  if (line.empty()) return;
  config_.io.log.Line(line, core::TagEngineIn);
  NoteLastWords(line);

  using K = xboard::EngineLine::Kind;
  const xboard::EngineLine read = xboard::ReadEngineLine(line);
  switch (read.kind) {
    case K::Move:
      HandleMove(read.text, line.starts_with("move") ? std::string(line) : "move " + read.text);
      return;
    case K::Hint:
      HandleHint(read.text);
      return;
    case K::Resignation:
      HandleResignation(std::string(line));
      return;
    case K::Decisive:
      HandleGameEnd(std::string(line), true, "");
      return;
    case K::Draw:
      HandleGameEnd(std::string(line), false, "");
      return;
    case K::Feature:
      HandleFeatureLine(line);
      return;
    case K::Pong:
      HandlePong(read.text);
      return;
    case K::IllegalMove:
      HandleIllegalMoveReport(read.text);
      return;
    case K::Refusal:
      HandleRefusal(read.text);
      return;
    case K::Status:
    case K::Other:
      break;
  }
  // Nobody asked: greetings, chatter, thinking while the engine ponders on its own, and the
  // thinking of a search the adapter has answered for it.
  const search::SearchStateRecord& s = search_.state;
  if (s.searchFinished || s.awaitedPong != 0 || s.lateMoveOwed) return;
  if (read.kind == K::Status) {
    HandleStatusLine(line);
  } else {
    HandleThinkingLine(line);
  }
}

void EngineLink::HandleCutLine() {
  config_.io.log.NoteLongEngineLine();
}

void EngineLink::SetStep(Step step, std::int64_t atMs) {
  step_ = step;
  stepAt_ = atMs;
}

std::int64_t EngineLink::NextDeadline() const {
  std::int64_t next = stepAt_;
  if (phase_ == Phase::Running || phase_ == Phase::Handshake || phase_ == Phase::Quitting)
    next = Earliest(next, search_.NextDeadline());
  if (watchArmed_ && nextWatch_ >= 0) next = Earliest(next, nextWatch_);
  return Earliest(next, config_.io.engine.NextDueMs());
}

void EngineLink::OnTime(std::int64_t nowMs) {
  config_.io.engine.Pump(nowMs);
  // The search's own deadlines: "?", the adapter's answer, the status poll. During a restart
  // only the answer of the "go" that waits for the engine can be due, and while the engine is
  // quit only the answer to a "stop" or "quit" that came during a search.
  if (phase_ == Phase::Running || phase_ == Phase::Handshake || phase_ == Phase::Quitting) {
    const std::int64_t due = search_.NextDeadline();
    if (due >= 0 && nowMs >= due) {
      const search::TimerResult result = search_.OnTime(nowMs);
      if (result.moveNowUnanswered) {
        NoteMoveNowUnanswered();
        if (phase_ == Phase::Running) search_.RestartIfStuck(nowMs);
      }
    }
  }
  if (watchArmed_ && nextWatch_ >= 0 && nowMs >= nextWatch_) {
    nextWatch_ = nowMs + WatchMs;
    WatchPriorities();
  }
  const bool due = stepAt_ >= 0 && nowMs >= stepAt_;
  switch (step_) {
    case Step::None:
      break;
    case Step::HelloWritten:
      // The waits are the engine's time to answer: they count from here.
      if (due || config_.io.engine.Written() >= awaitedWrite_) {
        helloWritten_ = nowMs;
        FeatureCheck(nowMs);
      }
      break;
    case Step::FeatureWait:
      if (due) FeatureCheck(nowMs);
      break;
    case Step::QuitWritten:
      if (due || config_.io.engine.Written() >= awaitedWrite_)
        SetStep(Step::QuitMoveWait, nowMs + QuitMoveWaitMs);
      break;
    case Step::QuitMoveWait:
      // Once the search is answered nothing more is wanted of the engine.
      if (due || search_.state.searchFinished) SendQuit(nowMs);
      break;
    case Step::Ending:
    case Step::Draining:
      if (due) EndStepDue(nowMs);
      break;
  }
}

}  // namespace engine
