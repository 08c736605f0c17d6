// Whole games, analyses and ponder cycles with the WinBoard engines of Debian behind kolvex,
// against stockfish at its lowest level; stockfish's "go perft 1" referees every move.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <sstream>

#include "harness.h"
#include "uci_client.h"

namespace {

using namespace std::chrono_literals;
using e2e::Kolvex;
using e2e::Stockfish;
using e2e::TempDir;
using Clock = std::chrono::steady_clock;

struct EngineCase {
  const char* name;
  const char* program;     // must exist, or the engine's tests are skipped
  const char* definition;  // in examples/
};

// Test names show the case, not its bytes.
void PrintTo(const EngineCase& c, std::ostream* os) {
  *os << c.name;
}

const EngineCase engines[] = {
    {"fairymax", "/usr/games/fairymax", "fairymax.eng"},
    {"gnuchess", "/usr/games/gnuchess", "gnuchess.eng"},
    {"phalanx", "/usr/games/phalanx", "phalanx.eng"},
    {"sjeng", "/usr/games/sjeng", "sjeng.eng"},
    {"hoichess", "/usr/games/hoichess", "hoichess.eng"},
};

constexpr int PlyCap = 30;
constexpr long long BaseMs = 20000;
constexpr long long IncrementMs = 200;

long long Since(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

bool IsIn(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// The words after " pv " of an info line.
std::vector<std::string> Variation(const std::string& info) {
  std::size_t at = info.find(" pv ");
  if (at == std::string::npos) return {};
  return e2e::Words(info.substr(at + 4));
}

// kolvex in front of one engine, in a directory of its own, with the traffic log on.
class Adapter {
 public:
  explicit Adapter(const EngineCase& engine) {
    std::string definition =
        e2e::ReadTextFile(std::string(KOLVEX_SOURCE_DIR) + "/examples/" + engine.definition);
    e2e::WriteTextFile(dir.File("engine.eng"), definition + "\n[OPTIONS]\nLogfile = true\n");
    kolvex = std::make_unique<Kolvex>(std::vector<std::string>{"engine.eng"}, dir.path());
  }

  // "uci", the options, "isready"; the engine's handshake may take a while.
  bool Start(const std::vector<std::string>& options = {}) {
    kolvex->Send("uci");
    if (!kolvex->WaitForPrefix("uciok", 10s)) return false;
    for (const std::string& option : options) kolvex->Send(option);
    kolvex->Send("isready");
    return kolvex->WaitForPrefix("readyok", 75s).has_value();
  }

  void Send(const std::string& line) { kolvex->Send(line); }

  // Lines up to and including the first that starts with prefix; empty after timeout.
  std::vector<std::string> Until(const std::string& prefix, long long timeoutMs) {
    std::vector<std::string> lines;
    auto start = Clock::now();
    for (;;) {
      long long left = timeoutMs - Since(start);
      if (left <= 0) return {};
      std::optional<std::string> line = kolvex->ReadLine(std::chrono::milliseconds(left));
      if (!line) return {};
      lines.push_back(*line);
      if (line->rfind(prefix, 0) == 0) return lines;
    }
  }

  std::vector<std::string> LinesWithin(long long ms) {
    std::vector<std::string> lines;
    auto start = Clock::now();
    for (;;) {
      long long left = ms - Since(start);
      if (left <= 0) return lines;
      std::optional<std::string> line = kolvex->ReadLine(std::chrono::milliseconds(left));
      if (!line) return lines;
      lines.push_back(*line);
    }
  }

  // Quits, then checks the traffic log: no engine line may report an illegal move.
  void QuitAndCheckLog() {
    kolvex->Send("quit");
    EXPECT_EQ(kolvex->WaitExit(20s), 0);
    std::istringstream log(e2e::ReadTextFile(dir.File("Kolvex.log")));
    for (std::string line; std::getline(log, line);) {
      bool fromEngine = line.find(" S> ") != std::string::npos;
      EXPECT_FALSE(fromEngine && (line.find("llegal move") != std::string::npos ||
                                  line.find("nvalid move") != std::string::npos))
          << line;
    }
  }

  TempDir dir;
  std::unique_ptr<Kolvex> kolvex;
};

class RealEngine : public testing::TestWithParam<EngineCase> {
 protected:
  void SetUp() override {
    if (std::string why = e2e::WhyNoRealGame(GetParam().program); !why.empty()) GTEST_SKIP() << why;
  }

  // One game from the start position; kolvex's engine plays White when engineWhite.
  void PlayGame(bool engineWhite) {
    Adapter adapter(GetParam());
    ASSERT_TRUE(adapter.Start({"setoption name Ponder value false"}));
    Stockfish referee(adapter.dir.path());
    ASSERT_TRUE(referee.Ready());

    std::vector<std::string> moves;
    long long clock[2] = {BaseMs, BaseMs};  // White, Black
    for (int ply = 0; ply < PlyCap; ++ply) {
      std::vector<std::string> legal = referee.LegalMoves(moves);
      if (legal.empty()) break;  // mate or stalemate
      int side = ply % 2;
      auto start = Clock::now();
      std::string move;
      if ((side == 0) == engineWhite) {
        adapter.Send(e2e::PositionCommand(moves));
        adapter.Send("go wtime " + std::to_string(clock[0]) + " btime " + std::to_string(clock[1]) +
                     " winc " + std::to_string(IncrementMs) + " binc " +
                     std::to_string(IncrementMs));
        std::vector<std::string> lines = adapter.Until("bestmove ", clock[side] + 20000);
        ASSERT_FALSE(lines.empty()) << "no bestmove at ply " << ply;
        std::vector<std::string> words = e2e::Words(lines.back());
        ASSERT_GE(words.size(), 2u);
        move = words[1];
        ASSERT_TRUE(IsIn(legal, move)) << "illegal bestmove " << move << " at ply " << ply
                                       << " after " << e2e::PositionCommand(moves);
        if (words.size() >= 4 && words[2] == "ponder") {
          std::vector<std::string> after = moves;
          after.push_back(move);
          EXPECT_TRUE(IsIn(referee.LegalMoves(after), words[3])) << lines.back();
        }
      } else {
        move = referee.Reply(moves, 30);
        ASSERT_TRUE(IsIn(legal, move)) << move;
      }
      clock[side] -= Since(start);
      ASSERT_GT(clock[side], 0) << (side == 0 ? "White" : "Black") << " lost on time at ply "
                                << ply;
      clock[side] += IncrementMs;
      moves.push_back(move);
    }
    std::printf("%s as %s: %s\n", GetParam().name, engineWhite ? "White" : "Black",
                e2e::PositionCommand(moves).c_str());
    // No stray "bestmove" after the game.
    std::vector<std::string> rest = adapter.LinesWithin(500);
    EXPECT_EQ(std::count_if(rest.begin(), rest.end(),
                            [](auto& l) { return l.rfind("bestmove", 0) == 0; }),
              0);
    adapter.QuitAndCheckLog();
  }
};

TEST_P(RealEngine, GameAsWhite) {
  PlayGame(true);
}

TEST_P(RealEngine, GameAsBlack) {
  PlayGame(false);
}

// "go infinite": info lines with a legal variation in coordinates, then "stop" and exactly one
// legal "bestmove".
TEST_P(RealEngine, Analysis) {
  Adapter adapter(GetParam());
  ASSERT_TRUE(adapter.Start());
  Stockfish referee(adapter.dir.path());
  ASSERT_TRUE(referee.Ready());
  const std::vector<std::string> moves = {"d2d4", "g8f6", "c1g5", "e7e6", "e2e3", "h7h6"};
  adapter.Send(e2e::PositionCommand(moves));
  adapter.Send("go infinite");
  std::vector<std::string> lines = adapter.LinesWithin(4000);
  adapter.Send("stop");
  std::vector<std::string> last = adapter.Until("bestmove ", 10000);
  ASSERT_FALSE(last.empty()) << "no bestmove after stop";
  lines.insert(lines.end(), last.begin(), last.end());
  for (const std::string& line : adapter.LinesWithin(1500)) lines.push_back(line);

  int variations = 0, bestMoves = 0;
  for (const std::string& line : lines) {
    if (line.rfind("bestmove ", 0) == 0) {
      ++bestMoves;
      EXPECT_TRUE(IsIn(referee.LegalMoves(moves), e2e::Words(line)[1])) << line;
      continue;
    }
    std::vector<std::string> pv = Variation(line);
    if (pv.empty() || variations >= 12) continue;
    ++variations;
    std::vector<std::string> position = moves;
    for (const std::string& move : pv) {
      ASSERT_TRUE(e2e::IsCoordinateMove(move)) << line;
      ASSERT_TRUE(IsIn(referee.LegalMoves(position), move)) << move << " in " << line;
      position.push_back(move);
    }
  }
  EXPECT_GT(variations, 0) << "no info line with a variation";
  EXPECT_EQ(bestMoves, 1);
  adapter.QuitAndCheckLog();
}

// "go ponder" on the engine's ponder move (or a reply of the referee's when it gave none),
// "ponderhit", and one legal "bestmove" only after it.
TEST_P(RealEngine, PonderCycle) {
  Adapter adapter(GetParam());
  ASSERT_TRUE(adapter.Start({"setoption name Ponder value true"}));
  Stockfish referee(adapter.dir.path());
  ASSERT_TRUE(referee.Ready());
  std::vector<std::string> moves = {"e2e4", "c7c5", "g1f3"};
  adapter.Send(e2e::PositionCommand(moves));
  adapter.Send("go wtime 20000 btime 20000 winc 200 binc 200");
  std::vector<std::string> lines = adapter.Until("bestmove ", 40000);
  ASSERT_FALSE(lines.empty());
  std::vector<std::string> words = e2e::Words(lines.back());
  ASSERT_TRUE(IsIn(referee.LegalMoves(moves), words.at(1))) << lines.back();
  moves.push_back(words[1]);
  std::string ponder =
      words.size() >= 4 && words[2] == "ponder" ? words[3] : referee.Reply(moves, 30);
  ASSERT_TRUE(IsIn(referee.LegalMoves(moves), ponder)) << ponder;
  std::printf("%s: %s\n", GetParam().name, lines.back().c_str());
  moves.push_back(ponder);

  adapter.Send(e2e::PositionCommand(moves));
  adapter.Send("go ponder wtime 19000 btime 20000 winc 200 binc 200");
  std::vector<std::string> pondering = adapter.LinesWithin(2000);
  EXPECT_EQ(std::count_if(pondering.begin(), pondering.end(),
                          [](auto& l) { return l.rfind("bestmove", 0) == 0; }),
            0);
  adapter.Send("ponderhit");
  lines = adapter.Until("bestmove ", 40000);
  ASSERT_FALSE(lines.empty()) << "no bestmove after ponderhit";
  EXPECT_TRUE(IsIn(referee.LegalMoves(moves), e2e::Words(lines.back()).at(1))) << lines.back();
  std::vector<std::string> rest = adapter.LinesWithin(1000);
  EXPECT_EQ(
      std::count_if(rest.begin(), rest.end(), [](auto& l) { return l.rfind("bestmove", 0) == 0; }),
      0);
  adapter.QuitAndCheckLog();
}

INSTANTIATE_TEST_SUITE_P(Debian, RealEngine, testing::ValuesIn(engines),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
