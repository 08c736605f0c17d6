#include "gui/gui_commands.h"

#include "gui/gui_text.h"
#include "gui/option_announcement.h"
#include "platform/text.h"

namespace gui {

void GuiCommands::HandleUci() {
  core::GuiChannel& out = config_.io.gui;
  out.Send(CutToLineLimit(
      "id name " + IdName(capabilities_.myname, config_.definition.name, config_.place.file)));
  // An author nobody gave is left out rather than made up.
  if (!config_.definition.author.empty())
    out.Send(CutToLineLimit("id author " + config_.definition.author));
  AnnounceOptions(config_);
  // What the definition file got wrong, before "uciok": a GUI reads the handshake whole.
  config_.GuiListens();
  out.Send("uciok");
}

GuiCommands::Next GuiCommands::HandleIsReady() {
  config_.GuiListens();
  config_.io.log.DropBacklog();
  if (engine_.IsRunning()) {
    config_.io.gui.Send("readyok");
    return Next::Read;
  }
  inIsReady_ = true;
  answeredAtOnce_ = false;
  engine_.Start([this](bool started) {
    const Next next = EngineStartEnded(started);
    if (inIsReady_) {
      answeredAtOnce_ = true;
      nextAtOnce_ = next;
    } else if (resume_) {
      resume_(next);
    }
  });
  inIsReady_ = false;
  // A launch that failed at once is answered already; otherwise the handshake answers later.
  return answeredAtOnce_ ? nextAtOnce_ : Next::Pause;
}

GuiCommands::Next GuiCommands::EngineStartEnded(bool started) {
  if (!started) {
    config_.io.gui.Send("Error starting engine.");
    return Next::Stop;
  }
  config_.io.gui.Send("readyok");
  return Next::Read;
}

GuiCommands::Next GuiCommands::HandleGuiLine(const std::string& line) {
  std::string command = platform::Trim(line);
  if (command.empty()) return Next::Read;
  config_.io.log.Line(RedactForLog(command), core::TagGuiIn);

  if (command == "uci") {
    HandleUci();
    return Next::Read;
  }
  if (command == "isready") return HandleIsReady();
  if (command == "quit") {
    engine_.Quit();
    return Next::Stop;  // nothing after "quit" is read: a late "isready" would start a second engine
  }
  if (command == "stop") {
    search_.Stop();
    return Next::Read;
  }

  const std::string word = platform::Token(command, 1);
  if (word == "setoption")
    config_.HandleSetOption(command);
  else if (word == "go")
    search_.StartSearch(command);
  else if (word == "position")
    search_.HandlePosition(command);
  else if (word == "ponderhit")
    search_.PonderHit();
  return Next::Read;
}

}  // namespace gui
