#include "gui/gui_commands.h"

#include "config/engine_definition.h"
#include "config/settings.h"
#include "core/adapter_state.h"
#include "core/channels.h"
#include "core/traffic_log.h"
#include "engine/engine_process.h"
#include "engine/engine_startup.h"
#include "gui/gui_text.h"
#include "gui/option_announcement.h"
#include "platform/text.h"
#include "search/best_move.h"
#include "search/position_command.h"
#include "search/search_start.h"

namespace gui {
namespace {

void HandleUci() {
  std::string name, author;
  {
    core::StateGuard guard(core::StateLock());
    name = config::engineName;
    author = config::engineAuthor;
  }
  core::SendToGui(CutToLineLimit("id name " + name));
  core::SendToGui(CutToLineLimit("id author " + author));
  AnnounceOptions();
  core::SendToGui("uciok");
}

bool HandleIsReady() {
  core::DropBacklog();
  if (!engine::EngineProcess.IsRunning() && !engine::StartEngine()) {
    core::SendToGui("Error starting engine.");
    core::SignalEngineStarted();
    return false;
  }
  core::SendToGui("readyok");
  return true;
}

}  // namespace

bool HandleGuiLine(const std::string& line, std::uint32_t) {
  std::string command = platform::Trim(line);
  if (command.empty()) return true;
  core::LogLine(RedactForLog(command), core::TagGuiIn);

  if (command == "uci") {
    HandleUci();
    return true;
  }
  if (command == "isready") return HandleIsReady();
  if (command == "quit") {
    engine::QuitEngine();
    return false;  // nothing after "quit" is read: a late "isready" would start a second engine
  }
  if (command == "stop") {
    search::StopSearch();
    return true;
  }

  std::string word = platform::Token(command, 1);
  if (word == "setoption")
    config::HandleSetOption(command);
  else if (word == "go")
    search::StartSearch(command);
  else if (word == "position")
    search::HandlePosition(command);
  else if (word == "ponderhit")
    search::PonderHit();
  return true;
}

}  // namespace gui
