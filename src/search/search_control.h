// The search control as the adapter runs it: the search state with the edges that send what the
// decisions (search_start.h, best_move.h, position_command.h) ask for.
#pragma once

#include <string>

#include "config/settings.h"
#include "search/position_command.h"
#include "search/search_output.h"
#include "search/search_start.h"
#include "search/search_state.h"
#include "xboard/features.h"

namespace search {

class SearchControl {
 public:
  SearchControl(config::Configuration& config, const xboard::Capabilities& capabilities)
      : config_(config), capabilities_(capabilities) {}
  SearchControl(const SearchControl&) = delete;
  SearchControl& operator=(const SearchControl&) = delete;

  SearchStateRecord state;

  // The GUI's "position", "go", "ponderhit" and "stop".
  void HandlePosition(const std::string& line);
  void StartSearch(const std::string& line);
  void PonderHit();
  void Stop();
  // One tick of the move timer; TickMatters says whether a tick would do anything now.
  void MoveTimerTick();
  bool TickMatters() const;
  // A legal "bestmove" for the GUI's position from what the engine has said so far.
  void ReportBestMove();
  // An engine command may have reset the engine's game: a running search still reads its
  // output on engineGame, and the next search starts a new game.
  void ForgetEngineGame() { state.engineGameUnknown = true; }
  void StatusPollOff() { state.statusPoll = StatusPoll::Off; }

  // The settings and capabilities a search start reads, as it uses them.
  SearchSettings CurrentSettings() const;
  // Sends each output in order, each in its own write.
  void Send(const Outputs& outputs);

 private:
  config::Configuration& config_;
  const xboard::Capabilities& capabilities_;
  PositionMemo positionMemo_;
};

}  // namespace search
