// The GUI line handler with both output channels captured and no engine: every command the
// GUI can send, in any order. The GUI's lines keep their limits and every "bestmove" is legal
// in the GUI's position at the time (or "0000" where no move exists, and for a position with a
// move that is not legal where it stands).
//
// No engine is ever started: the program is forgotten before each line, so "isready" fails
// as with an empty definition. The help button is not pressed (it starts a document viewer).
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/session.h"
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
  // Belt and braces: even a help press could start no viewer.
  setenv("PATH", "/nonexistent-kolvex-fuzz", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  app::Session session;
  fuzz::Check(session.config.ReadEngineDefinition("fuzz.eng"), "definition read");
  // Delay pauses every engine command; the fuzzer is after parsing, not waiting.
  session.config.settings.Delay = 0;
  fuzz::CaptureChannels(session.io);
  std::error_code ignored;
  std::filesystem::remove("Kolvex.log", ignored);
  fuzz::GuiCapture().Take();
  fuzz::EngineCapture().Take();

  for (const std::string& line : fuzz::Lines(data, size)) {
    if (PressesHelp(line)) continue;
    session.config.settings.Program = config::EmptyText;
    const bool goOn = session.commands.HandleGuiLine(line) != gui::GuiCommands::Next::Stop;
    const search::GameRecord& game = session.search.state.guiGame;
    const chess::Board position = search::CurrentPosition(game);
    for (const std::string& out : fuzz::SplitLines(fuzz::GuiCapture().Take())) {
      if (out.rfind("id ", 0) == 0 || out.rfind("option ", 0) == 0)
        fuzz::Check(fuzz::KeepsLineLimit(out), "id and option lines keep their limit", out);
      if (out.rfind("bestmove", 0) != 0) continue;
      // A position with a move that is not legal where it stands is never searched.
      if (game.refusedAt != 0)
        fuzz::Check(out == "bestmove 0000", "a refused position is answered bestmove 0000", out);
      else
        fuzz::CheckBestMove(out, position);
    }
    fuzz::EngineCapture().Take();
    if (!goOn) break;
  }
  return 0;
}
