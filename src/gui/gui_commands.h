// The GUI command loop's line handler: one handler per UCI command.
#pragma once

#include <functional>
#include <string>

#include "config/settings.h"
#include "engine/engine_link.h"
#include "search/search_control.h"
#include "xboard/features.h"

namespace gui {

class GuiCommands {
 public:
  // What the loop does with the GUI's input after a line.
  enum class Next {
    Read,   // go on
    Pause,  // hold the GUI's lines until EngineStartEnded: the engine is being started
    Stop,   // read nothing more: after "quit", or when the engine could not be started
  };

  // resume tells the loop what to do with the GUI's input once a paused start has ended.
  GuiCommands(config::Configuration& config, search::SearchControl& search,
              engine::EngineLink& engine, const xboard::Capabilities& capabilities,
              std::function<void(Next)> resume)
      : config_(config),
        search_(search),
        engine_(engine),
        capabilities_(capabilities),
        resume_(std::move(resume)) {}
  GuiCommands(const GuiCommands&) = delete;
  GuiCommands& operator=(const GuiCommands&) = delete;

  Next HandleGuiLine(const std::string& line);
  // The answer to the "isready" that started the engine: "readyok", or "Error starting
  // engine." (and then Stop).
  Next EngineStartEnded(bool started);

 private:
  void HandleUci();
  Next HandleIsReady();

  config::Configuration& config_;
  search::SearchControl& search_;
  engine::EngineLink& engine_;
  const xboard::Capabilities& capabilities_;
  std::function<void(Next)> resume_;
  // Within HandleIsReady: a start that ends at once is answered there, not through resume_.
  bool inIsReady_ = false;
  bool answeredAtOnce_ = false;
  Next nextAtOnce_ = Next::Read;
};

}  // namespace gui
