// kolvex-probe on each of Debian's WinBoard engines: the file it writes is the one examples/
// holds, kolvex loads it, shows the engine's options, passes a setting on to the engine, and
// reports the engine's mates as mates.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"

namespace {

using namespace std::chrono_literals;
using e2e::Kolvex;
using e2e::TempDir;

struct ProbedEngine {
  const char* name;  // of the example definition file
  std::vector<std::string> words;
  std::vector<std::string> options;  // option lines "uci" must show
  const char* setoption;             // one of its options set, or nullptr when it has none
  const char* sent;                  // what the engine then gets
  const char* taken;                 // what the engine says when it takes it, if anything
  const char* refused;               // what the engine would say if it did not take it
  int mateDepth = 6;                 // a depth at which it sees the mates
};

void PrintTo(const ProbedEngine& e, std::ostream* os) {
  *os << e.name;
}

const ProbedEngine engines[] = {
    {"fairymax",
     {"/usr/games/fairymax"},
     {"option name Resign type check default false",
      "option name Resign Threshold type spin default 800 min 200 max 1200",
      "option name Claim draw after type spin default 50 min 0 max 200",
      "option name Ini File type string default /usr/share/games/fairymax/fmax.ini",
      "option name Clear Hash type button"},
     "setoption name Resign Threshold value 900",
     "option Resign Threshold=900",
     nullptr,
     "Error"},
    {"gnuchess", {"/usr/games/gnuchess"}, {}, nullptr, nullptr, nullptr, nullptr},
    {"phalanx",
     {"/usr/games/phalanx"},
     {"option name Randomizer (0-50) type spin default 0 min 0 max 50"},
     "setoption name Randomizer (0-50) value 10",
     "option Randomizer (0-50)=10",
     // It then also answers "Illegal move: option ...", as it does to any option command.
     "telluser randomizer set to 10 centipawns",
     nullptr},
    {"sjeng", {"/usr/games/sjeng"}, {}, nullptr, nullptr, nullptr, nullptr},
    {"hoichess",
     {"/usr/games/hoichess", "-x"},
     {"option name verbose type spin default 0 min -2147483648 max 2147483647",
      "option name search_pvs_mode type spin default 1 min -2147483648 max 2147483647",
      "option name echo type spin default 0 min -2147483648 max 2147483647"},
     "setoption name search_update_interval_csecs value 400",
     "option search_update_interval_csecs=400",
     nullptr,
     "Illegal option"},
    // It plays Chess960 and takes its castling as the king taking the rook: UCI_Chess960 is
    // kolvex's, not one of its options.
    {"fairy-stockfish",
     {"/usr/games/fairy-stockfish"},
     {"option name Skill Level type spin default 20 min -20 max 20",
      "option name UCI_Elo type spin default 1350 min 1350 max 2850",
      "option name UCI_Chess960 type check default false"},
     "setoption name Skill Level value 3",
     "option Skill Level=3",
     nullptr,
     "Error",
     // Its pruning finds the mate in 2 only from depth 9.
     12},
};

// The "KEY = VALUE" lines of a section, comments and blank lines left out.
std::vector<std::string> SectionLines(const std::string& text, const std::string& header) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] == '[') inside = line == header;
    if (inside && line.find(" = ") != std::string::npos && line[0] != ';') lines.push_back(line);
  }
  return lines;
}

std::string ValueOf(const std::string& line) {
  return line.substr(line.find(" = ") + 3);
}

bool IsFairyMax(const ProbedEngine& engine) {
  return std::string(engine.name) == "fairymax";
}

class ProbedRealEngine : public testing::TestWithParam<ProbedEngine> {
 protected:
  void SetUp() override {
    if (e2e::UnderWine()) {
      if (!IsFairyMax(GetParam()))
        GTEST_SKIP() << "Debian's engines are Linux programs; under Wine the one Windows engine "
                        "is Fairy-Max";
      if (std::string why = e2e::FairyMaxMissing(); !why.empty()) GTEST_SKIP() << why;
      return;
    }
    if (!std::filesystem::exists(GetParam().words[0])) GTEST_SKIP() << "engine not installed";
  }

  // The engine's words as the probe is given them: under Wine the Windows build of Fairy-Max,
  // copied to a folder below and named from here, as a user at a command prompt would.
  std::vector<std::string> Words() {
    if (!e2e::UnderWine()) return GetParam().words;
    e2e::CopyFairyMax(dir.File("engine"));
    return {"engine\\fairymax.exe"};
  }
  // The example the written file is compared with: the Windows one under Wine.
  static std::string Example(const ProbedEngine& engine) {
    return std::string(KOLVEX_SOURCE_DIR) +
           (e2e::UnderWine() ? "/examples/windows/" : "/examples/") + engine.name + ".eng";
  }
  // What the option lines say of a path: the Windows build's own default differs.
  static std::string Shown(const std::string& option) {
    const std::string linux = "default /usr/share/games/fairymax/fmax.ini";
    const std::size_t at = option.find(linux);
    if (!e2e::UnderWine() || at == std::string::npos) return option;
    return option.substr(0, at) + "default ./fmax.ini";
  }

  // Lines of a search on fen up to "bestmove"; the score of the last info line that has one.
  std::string LastScore(Kolvex& kolvex, const std::string& fen) {
    kolvex.Send("position fen " + fen);
    // A depth the engine reaches at once on these positions, however busy the machine: a move
    // time alone can pass before a starved engine prints its first line.
    kolvex.Send("go depth " + std::to_string(GetParam().mateDepth) + " movetime 10000");
    std::string score;
    while (auto line = kolvex.ReadLine(30s)) {
      if (line->rfind("bestmove ", 0) == 0) return score;
      const std::size_t at = line->find(" score ");
      if (line->rfind("info depth ", 0) == 0 && at != std::string::npos) {
        const std::size_t end = line->find(' ', line->find(' ', at + 7) + 1);
        score = line->substr(at + 1, end - at - 1);
      }
    }
    return "no bestmove";
  }

  TempDir dir;
};

TEST_P(ProbedRealEngine, WritesAFileKolvexRunsWithMatesAndOptions) {
  const ProbedEngine& engine = GetParam();
  std::vector<std::string> args = {"-o", "engine.eng"};
  const std::vector<std::string> words = Words();
  args.insert(args.end(), words.begin(), words.end());
  e2e::ProgramResult probe = e2e::RunProbe(args, dir.path(), 60s);
  ASSERT_EQ(probe.exitCode, 0) << probe.err;
  EXPECT_EQ(probe.err, "");
  const std::string written = e2e::ReadTextFile(dir.File("engine.eng"));
  std::printf("%s", written.c_str());

  // examples/ holds what the probe measured: the mate scores and every option.
  const std::string example = e2e::ReadTextFile(Example(engine));
  // The program as it was given when that is its full path; from below here, relative to the file.
  std::string program;
  for (const std::string& word : words) program += (program.empty() ? "" : " ") + word;
  const std::vector<std::string> options = SectionLines(written, "[OPTIONS]");
  EXPECT_NE(std::find(options.begin(), options.end(), "Program = " + program), options.end())
      << written;
  std::vector<std::string> mateScore, exampleMateScore;
  for (const std::string& line : SectionLines(written, "[OPTIONS]"))
    if (line.rfind("MateScore = ", 0) == 0) mateScore.push_back(line);
  for (const std::string& line : SectionLines(example, "[OPTIONS]"))
    if (line.rfind("MateScore = ", 0) == 0) exampleMateScore.push_back(line);
  ASSERT_EQ(mateScore.size(), 1u) << written;
  EXPECT_EQ(exampleMateScore, mateScore);
  // And what it found of variants and castling. "Variants = normal" says what no Variants line
  // says: GNU Chess announces its features (variants="normal") only when "protover 2" reaches it
  // in a read of its own, which a busy machine decides.
  auto chess960Lines = [](const std::string& text) {
    std::vector<std::string> lines;
    for (const std::string& line : SectionLines(text, "[ENGINE]"))
      if ((line.rfind("Variants = ", 0) == 0 && line != "Variants = normal") ||
          line.rfind("CastlingForm = ", 0) == 0)
        lines.push_back(line);
    return lines;
  };
  EXPECT_EQ(chess960Lines(example), chess960Lines(written));
  std::vector<std::string> exampleValues;
  for (const std::string& line : SectionLines(example, "[EXTRAS]"))
    exampleValues.push_back(ValueOf(line));
  for (const std::string& line : SectionLines(written, "[EXTRAS]")) {
    const std::string value = ValueOf(line);
    const bool inExample =
        std::any_of(exampleValues.begin(), exampleValues.end(),
                    [&](const std::string& v) { return v.rfind(value, 0) == 0; });
    EXPECT_TRUE(inExample) << line << " is not in examples/" << engine.name << ".eng";
  }

  e2e::WriteTextFile(dir.File("engine.eng"), written + "\n[OPTIONS]\nLogfile = true\n");
  Kolvex kolvex({"engine.eng"}, dir.path());
  kolvex.Send("uci");
  std::vector<std::string> announced;
  while (auto line = kolvex.ReadLine(10s)) {
    if (*line == "uciok") break;
    if (line->rfind("option name ", 0) == 0) announced.push_back(*line);
  }
  for (const std::string& option : engine.options)
    EXPECT_NE(std::find(announced.begin(), announced.end(), Shown(option)), announced.end())
        << Shown(option);
  if (engine.options.empty()) {
    ASSERT_FALSE(announced.empty());
    EXPECT_EQ(announced.front().rfind("option name Program ", 0), 0u) << announced.front();
  }
  kolvex.Send("isready");
  ASSERT_TRUE(kolvex.WaitFor([](const std::string& l) { return l == "readyok"; }, 75s));

  EXPECT_EQ(LastScore(kolvex, "7k/1p6/5K2/8/8/8/8/R7 w - - 0 1"), "score mate 2");
  EXPECT_EQ(LastScore(kolvex, "7k/1p6/6K1/8/8/8/8/R7 b - - 0 1"), "score mate -1");
  // Set after the searches: an engine option may change how the engine scores.
  if (engine.setoption != nullptr) kolvex.Send(engine.setoption);
  kolvex.Send("quit");
  EXPECT_EQ(kolvex.WaitExit(20s), 0);
  if (engine.setoption == nullptr) return;

  // The setting went to the engine as the protocol's option command, and it took it.
  std::string fromEngine;
  const std::string log = e2e::ReadTextFile(dir.File("Kolvex.log"));
  const std::size_t sent = log.find(std::string(" S< ") + engine.sent + "\r\n");
  ASSERT_NE(sent, std::string::npos) << log;
  std::istringstream after(log.substr(sent));
  for (std::string line; std::getline(after, line);)
    if (line.find(" S> ") != std::string::npos) fromEngine += line + "\n";
  if (engine.taken != nullptr) {
    EXPECT_NE(fromEngine.find(engine.taken), std::string::npos) << fromEngine;
  }
  if (engine.refused != nullptr) {
    EXPECT_EQ(fromEngine.find(engine.refused), std::string::npos) << fromEngine;
  }
}

// A UCI engine needs no adapter: stockfish is reported, and no file is written.
TEST(ProbedUciEngine, StockfishIsReportedAsAUciEngine) {
  if (e2e::UnderWine()) GTEST_SKIP() << "Debian's engines are Linux programs";
  if (!std::filesystem::exists("/usr/games/stockfish")) GTEST_SKIP() << "stockfish not installed";
  TempDir dir;
  e2e::ProgramResult probe =
      e2e::RunProbe({"-o", "engine.eng", "/usr/games/stockfish"}, dir.path(), 30s);
  EXPECT_EQ(probe.exitCode, 1);
  EXPECT_EQ(probe.err,
            "kolvex-probe: the program answered \"uci\" with \"id\" or \"uciok\": this looks "
            "like a UCI engine: it needs no adapter\n");
  EXPECT_FALSE(std::filesystem::exists(dir.File("engine.eng")));
}

INSTANTIATE_TEST_SUITE_P(Debian, ProbedRealEngine, testing::ValuesIn(engines),
                         [](const auto& param) {
                           std::string name = param.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
