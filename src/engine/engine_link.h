// The engine as the adapter runs it: its process and pipes, the start-up with the feature
// negotiation, everything it prints, the move timer, the priority watch and the way it is quit.
// The loop of the session drives it: lines and the end of the engine's output come in as events,
// and every wait is a deadline (NextDeadline, then OnTime) rather than a sleep.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "chess/board.h"
#include "config/settings.h"
#include "engine/engine_process.h"
#include "engine/thinking.h"
#include "platform/event_loop.h"
#include "search/search_control.h"
#include "xboard/features.h"

namespace engine {

// After "quit" during a search, how long the engine's move may still come.
inline constexpr std::int64_t QuitMoveWaitMs = 3000;

class EngineLink {
 public:
  enum class Phase {
    None,       // no engine yet
    Handshake,  // launched; waiting for its features
    Running,
    Quitting,   // told to quit (or gone by itself): waiting for its last move, then its end
    Gone,
  };

  EngineLink(config::Configuration& config, search::SearchControl& search,
             xboard::Capabilities& capabilities, platform::EventLoop& loop);
  EngineLink(const EngineLink&) = delete;
  EngineLink& operator=(const EngineLink&) = delete;

  Phase CurrentPhase() const { return phase_; }
  bool IsRunning() const { return phase_ == Phase::Running; }

  // Launches the engine and starts the handshake; done(started) is called when it has ended,
  // once the engine is set up or when it could not be (standard error and the log say why).
  // False, with done already called, when the engine could not even be launched.
  bool Start(std::function<void(bool started)> done);
  // Stops a thinking or analysing engine, tells it to quit and ends it; also what follows the
  // end of the engine's output. Nothing to do without an engine.
  void Quit();
  // Quit has run its course, or there was never an engine to quit.
  bool Ended() const { return phase_ == Phase::None || phase_ == Phase::Gone; }
  // Why the adapter ends through a fault: the engine could not be started, or it ended while
  // still needed; empty for an ordinary end.
  const std::string& Failure() const { return failure_; }
  // Ends the engine at once and starts it again, as at the first "isready" (why is logged and
  // told to the GUI); the search's waiting "go" runs once it is set up.
  void Restart(const std::string& why);
  // The engine could not be started again: the adapter ends as it does when its engine dies.
  bool Lost() const { return lost_; }
  int Restarts() const { return restarts_; }

  // The loop's part: the source of the engine's output, its events, and the deadlines.
  int OutputSource() const { return outputSource_; }
  void HandleEngineLine(std::string_view line);
  void HandleCutLine();
  void HandleOutputEnd();
  // The earliest deadline now (-1: none), and what is due by nowMs.
  std::int64_t NextDeadline() const;
  void OnTime(std::int64_t nowMs);

  // The adapter's own priorities at start-up: saved for the engine, and the adapter at normal;
  // the priority watch runs from nowMs.
  void NormaliseAdapterPriority(std::int64_t nowMs);

  // Each kind of engine line (engine_output.cpp, thinking.cpp).
  // text is the move; line the engine's line in the "move" form.
  void HandleMove(const std::string& text, const std::string& line);
  void HandleHint(const std::string& text);
  void HandleGameEnd(const std::string& line, bool decisive, std::string_view resultCommand);
  void HandleResignation(const std::string& line);
  void HandleIllegalMoveReport(const std::string& named);
  // text is the command the engine refused, as its line names it.
  void HandleRefusal(const std::string& text);
  void HandlePong(const std::string& number);
  void HandleFeatureLine(std::string_view line);
  void HandleThinkingLine(std::string_view line);
  void HandleStatusLine(std::string_view line);
  void CheckSearchLimits(bool depthPassed, std::int64_t nodes, bool mate, std::int64_t mateMoves);

  // The engine's position: engineGame with its moves played.
  const chess::Board& EnginePosition() {
    return search_.state.enginePosition.Of(search_.state.engineGame);
  }

 private:
  enum class Step {
    None,
    HelloWritten,  // until "xboard" (and "protover 2") have left
    FeatureWait,   // the wait for features (NextFeatureWait)
    QuitWritten,   // until the "?" of a quit during a search has left
    QuitMoveWait,  // the engine's move may still come
    Ending,        // "quit" sent: the end steps (NextEndStep)
    Draining,      // gone: what it printed before it ended may still come
  };

  void SetStep(Step step, std::int64_t atMs);
  // Waits until every line sent so far has been written, at most Delay plus a second.
  void AwaitWritten(Step step, std::int64_t nowMs);
  void FinishStart();
  void FailStart(const std::string& why);
  void ReportStartFailure(std::string why);
  // Ends the wait for features when it is over by nowMs, else sets its deadline.
  void FeatureCheck(std::int64_t nowMs);
  void SendQuit(std::int64_t nowMs);
  void EndStepDue(std::int64_t nowMs);
  void CloseEngine();
  // The engine's last telluser, tellusererror or Error line is kept for the report of its end
  // (engine_end.cpp).
  void NoteLastWords(std::string_view line);
  // why on standard error, which runners keep, and to the GUI in an info string, in the same
  // words; the adapter will exit with a fault.
  void ReportFailure(const std::string& why);
  // The engine ended while running: why, and the answer of a search UCI still expects now.
  void EngineLost();
  // The engine stayed silent after "?" while it thought: it does not take "?"; or it moved.
  void NoteMoveNowUnanswered();
  void NoteEngineMoved();

  // Priorities (priority_control.cpp).
  void DisarmForEngineChange();
  void RecordLaunchPriorities();
  void ApplyEnginePriorities();
  void WatchPriorities();

  config::Configuration& config_;
  search::SearchControl& search_;
  xboard::Capabilities& capabilities_;
  platform::EventLoop& loop_;
  EngineProcessRecord process_;
  // What the last thinking or status line became, its room kept for the next one.
  ThinkingResult thinking_;
  StatusResult status_;
  VariationMemo variationMemo_;

  Phase phase_ = Phase::None;
  Step step_ = Step::None;
  std::function<void(bool)> startDone_;
  // Others waiting for a start under way (an "isready" during a restart).
  std::vector<std::function<void(bool)>> alsoDone_;
  bool lost_ = false;
  int restarts_ = 0;
  std::string commandLine_;
  int outputSource_ = 0;  // 0: none
  bool outputEnded_ = false;
  bool inputOpen_ = false;
  std::int64_t stepAt_ = -1;        // when the current step is due (-1: no time)
  std::int64_t stepStart_ = 0;      // when the current step began
  std::uint64_t awaitedWrite_ = 0;  // the line count a written-wait waits for
  std::int64_t helloWritten_ = 0;  // when "xboard" (and "protover 2") had left
  bool hardEnd_ = false;
  bool killed_ = false;
  std::string lastWords_;
  std::string failure_;

  // The priority watch: every 5 seconds from start-up, except while an engine starts or quits.
  std::int64_t nextWatch_ = -1;
  bool watchArmed_ = true;
  std::uint32_t savedPriorityClass_ = 32;
};

// The engine's command line: the program, and the filled hash template when the hash goes on
// the command line. False when the result would exceed its 259-character limit.
bool BuildEngineCommandLine(const std::string& program, bool hashOnCommandline,
                            const std::string& hashCommand, std::int64_t hash, std::string& out);

// The wait for features after "protover 2": done=1 ends it at once; otherwise it lasts the
// larger of 1 second and InitTime, or, once done=0 has come within that time, up to 59 seconds
// longer for done=1. With protocol 1 it is InitTime after "xboard", whatever the engine says.
// Given what the engine's "done" said last: whether the wait is over, else how long after
// "xboard" and "protover 2" it ends at the latest.
struct FeatureWait {
  bool over = false;
  std::int64_t endMs = 0;
};
FeatureWait NextFeatureWait(std::int64_t protocol, xboard::DoneFeature done, std::int64_t initTime);

// The engine lines that say what went wrong: "telluser", "tellusererror" and "Error" lines.
bool IsLastWordsLine(std::string_view line);
// why, followed by the engine's last words when it said any.
std::string WithLastWords(std::string why, const std::string& lastWords);
// text cut to limit characters ("..." marks a cut), its control characters as "?": fit for one
// line to the GUI.
std::string PrintableText(std::string_view text, std::size_t limit);
// What the GUI is told of an illegal engine move: the engine's line and the position's FEN.
std::string IllegalMoveReason(std::string_view line, const chess::Board& position);

}  // namespace engine
