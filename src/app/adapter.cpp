#include "app/adapter.h"

#include <algorithm>
#include <string>
#include <vector>

#include "config/definition_place.h"
#include "config/engine_definition.h"
#include "core/adapter_state.h"
#include "core/traffic_log.h"
#include "engine/engine_process.h"
#include "engine/engine_startup.h"
#include "engine/priority_control.h"
#include "gui/gui_commands.h"
#include "platform/arguments.h"
#include "platform/os_io.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "search/best_move.h"
#include "search/search_start.h"

namespace app {
namespace {

// Slot 0 of the main wait reads whatever waitSlot0 holds at each check, so that emptying the
// slot from another thread ends a wait that is already under way.
class Slot0 : public platform::Waitable {
 public:
  bool ConsumeSignal() override {
    platform::Waitable* target = core::Adapter().waitSlot0.load();
    fired = target;
    return target == nullptr || target->ConsumeSignal();
  }
  platform::Waitable* fired = nullptr;
};

std::string DefinitionFileName(int argc, char** argv) {
  const std::vector<std::string> arguments = platform::ProgramArguments(argc, argv);
  std::string joined;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) joined += ' ';
    joined += arguments[i];
  }
  return platform::Trim(joined);
}

// The named file, else Kolvex.eng in the current directory, else Kolvex.eng beside the program:
// a GUI may start us anywhere. Where the file is found is kept for the names it holds.
void ReadDefinition(const std::string& name) {
  std::vector<std::string> candidates;
  if (!name.empty()) candidates.push_back(name);
  candidates.push_back("Kolvex.eng");
  const std::string programDirectory = platform::ExecutableDirectory();
  if (!programDirectory.empty()) candidates.push_back(programDirectory + "Kolvex.eng");
  config::DefinitionPlace& place = config::definitionPlace;
  for (const std::string& candidate : candidates) {
    std::string full;
    if (!platform::FullPath(candidate, full)) full = candidate;
    if (std::find(place.tried.begin(), place.tried.end(), full) != place.tried.end()) continue;
    place.tried.push_back(full);
    place.file = full;  // its [OPTIONS] lines already look beside it while it is read
    if (config::ReadEngineDefinition(candidate)) return;
    place.file.clear();
  }
}

void MainLoop() {
  core::AdapterState& adapter = core::Adapter();
  Slot0 slot0;
  while (true) {
    int woken = platform::WaitForAny(&slot0, &adapter.guiReader, 5000);
    if (woken == platform::WaitTimeout) {
      engine::WatchPriorities();
      continue;
    }
    if (woken != 0 || slot0.fired == nullptr) return;
    if (slot0.fired != &adapter.engineStartedEvent) return;  // the engine reader ended
    // The engine-started event: watch the engine reader if the engine runs, else end.
    bool goOn = adapter.engineReader.HasThread() && !adapter.engineReader.HasEnded();
    adapter.engineStartedEventOpen.store(false);
    adapter.waitSlot0.store(goOn ? static_cast<platform::Waitable*>(&adapter.engineReader)
                                 : nullptr);
    adapter.moveTimer.Start(1000, 0);
    if (!goOn) return;
  }
}

void Shutdown() {
  core::AdapterState& adapter = core::Adapter();
  // The GUI reader is normally blocked reading standard input: wake it at once rather than
  // making every exit wait a second for a line that will not come.
  adapter.guiReader.Stop(0);
  if (adapter.engineStartedEventOpen.exchange(false)) {
    // The loop ended while still waiting for the engine: nothing else to close.
  } else if (engine::EngineProcess.IsRunning()) {
    engine::QuitEngine();
  }
  adapter.engineReader.Stop();
  adapter.moveTimer.Stop();
  core::CloseLogFile();
}

}  // namespace

int RunAdapter(int argc, char** argv) {
  platform::IgnoreBrokenPipes();
  search::InstallSearchHooks();
  core::StartTrafficLog();
  core::LogLine("Kolvex " KOLVEX_VERSION, core::TagAdapter);
  engine::NormaliseAdapterPriority();
  ReadDefinition(DefinitionFileName(argc, argv));

  core::AdapterState& adapter = core::Adapter();
  adapter.engineStartedEventOpen.store(true);
  adapter.waitSlot0.store(&adapter.engineStartedEvent);
  engine::EngineProcess.SetEngineThreadPriority(0);
  adapter.moveTimer.tick = search::MoveTimerTick;
  adapter.guiReader.source = platform::StdInput();
  adapter.guiReader.context = 0;
  adapter.guiReader.lineHandler = gui::HandleGuiLine;
  adapter.guiReader.longLineNote = core::NoteLongGuiLine;
  if (adapter.guiReader.Start(0)) MainLoop();
  Shutdown();
  return 0;
}

}  // namespace app
