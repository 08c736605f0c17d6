#include "app/session.h"

#include <algorithm>
#include <cstdio>

#include "config/usage.h"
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

// The named file alone: another one found in its place might run another engine. Without a
// name, Kolvex.eng in the current directory, else Kolvex.eng beside the program: a GUI may start
// us anywhere. Where the file is found is kept for the names it holds.
void Session::ReadDefinition(const std::string& name) {
  std::vector<std::string> candidates;
  if (!name.empty()) {
    candidates.push_back(name);
  } else {
    candidates.push_back("Kolvex.eng");
    const std::string programDirectory = platform::ExecutableDirectory();
    if (!programDirectory.empty()) candidates.push_back(programDirectory + "Kolvex.eng");
  }
  config::DefinitionPlace& place = config.place;
  for (const std::string& candidate : candidates) {
    std::string full;
    if (!platform::FullPath(candidate, full)) full = candidate;
    if (std::find(place.tried.begin(), place.tried.end(), full) != place.tried.end()) continue;
    place.tried.push_back(full);
    place.file = full;  // its [OPTIONS] lines already look beside it while it is read
    std::string whyNot;
    if (config.ReadEngineDefinition(candidate, &whyNot)) return;
    place.file.clear();
    if (!name.empty()) {
      // Said at once on standard error, which runners keep, and to the GUI once it listens.
      const std::string why = "cannot read the engine definition file " + full + ": " + whyNot;
      const std::string line = "Kolvex: " + why + "\n";
      std::fwrite(line.data(), 1, line.size(), stderr);
      std::fflush(stderr);
      config.Tell(why);
    }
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
  {
    core::EngineChannel::Batch toEngine(io.engine);
    while (loop.Take(event_)) HandleEvent(event_);
  }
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
  // "--help" and "--version" start nothing: no log, no definition file, no engine.
  const config::InfoRequest request = config::ReadInfoRequest(arguments);
  if (request != config::InfoRequest::None) {
    const std::string text = config::InfoText(request, "kolvex");
    return platform::WriteAll(platform::StdOutput(), text.data(), text.size()) ? 0 : 1;
  }
  StartUp(arguments);
  while (Turn()) Wait();
  io.log.Close();
  // 1 when the engine could not be started or ended while still needed: runners and scripts
  // see the fault without reading any output.
  return engine.Failure().empty() ? 0 : 1;
}

}  // namespace app
