// Fairy-Max as a user installs it, behind the build under test (under Wine the Windows build of
// Fairy-Max, see CopyFairyMax): in a folder named with Polish and Cyrillic letters, probed from
// one directory and played from another; and killed with the adapter.
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "uci_client.h"

namespace e2e {
namespace {

class FairyMaxTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (std::string why = FairyMaxMissing(); !why.empty()) GTEST_SKIP() << why;
  }
  // The separator the build under test writes paths with.
  static std::string Separator() { return UnderWine() ? "\\" : "/"; }
};

TEST_F(FairyMaxTest, InAFolderNamedInOtherLettersItIsProbedAndPlayedFromElsewhere) {
  // "Łukasz Шахматы": letters outside every ANSI code page together.
  const std::string folder =
      "\xC5\x81ukasz \xD0\xA8\xD0\xB0\xD1\x85\xD0\xBC\xD0\xB0\xD1\x82\xD1\x8B";
  const std::string engineDir = dir.File(folder + "/Fairy-Max");
  const std::string program = CopyFairyMax(engineDir);
  ASSERT_FALSE(program.empty());
  const std::string name = std::filesystem::path(program).filename().string();
  // From the folder above, as a user at a command prompt names both.
  const std::string below = folder + Separator() + "Fairy-Max" + Separator();
  ProgramResult probe = RunProbe({"-o", below + "fairymax.eng", below + name}, dir.path(), 60s);
  ASSERT_EQ(probe.exitCode, 0) << probe.err << probe.out;
  EXPECT_EQ(probe.err, "");
  const std::string written = ReadTextFile(engineDir + "/fairymax.eng");
  // The file lies beside the program: it names it relative to itself.
  EXPECT_NE(written.find("\nProgram = " + name + "\n"), std::string::npos) << written;
  EXPECT_NE(written.find("\nMateScore = 100000+moves\n"), std::string::npos) << written;

  // A GUI of its own directory starts kolvex with the file's full path.
  std::filesystem::create_directories(dir.File("gui"));
  Kolvex kolvex({SeenByKolvex(engineDir + "/fairymax.eng")}, dir.File("gui"));
  kolvex.Send("uci");
  EXPECT_TRUE(
      kolvex.WaitFor([](const std::string& l) { return l == "id name Fairy-Max 5.0b"; }, 10s));
  ASSERT_TRUE(kolvex.WaitFor([](const std::string& l) { return l == "uciok"; }, 10s));
  kolvex.Send("setoption name Logfile value true");
  kolvex.Send("isready");
  ASSERT_TRUE(kolvex.WaitFor([](const std::string& l) { return l == "readyok"; }, 30s));
  // Moves on a second game too: Fairy-Max without its fmax.ini quits at "new".
  for (const std::vector<std::string>& moves :
       {std::vector<std::string>{"e2e4"}, std::vector<std::string>{"d2d4", "d7d5", "c2c4"}}) {
    kolvex.Send("ucinewgame");
    kolvex.Send(PositionCommand(moves));
    kolvex.Send("go movetime 300");
    auto best =
        kolvex.WaitFor([](const std::string& l) { return l.rfind("bestmove ", 0) == 0; }, 20s);
    ASSERT_TRUE(best.has_value()) << PositionCommand(moves);
    std::vector<std::string> words = Words(*best);
    ASSERT_GE(words.size(), 2u);
    EXPECT_TRUE(IsCoordinateMove(words[1])) << *best;
    if (std::filesystem::exists("/usr/games/stockfish")) {
      Stockfish referee(dir.path());
      ASSERT_TRUE(referee.Ready());
      std::vector<std::string> legal = referee.LegalMoves(moves);
      EXPECT_NE(std::find(legal.begin(), legal.end(), words[1]), legal.end()) << *best;
    }
  }
  kolvex.Send("quit");
  EXPECT_EQ(kolvex.WaitExit(10s), 0);
  // It ran the program in its own folder, found beside the definition file.
  const std::string log = ReadTextFile(dir.File("gui/Kolvex.log"));
  EXPECT_NE(log.find("S- Program file: " + SeenByKolvex(program) + ", run in " +
                     SeenByKolvex(engineDir) + Separator()),
            std::string::npos)
      << log;
  EXPECT_TRUE(Leftovers(2000ms).empty());
}

// A GUI that kills the adapter while the engine analyses leaves no engine behind.
TEST_F(FairyMaxTest, KillingTheAdapterLeavesNoEngine) {
  const std::string program = CopyFairyMax(dir.File("engine"));
  ASSERT_FALSE(program.empty());
  WriteTextFile(dir.File("engine/fairymax.eng"),
                "[OPTIONS]\nProgram = " + std::filesystem::path(program).filename().string() +
                    "\nHashCommand = memory %i\nHash = 16\n");
  Kolvex kolvex({SeenByKolvex(dir.File("engine/fairymax.eng"))}, dir.path());
  kolvex.Send("uci");
  kolvex.Send("isready");
  ASSERT_TRUE(kolvex.WaitFor([](const std::string& l) { return l == "readyok"; }, 30s));
  kolvex.Send("position startpos");
  kolvex.Send("go infinite");
  ASSERT_TRUE(
      kolvex.WaitFor([](const std::string& l) { return l.rfind("info depth 2", 0) == 0; }, 20s));
  int adapter = kolvex.Pid();
  std::vector<int> engines;
  if (UnderWine()) {
    const std::vector<int> adapters = RunningPrograms("kolvex.exe");
    ASSERT_EQ(adapters.size(), 1u);
    adapter = adapters[0];
    engines = RunningPrograms("fairymax.exe");
  } else {
    engines = ChildrenOf(kolvex.Pid());
  }
  ASSERT_EQ(engines.size(), 1u);
  kill(adapter, SIGKILL);
  kolvex.CloseInput();  // the GUI that killed it asks for no "bestmove" any more
  kolvex.WaitExit(5000ms);
  EXPECT_TRUE(Leftovers(5000ms).empty());
  EXPECT_FALSE(ProcessAlive(engines[0]));
}

}  // namespace
}  // namespace e2e
