// Pondering games of Sjeng and HoiChess behind kolvex against stockfish, the GUI driven as a
// tournament runner drives a pondering engine: "go ponder" on the engine's ponder move while the
// opponent thinks, then "ponderhit" when the opponent played it, else "stop" and a new "go".
// Stockfish's "go perft 1" referees every move that reaches the GUI: each "bestmove" and its
// ponder move, each "pv" on the GUI's position of the moment, each "currmove".
//
// The engine starts a queen up, so that its scores have one sign throughout: positive from its
// own side, or with WhiteScore from White's. The sign is checked on every line while it ponders
// and on the last line of every search.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "harness.h"
#include "uci_client.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Moves = std::vector<std::string>;

struct GameCase {
  const char* name;
  const char* program;     // must exist, or the game is skipped
  const char* definition;  // in examples/
  bool engineWhite;
  bool whiteScore;
};

void PrintTo(const GameCase& c, std::ostream* os) {
  *os << c.name;
}

const GameCase games[] = {
    {"SjengAsWhite", "/usr/games/sjeng", "sjeng.eng", true, false},
    {"SjengAsBlackWhiteScore", "/usr/games/sjeng", "sjeng.eng", false, true},
    {"HoiChessAsBlack", "/usr/games/hoichess", "hoichess.eng", false, false},
    {"HoiChessAsWhiteWhiteScore", "/usr/games/hoichess", "hoichess.eng", true, true},
};

// The opponent gives up its queen at once: 3. Nxg5 after 2... Qg5, or 2... Bxg4 after 2. Qg4.
const Moves whiteUpAQueen = {"e2e4", "e7e5", "g1f3", "d8g5", "f3g5"};
const Moves blackUpAQueen = {"e2e4", "d7d5", "d1g4", "c8g4"};

constexpr int EngineMoves = 10;
constexpr long long PonderMs = 700;  // the opponent's thinking time while the engine ponders
constexpr const char* Clocks = " wtime 10000 btime 10000 winc 100 binc 100";

// A line the GUI got, with the GUI's position when it came.
struct Seen {
  Moves position;
  std::string line;
  bool pondering;     // during "go ponder", up to "ponderhit" or "stop"
  bool lastOfSearch;  // the last scored line before the "bestmove" of a search for the GUI
};

std::optional<long long> Score(const std::string& line) {
  std::vector<std::string> words = e2e::Words(line);
  for (std::size_t i = 0; i + 2 < words.size(); ++i)
    if (words[i] == "score" && words[i + 1] == "cp") return std::stoll(words[i + 2]);
  return std::nullopt;
}

// The words after key up to the next keyword of an info line (all of them for "pv").
Moves After(const std::string& line, const std::string& key) {
  std::vector<std::string> words = e2e::Words(line);
  Moves found;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] != key) continue;
    for (std::size_t j = i + 1; j < words.size() && (key == "pv" || j == i + 1); ++j)
      found.push_back(words[j]);
  }
  return found;
}

class PonderGame : public testing::TestWithParam<GameCase> {
 protected:
  void SetUp() override {
    const GameCase& c = GetParam();
    if (std::string why = e2e::WhyNoRealGame(c.program); !why.empty()) GTEST_SKIP() << why;
    std::string definition =
        e2e::ReadTextFile(std::string(KOLVEX_SOURCE_DIR) + "/examples/" + c.definition);
    e2e::WriteTextFile(
        dir.File("engine.eng"),
        definition + "\n[OPTIONS]\nLogfile = true\nPonder = true\n" +
            "ShowThinkingMove = true\nWhiteScore = " + (c.whiteScore ? "true" : "false") + "\n");
    kolvex = std::make_unique<e2e::Kolvex>(std::vector<std::string>{"engine.eng"}, dir.path());
    referee = std::make_unique<e2e::Stockfish>(dir.path());
  }

  bool Start() {
    kolvex->Send("uci");
    if (!kolvex->WaitForPrefix("uciok", 10s)) return false;
    kolvex->Send("isready");
    return kolvex->WaitForPrefix("readyok", 75s).has_value();
  }

  // Records the GUI's lines up to the first "bestmove" and returns that line; empty after
  // timeout. The last scored line of a search for the GUI is marked.
  std::string RecordUntilBestMove(const Moves& position, bool pondering, long long timeoutMs) {
    std::optional<std::size_t> lastScored;
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return "";
      std::optional<std::string> line = kolvex->ReadLine(left);
      if (!line) return "";
      if (line->rfind("bestmove ", 0) == 0) {
        if (!pondering && lastScored) seen[*lastScored].lastOfSearch = true;
        return *line;
      }
      if (IsEngineScore(*line)) lastScored = seen.size();
      seen.push_back({position, *line, pondering, false});
    }
  }

  void RecordFor(const Moves& position, long long ms) {
    auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return;
      std::optional<std::string> line = kolvex->ReadLine(left);
      if (!line) return;
      seen.push_back({position, *line, true, false});
    }
  }

  static bool IsEngineScore(const std::string& line) {
    return line.rfind("info ", 0) == 0 && Score(line);
  }

  const Moves& Legal(const Moves& position) {
    std::string key;
    for (const std::string& move : position) key += move + " ";
    auto found = legalCache.find(key);
    if (found == legalCache.end())
      found = legalCache.emplace(key, referee->LegalMoves(position)).first;
    return found->second;
  }

  bool IsLegal(const Moves& position, const std::string& move) {
    const Moves& legal = Legal(position);
    return std::find(legal.begin(), legal.end(), move) != legal.end();
  }

  // A "bestmove" line: its move legal on position, and its ponder move, if any, after it.
  // Returns the two moves (the ponder move empty when none or illegal).
  std::pair<std::string, std::string> CheckBestMove(const Moves& position,
                                                    const std::string& line) {
    std::vector<std::string> words = e2e::Words(line);
    if (words.size() < 2 || !IsLegal(position, words[1])) {
      ADD_FAILURE() << "illegal " << line << " after " << e2e::PositionCommand(position);
      return {};
    }
    std::string ponder;
    if (words.size() >= 4 && words[2] == "ponder") {
      Moves after = position;
      after.push_back(words[1]);
      if (IsLegal(after, words[3]))
        ponder = words[3];
      else
        ADD_FAILURE() << "illegal ponder move in " << line << " after "
                      << e2e::PositionCommand(position);
    }
    return {words[1], ponder};
  }

  e2e::TempDir dir;
  std::unique_ptr<e2e::Kolvex> kolvex;
  std::unique_ptr<e2e::Stockfish> referee;
  std::vector<Seen> seen;
  std::map<std::string, Moves> legalCache;
  int ponderPhases = 0, ponderHits = 0;
};

TEST_P(PonderGame, EveryMoveLegalAndOneSign) {
  const GameCase& c = GetParam();
  ASSERT_TRUE(Start());
  ASSERT_TRUE(referee->Ready());
  Moves moves = c.engineWhite ? whiteUpAQueen : blackUpAQueen;
  auto engineToMove = [&](const Moves& m) { return (m.size() % 2 == 0) == c.engineWhite; };

  int played = 0;
  while (played < EngineMoves && !Legal(moves).empty()) {
    if (!engineToMove(moves)) {
      moves.push_back(referee->Reply(moves, 30));
      continue;
    }
    kolvex->Send(e2e::PositionCommand(moves));
    kolvex->Send(std::string("go") + Clocks);
    std::string best = RecordUntilBestMove(moves, false, 30000);
    ASSERT_FALSE(best.empty()) << "no bestmove after " << e2e::PositionCommand(moves);
    auto [move, ponder] = CheckBestMove(moves, best);
    ASSERT_FALSE(move.empty());
    moves.push_back(move);
    ++played;

    // Ponder on the engine's ponder move while the opponent thinks; every other time the
    // opponent plays it.
    while (!ponder.empty() && played < EngineMoves) {
      Moves pondered = moves;
      pondered.push_back(ponder);
      if (Legal(pondered).empty()) break;
      kolvex->Send(e2e::PositionCommand(pondered));
      kolvex->Send(std::string("go ponder") + Clocks);
      RecordFor(pondered, PonderMs);
      ++ponderPhases;
      const std::string reply = ponderPhases % 2 == 1 ? ponder : referee->Reply(moves, 30);
      if (reply != ponder) {
        kolvex->Send("stop");
        std::string answer = RecordUntilBestMove(pondered, true, 10000);
        ASSERT_FALSE(answer.empty()) << "no bestmove after stop";
        CheckBestMove(pondered, answer);
        moves.push_back(reply);
        break;
      }
      ++ponderHits;
      kolvex->Send("ponderhit");
      best = RecordUntilBestMove(pondered, false, 30000);
      ASSERT_FALSE(best.empty()) << "no bestmove after ponderhit";
      std::tie(move, ponder) = CheckBestMove(pondered, best);
      ASSERT_FALSE(move.empty());
      moves = pondered;
      moves.push_back(move);
      ++played;
    }
  }
  std::printf("%s: %s (%d ponder searches, %d hits)\n", c.name, e2e::PositionCommand(moves).c_str(),
              ponderPhases, ponderHits);
  EXPECT_GE(ponderPhases, 2);
  EXPECT_GE(ponderHits, 1);

  // Every variation and current move on the GUI's position; one sign for the engine's scores.
  const bool positive = !c.whiteScore || c.engineWhite;
  int ponderScores = 0, variations = 0;
  for (const Seen& s : seen) {
    if (s.line.rfind("info ", 0) != 0) continue;
    Moves position = s.position;
    for (const std::string& move : After(s.line, "pv")) {
      if (!IsLegal(position, move)) {
        ADD_FAILURE() << "illegal variation move " << move << " in \"" << s.line << "\" after "
                      << e2e::PositionCommand(s.position);
        break;
      }
      position.push_back(move);
    }
    variations += After(s.line, "pv").empty() ? 0 : 1;
    for (const std::string& move : After(s.line, "currmove"))
      EXPECT_TRUE(IsLegal(s.position, move))
          << "\"" << s.line << "\" after " << e2e::PositionCommand(s.position);
    if (!IsEngineScore(s.line) || !(s.pondering || s.lastOfSearch)) continue;
    ponderScores += s.pondering ? 1 : 0;
    const long long score = *Score(s.line);
    EXPECT_TRUE(positive ? score > 0 : score < 0)
        << (s.pondering ? "pondering: \"" : "searching: \"") << s.line << "\" after "
        << e2e::PositionCommand(s.position);
  }
  EXPECT_GT(variations, 0);
  EXPECT_GT(ponderScores, 0) << "no scored line while pondering";

  // The log: no move refused by the engine, no status poll while it pondered.
  kolvex->Send("quit");
  EXPECT_TRUE(kolvex->WaitExit(20s).has_value());
  const std::string text = e2e::ReadTextFile(dir.File("Kolvex.log"));
  std::istringstream log(text);
  bool ponderSearch = false;
  for (std::string line; std::getline(log, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find(" C> go ponder") != std::string::npos) ponderSearch = true;
    if (line.find(" C> ponderhit") != std::string::npos ||
        line.find(" C> stop") != std::string::npos)
      ponderSearch = false;
    EXPECT_FALSE(ponderSearch && line.size() >= 4 && line.compare(line.size() - 4, 4, "S< .") == 0)
        << "status poll while pondering";
    const bool fromEngine = line.find(" S> ") != std::string::npos;
    EXPECT_FALSE(fromEngine && (line.find("llegal move") != std::string::npos ||
                                line.find("nvalid move") != std::string::npos))
        << line;
  }
  // What the engine said is only in the log.
  if (HasFailure()) std::printf("Kolvex.log:\n%s\n", text.c_str());
}

INSTANTIATE_TEST_SUITE_P(Debian, PonderGame, testing::ValuesIn(games),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
