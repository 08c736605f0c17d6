// The engine definition file: any content is read without harm, every option it declares is
// well formed, its announcement keeps to whole option lines within their limit, and setting
// any of its options queues commands within theirs.
#include <filesystem>
#include <string>
#include <vector>

#include "app/session.h"
#include "gui/option_announcement.h"
#include "support.h"

namespace {

std::string& FileName() {
  static std::string name;
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string dir = fuzz::ScratchDirectory("definition");
  std::filesystem::current_path(dir);
  // Pre-setup files that [EXTRAS] combos with "<readfile> %s" may name.
  fuzz::WriteFile(dir + "/book.txt", "; a pre-setup file\nst 10\nsd 8\n");
  fuzz::WriteFile(dir + "/openings.txt", "book on\n");
  FileName() = dir + "/fuzz.eng";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  app::Session session;
  fuzz::CaptureChannels(session.io);
  std::error_code ignored;
  std::filesystem::remove("Kolvex.log", ignored);
  fuzz::WriteFile(FileName(), std::string(reinterpret_cast<const char*>(data), size));
  fuzz::Check(session.config.ReadEngineDefinition(FileName()), "an existing file is read");
  // Delay pauses every engine command; the fuzzer is after parsing, not waiting.
  session.io.engine.SetDelay(0);

  const std::vector<config::EngineOption> options = session.config.definition.options;
  for (const config::EngineOption& option : options) {
    fuzz::Check(!option.name.empty(), "an option has a name");
    fuzz::Check(option.command.size() <= 255 + 3, "a template keeps its limit", option.command);
    if (option.type == config::OptionType::Spin)
      fuzz::Check(option.command.find("%i") != std::string::npos, "a spin has its %i",
                  option.command);
    if (option.type == config::OptionType::Check || option.type == config::OptionType::Combo ||
        option.type == config::OptionType::String)
      fuzz::Check(option.command.find("%s") != std::string::npos, "a text option has its %s",
                  option.command);
  }

  fuzz::GuiCapture().Take();
  gui::AnnounceOptions(session.config);
  for (const std::string& line : fuzz::SplitLines(fuzz::GuiCapture().Take())) {
    fuzz::Check(line.rfind("option name ", 0) == 0, "whole option lines only", line);
    fuzz::Check(fuzz::KeepsLineLimit(line), "option lines keep their limit", line);
  }

  // Every option set to a value of each kind: a number, a choice index, text, true, empty.
  for (const config::EngineOption& option : options)
    for (const char* value : {"1", "0", "x", "true", ""})
      session.config.ApplyEngineOption(option.name, value);
  for (const std::string& command : session.config.pendingEngineCommands)
    fuzz::Check(command.size() <= 255, "a formatted command keeps its limit", command);
  return 0;
}
