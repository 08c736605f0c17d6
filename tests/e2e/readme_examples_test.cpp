// The README's example definition file and its pre-setup file, taken from the README as they are
// written, run Fairy-Max: every option the file declares is shown, reaches the engine as the
// command the engine takes, and MateScore shows its mates.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"

namespace {

using namespace std::chrono_literals;

// The README's code block whose first line is first, without its fences; empty when none is.
std::string ReadmeBlock(const std::string& first) {
  std::istringstream in(e2e::ReadTextFile(std::string(KOLVEX_SOURCE_DIR) + "/README.md"));
  std::string block;
  bool inside = false, wanted = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("```", 0) == 0) {
      if (inside && wanted) return block;
      inside = !inside;
      wanted = false;
      continue;
    }
    if (!inside) continue;
    if (block.empty() && !wanted) wanted = line == first;
    if (wanted) block += line + "\n";
  }
  return "";
}

TEST(ReadmeExamples, TheDefinitionFileRunsFairyMaxAsWritten) {
  if (e2e::UnderWine()) GTEST_SKIP() << "the example names Debian's Linux Fairy-Max";
  if (!std::filesystem::exists("/usr/games/fairymax")) GTEST_SKIP() << "fairymax not installed";
  const std::string definition = ReadmeBlock("; Fairy-Max behind Kolvex");
  const std::string presetup = ReadmeBlock("; resign early");
  ASSERT_FALSE(definition.empty());
  ASSERT_FALSE(presetup.empty());
  e2e::TempDir dir;
  e2e::WriteTextFile(dir.File("fairymax.eng"), definition);
  e2e::WriteTextFile(dir.File("cautious.txt"), presetup);
  e2e::WriteTextFile(dir.File("Kolvex.html"), "<html></html>\n");  // as the package has it

  e2e::Kolvex kolvex({"fairymax.eng"}, dir.path());
  kolvex.Send("uci");
  ASSERT_TRUE(kolvex.WaitFor([](const std::string& l) { return l == "uciok"; }, 10s));
  const std::vector<std::string> handshake = kolvex.Lines();
  EXPECT_EQ(handshake,
            (std::vector<std::string>{
                "id name Fairy-Max", "id author H.G. Muller",
                "option name Clear Hash type button",
                "option name Resign type check default false",
                "option name Resign Threshold type spin default 800 min 200 max 1200",
                "option name Makruk rules type combo default makruk var makruk var Cambodian var "
                "Ai-wok",
                "option name Style type combo default normal var normal var cautious",
                "option name Hash type spin default 32 min 0 max 256",
                "option name Ponder type check default true",
                "option name Logfile type check default false", "option name Help type button",
                "uciok"}));

  // The traffic log shows what the engine got; the GUI may switch it on as any setting.
  for (const char* line :
       {"setoption name Logfile value true", "isready", "setoption name Clear Hash",
        "setoption name Resign value true", "setoption name Resign Threshold value 900",
        "setoption name Makruk rules value Cambodian", "setoption name Style value cautious",
        "setoption name Hash value 64", "position fen 7k/1p5P/6K1/4N3/8/8/8/8 w - - 0 1",
        "go depth 3"})
    kolvex.Send(line);
  auto mate = kolvex.WaitFor(
      [](const std::string& l) { return l.find(" score mate 1 ") != std::string::npos; }, 30s);
  EXPECT_TRUE(mate.has_value());
  EXPECT_TRUE(kolvex.WaitForPrefix("bestmove e5f7", 30s).has_value());
  kolvex.Send("quit");
  EXPECT_EQ(kolvex.WaitExit(20s), 0);
  EXPECT_EQ(e2e::NonUciLines(kolvex.Lines()), std::vector<std::string>{});
  // Nothing in the file is wrong: no key told ignored, no value refused.
  for (const std::string& line : kolvex.Lines())
    EXPECT_TRUE(line.find("ignored") == std::string::npos &&
                line.find("refused") == std::string::npos &&
                line.find("declares no option") == std::string::npos)
        << line;

  const std::string log = e2e::ReadTextFile(dir.File("Kolvex.log"));
  std::vector<std::string> sent, answers;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t to = line.find(" S< "), from = line.find(" S> ");
    if (to != std::string::npos) sent.push_back(line.substr(to + 4));
    if (from != std::string::npos) answers.push_back(line.substr(from + 4));
  }
  for (const char* command :
       {"option Clear Hash", "option Resign=1", "option Resign Threshold=900",
        "option Makruk rules=Cambodian", "option Resign Threshold=400", "memory 64"})
    EXPECT_NE(std::find(sent.begin(), sent.end(), command), sent.end()) << command << "\n" << log;
  // Fairy-Max takes every one of them: it refuses a command it does not know with "Error".
  for (const std::string& answer : answers)
    EXPECT_EQ(answer.find("Error"), std::string::npos) << answer;
}

}  // namespace
