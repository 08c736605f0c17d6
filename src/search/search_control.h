// The search control as the adapter runs it: the search state with the edges that send what the
// decisions (search_start.h, best_move.h, position_command.h) ask for.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "config/settings.h"
#include "search/best_move.h"
#include "search/position_command.h"
#include "search/search_output.h"
#include "search/search_start.h"
#include "search/search_state.h"
#include "xboard/features.h"

namespace search {

class SearchControl {
 public:
  // What the search asks of the floors above; the session hands it in.
  struct Links {
    // The engine is to be started again (the text says why); ResumeAfterRestart follows.
    std::function<void(const std::string& why)> restartEngine;
  };
  SearchControl(config::Configuration& config, const xboard::Capabilities& capabilities,
                Links links = {})
      : config_(config), capabilities_(capabilities), links_(std::move(links)) {}
  SearchControl(const SearchControl&) = delete;
  SearchControl& operator=(const SearchControl&) = delete;

  SearchStateRecord state;

  // The GUI's "position", "go", "ponderhit" and "stop".
  void HandlePosition(const std::string& line);
  void StartSearch(const std::string& line);
  void PonderHit();
  void Stop();
  // The engine has been ended to be started again: nothing it was told holds any more. Once it
  // runs again, the "go" that waited for it starts.
  void EngineReplaced();
  void ResumeAfterRestart();
  // The engine has just shown it does not take "?": if the running search waits behind a
  // search it still owes an answer to, the engine is started again.
  void RestartIfStuck(std::int64_t nowMs);

  // The move timer: what is due by nowMs, and when it is next due (-1: nothing).
  TimerResult OnTime(std::int64_t nowMs);
  std::int64_t NextDeadline() const { return NextTimerDeadline(state); }
  // A line of the engine reached a limit of the search: it ends now.
  void EndNow(const std::string& reason);
  // A legal "bestmove" for the GUI's position from what the engine has said so far; counted as
  // the adapter's answer (with why) when the engine was asked to move.
  void ReportBestMove();
  void AnswerForEngine(const std::string& reason);
  // The engine's own answer (a "bestmove" line) ends the search.
  void ReportEngineAnswer(const std::string& reply);
  // The engine refused "analyze": the analysis goes on as a search only "stop" ends.
  void AnalysisAsSearch();
  // An engine command may have reset the engine's game: a running search still reads its
  // output on engineGame, and the next search starts a new game.
  void ForgetEngineGame() { state.engineGameUnknown = true; }
  void StatusPollOff() { state.statusPoll = StatusPoll::Off; }

  // The settings and capabilities a search start reads, as it uses them.
  SearchSettings CurrentSettings() const;
  TimerSettings CurrentTimerSettings() const;
  // Sends each output in order, each in its own write; a command the engine refused is not
  // sent again.
  void Send(const Outputs& outputs);

 private:
  void Start(const std::string& line, std::int64_t goAtMs, std::int64_t nowMs);

  config::Configuration& config_;
  const xboard::Capabilities& capabilities_;
  Links links_;
  PositionMemo positionMemo_;
};

}  // namespace search
