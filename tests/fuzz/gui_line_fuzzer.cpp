// The GUI line handler with both output channels captured and no engine: every command the
// GUI can send, in any order. The GUI's lines keep their limits and every "bestmove" is legal
// in the GUI's position at the time (or "0000" where no move exists).
//
// No engine is ever started: the program is forgotten before each line, so "isready" fails
// as with an empty definition. The help button is not pressed (it starts a document viewer).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "config/engine_definition.h"
#include "config/settings.h"
#include "core/adapter_state.h"
#include "core/channels.h"
#include "core/traffic_log.h"
#include "engine/engine_features.h"
#include "gui/gui_commands.h"
#include "platform/file.h"
#include "platform/text.h"
#include "search/game_record.h"
#include "search/search_state.h"
#include "support.h"

namespace {

bool PressesHelp(const std::string& line) {
  const std::string command = platform::Trim(line);
  const std::vector<std::string_view> words = platform::Tokens(command);
  if (words.size() < 3 || words[0] != "setoption") return false;
  std::string name;
  for (std::size_t i = 2; i < words.size(); ++i) {
    if (words[i] == "value") return false;
    if (i > 2) name += ' ';
    name += words[i];
  }
  return name == "Help";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string dir = fuzz::ScratchDirectory("gui");
  std::filesystem::current_path(dir);
  fuzz::WriteFile(dir + "/book.txt", "; a pre-setup file\nst 10\nsd 8\n");
  fuzz::WriteFile(dir + "/fuzz.eng",
                  "[ENGINE]\nName = Fuzz\nAuthor = Kolvex\n[EXTRAS]\n"
                  "Threads = cores %i|spin|1|1|8\nMode = %s|check|true|easy|hard\n"
                  "Style = style %s|combo|Normal|Solid|Normal|Risky\n"
                  "Book = <readfile> %s|combo|none|none|book\nClear Hash = new|button\n"
                  "Personality = personality %s|string\n");
  fuzz::Check(config::ReadEngineDefinition(dir + "/fuzz.eng"), "definition read");
  // Belt and braces: even a help press could start no viewer.
  setenv("PATH", "/nonexistent-kolvex-fuzz", 1);
  // Delay pauses every engine command; the fuzzer is after parsing, not waiting.
  core::SetEngineDelaySource(nullptr);
  fuzz::CaptureChannels();
  // An engine reader that has ended: "quit" during a search waits for the engine's move only
  // while the engine's output is open.
  platform::WorkerThread& reader = core::Adapter().engineReader;
  reader.source = platform::OpenFile("/dev/null", false, false);
  reader.lineHandler = [](const std::string&, std::uint32_t) { return true; };
  reader.Start(0);
  while (!reader.HasEnded()) usleep(1000);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    core::StateGuard guard(core::StateLock());
    config::Settings = config::SettingsRecord();
    config::pendingEngineCommands.clear();
    search::State = search::SearchStateRecord();
    engine::EngineFeatures.san = engine::EngineFeatures.usermove = false;
    engine::EngineFeatures.colors = engine::EngineFeatures.time = true;
    engine::EngineFeatures.ping = false;
    core::Adapter().savedThreadPriority.store(0);
  }
  core::CloseLogFile();
  std::error_code ignored;
  std::filesystem::remove("Kolvex.log", ignored);
  fuzz::GuiCapture().Take();
  fuzz::EngineCapture().Take();

  for (const std::string& line : fuzz::Lines(data, size)) {
    if (PressesHelp(line)) continue;
    {
      core::StateGuard guard(core::StateLock());
      config::Settings.Program = config::EmptyText;
    }
    const bool goOn = gui::HandleGuiLine(line, 0);
    const chess::Board position = search::CurrentPosition(search::State.guiGame);
    for (const std::string& out : fuzz::SplitLines(fuzz::GuiCapture().Take())) {
      if (out.rfind("id ", 0) == 0 || out.rfind("option ", 0) == 0)
        fuzz::Check(fuzz::KeepsLineLimit(out), "id and option lines keep their limit", out);
      if (out.rfind("bestmove", 0) == 0) fuzz::CheckBestMove(out, position);
    }
    fuzz::EngineCapture().Take();
    if (!goOn) break;
  }
  return 0;
}
