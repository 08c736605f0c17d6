// Tournament runners as engine testers use them, from ../shared/tools: cutechess-cli with a
// fixed move time ("st=0.5 timemargin=50"), a node limit and a depth limit, and fastchess with
// the move time and the node limit; each a gauntlet of stockfish at skill 0 against the six
// Debian engines behind kolvex, two games per engine, at most 40 moves. The runners' PGN files
// must show no loss on time, no illegal move, no stall and no disconnect on kolvex's side. The
// games run several at a time (RUNNER_CONCURRENCY, default 4): two of them are ever thinking at
// once on a machine of two cores, the others wait for their opponent.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"

namespace {

namespace fs = std::filesystem;

const char* const Engines[] = {"fairymax", "gnuchess",  "phalanx", "sjeng",
                               "hoichess", "fairy-stockfish"};
const char* const Programs[] = {"/usr/games/fairymax", "/usr/games/gnuchess",
                                "/usr/games/phalanx",  "/usr/games/sjeng",
                                "/usr/games/hoichess", "/usr/games/fairy-stockfish"};
constexpr int GamesPerEngine = 2;

// Why the runner's games cannot be played here, or "" when they can.
std::string WhyNoGames(const std::string& runner) {
  if (e2e::UnderWine()) return "Debian's engines are Linux programs";
  const std::string tool = e2e::SharedTool(runner);
  if (!fs::exists(tool)) return tool + " is absent (a bare clone)";
  if (!fs::exists("/usr/games/stockfish")) return "stockfish is not installed";
  for (const char* program : Programs)
    if (!fs::exists(program)) return std::string(program) + " is not installed";
  return "";
}

struct Game {
  std::string white, black, result, termination;
  std::string reason;  // the runner's last comment's last part: "White mates", "Black loses on time"
};

// The games of a PGN file: their tags, and the reason the runners write into the comment of the
// last move ("{+M1/3 0.001s, Black mates}").
std::vector<Game> ReadGames(const std::string& path) {
  std::vector<Game> games;
  std::ifstream in(path);
  std::string line, moves;
  auto finish = [&] {
    if (games.empty() || moves.empty()) return;
    const std::size_t close = moves.rfind('}');
    const std::size_t open = close == std::string::npos ? close : moves.rfind('{', close);
    if (open != std::string::npos) {
      std::string comment = moves.substr(open + 1, close - open - 1);
      const std::size_t comma = comment.rfind(", ");
      games.back().reason = comma == std::string::npos ? comment : comment.substr(comma + 2);
    }
    moves.clear();
  };
  auto tag = [](const std::string& text, const std::string& name) {
    const std::string start = "[" + name + " \"";
    if (text.rfind(start, 0) != 0) return std::string("\x01");
    return text.substr(start.size(), text.rfind('"') - start.size());
  };
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("[Event ", 0) == 0) {
      finish();
      games.emplace_back();
      continue;
    }
    if (games.empty()) continue;
    if (line.rfind("[", 0) == 0) {
      Game& g = games.back();
      for (auto [name, field] : {std::pair{"White", &g.white}, std::pair{"Black", &g.black},
                                 std::pair{"Result", &g.result},
                                 std::pair{"Termination", &g.termination}}) {
        const std::string value = tag(line, name);
        if (value != "\x01") *field = value;
      }
      continue;
    }
    moves += line + " ";
  }
  finish();
  return games;
}

// What went wrong in a game, on whose side: a loss on time, an illegal move, a stall or a
// disconnect, as the runners write them.
bool IsFault(const std::string& text) {
  for (const char* word : {"on time", "time forfeit", "timeout", "illegal", "stall", "disconnect",
                           "abandon", "crash", "connection"})
    if (text.find(word) != std::string::npos) return true;
  return false;
}

class RunnerGames : public testing::Test {
 protected:
  // One directory per engine with its definition file and the traffic log on: each adapter
  // that finds the log free writes it, so the adapter's own answers can be counted after.
  std::vector<std::string> EngineDirs() {
    std::vector<std::string> dirs;
    for (const char* engine : Engines) {
      const std::string engineDir = dir.File(engine);
      fs::create_directories(engineDir);
      const std::string definition =
          e2e::ReadTextFile(std::string(KOLVEX_SOURCE_DIR) + "/examples/" + engine + ".eng");
      e2e::WriteTextFile(engineDir + "/engine.eng", definition + "\n[OPTIONS]\nLogfile = true\n");
      dirs.push_back(engineDir);
    }
    return dirs;
  }

  static int Concurrency() {
    const char* value = std::getenv("RUNNER_CONCURRENCY");
    return value != nullptr && std::atoi(value) > 0 ? std::atoi(value) : 4;
  }

  // Runs the command (its output to runner.txt) for at most limitSeconds, then checks the PGN.
  void Play(const std::string& command, int limitSeconds, const std::string& pgn) {
    const std::string full = "cd '" + dir.path() + "' && timeout -k 10 " +
                             std::to_string(limitSeconds) + " " + command + " > runner.txt 2>&1";
    const int status = std::system(full.c_str());
    EXPECT_EQ(status, 0) << command << "\n" << Tail(e2e::ReadTextFile(dir.File("runner.txt")));
    const std::vector<Game> games = ReadGames(dir.File(pgn));
    EXPECT_EQ(games.size(), std::size(Engines) * GamesPerEngine) << "games in " << pgn;
    int faults = 0;
    for (const Game& g : games) {
      const bool kolvexWhite = g.white != "sf", kolvexBlack = g.black != "sf";
      std::printf("  %-16s - %-16s %-8s %s%s\n", g.white.c_str(), g.black.c_str(),
                  g.result.c_str(), g.reason.c_str(),
                  g.termination.empty() ? "" : (" [" + g.termination + "]").c_str());
      const bool badEnd = !g.termination.empty() && g.termination != "normal" &&
                          g.termination != "adjudication";
      if (!badEnd && !IsFault(g.reason)) continue;
      // Whose fault: the side the comment names, else the side that lost.
      const bool whiteNamed = g.reason.rfind("White", 0) == 0, blackNamed = g.reason.rfind("Black", 0) == 0;
      const bool whiteLost = g.result == "0-1", blackLost = g.result == "1-0";
      const bool kolvexSide = (whiteNamed || (!blackNamed && whiteLost)) ? kolvexWhite
                              : (blackNamed || blackLost)                ? kolvexBlack
                                                                         : true;
      if (kolvexSide) {
        ++faults;
        ADD_FAILURE() << g.white << " - " << g.black << " " << g.result << ": " << g.reason << " ["
                      << g.termination << "]";
      }
    }
    EXPECT_EQ(faults, 0);
    CountAdapterAnswers();
  }

  void CountAdapterAnswers() {
    for (const char* engine : Engines) {
      const std::string log = e2e::ReadTextFile(dir.File(engine) + "/Kolvex.log");
      int answers = 0, restarts = 0, searches = 0;
      std::istringstream lines(log);
      for (std::string line; std::getline(lines, line);) {
        answers += line.find("** Adapter: answered for the engine") != std::string::npos;
        restarts += line.find("S- restarting the engine") != std::string::npos;
        searches += line.find(" C> go ") != std::string::npos;
      }
      std::printf("  %s (one adapter's log): %d searches, %d answers of the adapter's, %d restarts\n",
                  engine, searches, answers, restarts);
    }
  }

  static std::string Tail(const std::string& text) {
    return text.size() > 3000 ? text.substr(text.size() - 3000) : text;
  }

  std::string CuteChess(const std::string& limits, const std::string& pgn) {
    std::string command = e2e::SharedTool("cutechess-cli") +
                          " -tournament gauntlet -engine name=sf cmd=/usr/games/stockfish "
                          "option.\"Skill Level\"=0 option.Threads=1";
    const std::vector<std::string> dirs = EngineDirs();
    for (std::size_t i = 0; i < dirs.size(); ++i)
      command += std::string(" -engine name=") + Engines[i] + " cmd=" + e2e::KolvexBinary() +
                 " arg=engine.eng dir=" + dirs[i];
    return command + " -each proto=uci " + limits + " -games " + std::to_string(GamesPerEngine) +
           " -maxmoves 40 -concurrency " + std::to_string(Concurrency()) + " -pgnout " + pgn;
  }

  std::string FastChess(const std::string& limits, const std::string& pgn) {
    std::string command = e2e::SharedTool("fastchess") +
                          " -tournament gauntlet -engine name=sf cmd=/usr/games/stockfish "
                          "option.\"Skill Level\"=0 option.Threads=1";
    const std::vector<std::string> dirs = EngineDirs();
    for (std::size_t i = 0; i < dirs.size(); ++i)
      command += std::string(" -engine name=") + Engines[i] + " cmd=" + e2e::KolvexBinary() +
                 " args=engine.eng dir=" + dirs[i];
    return command + " -each " + limits + " -rounds 1 -games " + std::to_string(GamesPerEngine) +
           " -maxmoves 40 -concurrency " + std::to_string(Concurrency()) +
           " -force-concurrency -pgnout file=" + pgn;
  }

  e2e::TempDir dir;
};

TEST_F(RunnerGames, CuteChessMoveTime) {
  if (const std::string why = WhyNoGames("cutechess-cli"); !why.empty()) GTEST_SKIP() << why;
  // stockfish itself loses on time at timemargin=0.
  Play(CuteChess("st=0.5 timemargin=50", "games.pgn"), 900, "games.pgn");
}

TEST_F(RunnerGames, CuteChessNodes) {
  if (const std::string why = WhyNoGames("cutechess-cli"); !why.empty()) GTEST_SKIP() << why;
  Play(CuteChess("tc=inf nodes=5000", "games.pgn"), 900, "games.pgn");
}

TEST_F(RunnerGames, CuteChessDepth) {
  if (const std::string why = WhyNoGames("cutechess-cli"); !why.empty()) GTEST_SKIP() << why;
  Play(CuteChess("tc=inf depth=5", "games.pgn"), 900, "games.pgn");
}

TEST_F(RunnerGames, FastChessMoveTime) {
  if (const std::string why = WhyNoGames("fastchess"); !why.empty()) GTEST_SKIP() << why;
  Play(FastChess("st=0.5 timemargin=50", "games.pgn"), 900, "games.pgn");
}

TEST_F(RunnerGames, FastChessNodes) {
  if (const std::string why = WhyNoGames("fastchess"); !why.empty()) GTEST_SKIP() << why;
  Play(FastChess("tc=inf nodes=5000", "games.pgn"), 900, "games.pgn");
}

}  // namespace
