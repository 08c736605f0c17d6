#include "app/session.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/os_io.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace app {

Session::Session()
    : config(io, {.engineRuns = [this] { return engine.IsRunning(); },
                  .engineGameReset = [this] { search.ForgetEngineGame(); },
                  .statusPollOff = [this] { search.StatusPollOff(); },
                  .engineTakes =
                      [this](const std::string& command) {
                        return xboard::Announces(capabilities, command);
                      }}),
      search(config, capabilities,
             {.restartEngine = [this](const std::string& why) { engine.Restart(why); }}),
      engine(config, search, capabilities, loop),
      commands(config, search, engine, capabilities, [this](gui::GuiCommands::Next next) {
        if (next == gui::GuiCommands::Next::Stop) {
          StopGuiInput();
        } else if (guiSource_ != 0) {
          loop.Pause(guiSource_, false);
          guiPaused_ = false;
        }
      }) {}

// The named file, else Kolvex.eng in the current directory, else Kolvex.eng beside the program:
// a GUI may start us anywhere. Where the file is found is kept for the names it holds.
void Session::ReadDefinition(const std::string& name) {
  std::vector<std::string> candidates;
  if (!name.empty()) candidates.push_back(name);
  candidates.push_back("Kolvex.eng");
  const std::string programDirectory = platform::ExecutableDirectory();
  if (!programDirectory.empty()) candidates.push_back(programDirectory + "Kolvex.eng");
  config::DefinitionPlace& place = config.place;
  for (const std::string& candidate : candidates) {
    std::string full;
    if (!platform::FullPath(candidate, full)) full = candidate;
    if (std::find(place.tried.begin(), place.tried.end(), full) != place.tried.end()) continue;
    place.tried.push_back(full);
    place.file = full;  // its [OPTIONS] lines already look beside it while it is read
    if (config.ReadEngineDefinition(candidate)) return;
    place.file.clear();
  }
}

void Session::StartUp(const std::vector<std::string>& arguments) {
  io.log.Start();
  io.log.Line("Kolvex " KOLVEX_VERSION, core::TagAdapter);
  engine.NormaliseAdapterPriority(platform::NowMs());
  std::string joined;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) joined += ' ';
    joined += arguments[i];
  }
  ReadDefinition(platform::Trim(joined));
  guiSource_ = loop.AddReader(platform::StdInput());
}

void Session::StopGuiInput() {
  if (guiSource_ == 0) return;
  loop.RemoveReader(guiSource_, false);
  guiSource_ = 0;
  // The GUI has left, or asked to quit: the engine is quit, and the adapter ends with it.
  engine.Quit();
}

void Session::HandleEvent(const platform::LoopEvent& event) {
  if (event.source == guiSource_) {
    switch (event.kind) {
      case platform::LoopEvent::Line:
        switch (commands.HandleGuiLine(event.text)) {
          case gui::GuiCommands::Next::Read:
            break;
          case gui::GuiCommands::Next::Pause:
            loop.Pause(guiSource_, true);
            guiPaused_ = true;
            break;
          case gui::GuiCommands::Next::Stop:
            StopGuiInput();
            break;
        }
        break;
      case platform::LoopEvent::Cut:
        io.log.NoteLongGuiLine();
        break;
      case platform::LoopEvent::End:
        StopGuiInput();
        break;
    }
    return;
  }
  if (event.source != engine.OutputSource()) return;
  switch (event.kind) {
    case platform::LoopEvent::Line:
      engine.HandleEngineLine(event.text);
      break;
    case platform::LoopEvent::Cut:
      engine.HandleCutLine();
      break;
    case platform::LoopEvent::End:
      engine.HandleOutputEnd();
      // The engine quit or died: the adapter ends too, whatever the GUI still sends.
      if (engine.CurrentPhase() != engine::EngineLink::Phase::Handshake) StopGuiInput();
      break;
  }
}

bool Session::Turn() {
  core::GuiChannel::Batch batch(io.gui);
  engine.OnTime(platform::NowMs());
  platform::LoopEvent event;
  while (loop.Take(event)) HandleEvent(event);
  engine.OnTime(platform::NowMs());
  // An engine that could not be started again is gone as a dead one is.
  if (engine.Lost()) StopGuiInput();
  return guiSource_ != 0 || !engine.Ended();
}

void Session::Wait() {
  const std::int64_t deadline = engine.NextDeadline();
  loop.Wait(deadline < 0 ? -1 : std::max<std::int64_t>(0, deadline - platform::NowMs()));
}

int Session::Run(const std::vector<std::string>& arguments) {
  StartUp(arguments);
  while (Turn()) Wait();
  io.log.Close();
  return 0;
}

}  // namespace app
