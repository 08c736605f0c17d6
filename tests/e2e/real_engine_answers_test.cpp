// The real engines that showed a "go" unanswered, answered late or answered wrongly, behind
// kolvex: HoiChess and Sjeng paced as a tournament runner paces them (fixed move times below and
// near a second, and a short clock), GNU Chess stepped through an analysis, Fairy-Max mating in
// a pondering game, Phalanx searching to a depth. stockfish plays the other side and referees.
#include <gtest/gtest.h>

#include <cstdio>

#include "real_engine_session.h"

namespace {

using e2e::Adapter;
using e2e::Clock;
using e2e::EngineCase;
using e2e::IsIn;
using e2e::Since;
using e2e::Stockfish;
using namespace std::chrono_literals;

// What a runner allows over the move time before it declares a loss on time. An engine that
// ignores "?" (HoiChess) takes the whole of "st 1", the least a move time can be sent as.
constexpr long long RunnerMarginMs = 1000;
constexpr int PacedPlies = 16;

struct PaceCase {
  const char* name;
  EngineCase engine;
  long long moveTime;             // ms per move ("go movetime"), or 0 for a clock
  long long baseMs, incrementMs;  // the clock, when moveTime is 0
};

void PrintTo(const PaceCase& c, std::ostream* os) {
  *os << c.name;
}

const PaceCase paceCases[] = {
    {"hoichess_st300", e2e::hoichess, 300, 0, 0},    {"hoichess_st800", e2e::hoichess, 800, 0, 0},
    {"hoichess_clock", e2e::hoichess, 0, 4000, 100}, {"sjeng_st300", e2e::sjeng, 300, 0, 0},
    {"sjeng_st800", e2e::sjeng, 800, 0, 0},          {"sjeng_clock", e2e::sjeng, 0, 4000, 100},
};

class RunnerPace : public testing::TestWithParam<PaceCase> {
 protected:
  void SetUp() override {
    if (auto missing = e2e::RealEngineMissing(GetParam().engine)) GTEST_SKIP() << *missing;
  }
};

// A short game as a runner plays it: every answer within the move time (or the clock) plus the
// runner's margin, every "bestmove" legal, and kolvex still there at the end.
TEST_P(RunnerPace, NoTimeLossNoDisconnect) {
  const PaceCase& c = GetParam();
  Adapter adapter(c.engine);
  ASSERT_TRUE(adapter.Start({"setoption name Ponder value false"}));
  Stockfish referee(adapter.dir.path());
  ASSERT_TRUE(referee.Ready());

  std::vector<std::string> moves;
  long long clock[2] = {c.baseMs, c.baseMs};
  long long slowest = 0;
  for (int ply = 0; ply < PacedPlies; ++ply) {
    std::vector<std::string> legal = referee.LegalMoves(moves);
    if (legal.empty()) break;
    std::string move;
    if (ply % 2 == 0) {
      adapter.Send(e2e::PositionCommand(moves));
      const std::string go = c.moveTime > 0 ? "go movetime " + std::to_string(c.moveTime)
                                            : "go wtime " + std::to_string(clock[0]) + " btime " +
                                                  std::to_string(clock[1]) + " winc " +
                                                  std::to_string(c.incrementMs) + " binc " +
                                                  std::to_string(c.incrementMs);
      const Clock::time_point start = Clock::now();
      adapter.Send(go);
      // Waiting well past the limit tells a late answer from none at all.
      std::vector<std::string> lines = adapter.Until("bestmove ", 20000);
      ASSERT_FALSE(lines.empty()) << "no bestmove at ply " << ply << " (" << go << ")";
      const long long took = Since(start);
      slowest = std::max(slowest, took);
      const long long allowed = (c.moveTime > 0 ? c.moveTime : clock[0]) + RunnerMarginMs;
      EXPECT_LE(took, allowed) << "lost on time at ply " << ply << " (" << go << ")";
      move = e2e::Words(lines.back()).at(1);
      ASSERT_TRUE(IsIn(legal, move)) << lines.back() << " after " << e2e::PositionCommand(moves);
      clock[0] += c.incrementMs - took;
    } else {
      move = referee.Reply(moves, 30);
      ASSERT_TRUE(IsIn(legal, move)) << move;
    }
    moves.push_back(move);
  }
  std::printf("%s: slowest answer %lld ms\n", c.name, slowest);
  EXPECT_TRUE(adapter.Ready()) << "kolvex or its engine is gone";
  adapter.QuitAndCheckLog();
}

INSTANTIATE_TEST_SUITE_P(Debian, RunnerPace, testing::ValuesIn(paceCases),
                         [](const auto& param) { return std::string(param.param.name); });

class RealEngineCorner : public testing::Test {
 protected:
  bool Skip(const EngineCase& engine) {
    std::optional<std::string> missing = e2e::RealEngineMissing(engine);
    if (missing) std::printf("skipped: %s\n", missing->c_str());
    return missing.has_value();
  }
};

// Info lines with a variation legal in moves' position, up to the "bestmove" that "stop" brings;
// that "bestmove" too must be legal there.
void AnalyseAndStop(Adapter& adapter, Stockfish& referee, const std::vector<std::string>& moves) {
  adapter.Send(e2e::PositionCommand(moves));
  adapter.Send("go infinite");
  std::vector<std::string> lines = adapter.LinesWithin(2500);
  adapter.Send("stop");
  std::vector<std::string> last = adapter.Until("bestmove ", 8000);
  ASSERT_FALSE(last.empty()) << "no bestmove after stop in " << e2e::PositionCommand(moves);
  const std::vector<std::string> legal = referee.LegalMoves(moves);
  EXPECT_TRUE(IsIn(legal, e2e::Words(last.back()).at(1))) << last.back();
  lines.insert(lines.end(), last.begin(), last.end());
  int variations = 0;
  for (const std::string& line : lines) {
    std::size_t pv = line.find(" pv ");
    if (pv == std::string::npos) continue;
    ++variations;
    EXPECT_TRUE(IsIn(legal, e2e::Words(line.substr(pv + 4)).at(0)))
        << line << " in " << e2e::PositionCommand(moves);
  }
  EXPECT_GT(variations, 0) << "no analysis of " << e2e::PositionCommand(moves);
}

// GNU Chess leaves force mode on "exit": stepping forward must not start it playing, and playing
// on after the analysis must be answered.
TEST_F(RealEngineCorner, GnuChessStepsThroughAnAnalysis) {
  if (Skip(e2e::gnuchess)) return;
  Adapter adapter(e2e::gnuchess);
  ASSERT_TRUE(adapter.Start());
  Stockfish referee(adapter.dir.path());
  ASSERT_TRUE(referee.Ready());
  std::vector<std::string> moves = {"e2e4", "e7e5"};
  for (const char* step : {"g1f3", "b8c6", "f1b5"}) {
    AnalyseAndStop(adapter, referee, moves);
    if (testing::Test::HasFatalFailure()) return;
    moves.push_back(step);
  }
  adapter.Send(e2e::PositionCommand(moves));
  adapter.Send("go wtime 10000 btime 10000");
  std::vector<std::string> lines = adapter.Until("bestmove ", 30000);
  ASSERT_FALSE(lines.empty()) << "no bestmove when playing on after the analysis";
  EXPECT_TRUE(IsIn(referee.LegalMoves(moves), e2e::Words(lines.back()).at(1))) << lines.back();
  adapter.QuitAndCheckLog();
}

// Fairy-Max dies on an unknown command while it ponders, "result" among them: after its own
// mate in a pondering game it must live on into the next game.
TEST_F(RealEngineCorner, FairyMaxMatesInAPonderingGame) {
  if (Skip(e2e::fairymax)) return;
  Adapter adapter(e2e::fairymax);
  ASSERT_TRUE(adapter.Start({"setoption name Ponder value true"}));
  Stockfish referee(adapter.dir.path());
  ASSERT_TRUE(referee.Ready());
  // Two rooks against a bare king: mate in two.
  const std::string start = "position fen 7k/8/8/8/8/8/R7/1R4K1 w - - 0 1";
  auto position = [&](const std::vector<std::string>& moves) {
    std::string text = start;
    if (!moves.empty()) text += " moves";
    for (const std::string& move : moves) text += " " + move;
    return text;
  };
  auto legalAfter = [&](const std::vector<std::string>& moves) {
    return referee.LegalMovesIn(position(moves));
  };
  std::vector<std::string> moves;
  std::string ponder;
  bool mated = false;
  for (int move = 0; move < 6 && !mated; ++move) {
    adapter.Send(position(moves));
    adapter.Send("go wtime 20000 btime 20000");
    std::vector<std::string> lines = adapter.Until("bestmove ", 30000);
    ASSERT_FALSE(lines.empty()) << "no bestmove after " << position(moves);
    std::vector<std::string> words = e2e::Words(lines.back());
    ASSERT_TRUE(IsIn(legalAfter(moves), words.at(1))) << lines.back();
    moves.push_back(words[1]);
    std::vector<std::string> replies = legalAfter(moves);
    if (replies.empty()) {
      mated = true;
      break;
    }
    // The GUI ponders on the engine's ponder move and answers with the first legal reply: a hit
    // when they agree, "stop" and a fresh search when not.
    const std::string reply = replies.front();
    if (words.size() >= 4 && words[2] == "ponder") {
      std::vector<std::string> predicted = moves;
      predicted.push_back(words[3]);
      adapter.Send(position(predicted));
      adapter.Send("go ponder wtime 20000 btime 20000");
      adapter.LinesWithin(300);
      if (words[3] == reply) {
        adapter.Send("ponderhit");
        moves.push_back(reply);
        std::vector<std::string> hit = adapter.Until("bestmove ", 30000);
        ASSERT_FALSE(hit.empty()) << "no bestmove after ponderhit";
        std::vector<std::string> hitWords = e2e::Words(hit.back());
        ASSERT_TRUE(IsIn(legalAfter(moves), hitWords.at(1))) << hit.back();
        moves.push_back(hitWords[1]);
        mated = legalAfter(moves).empty();
        continue;
      }
      adapter.Send("stop");
      ASSERT_FALSE(adapter.Until("bestmove ", 10000).empty()) << "no bestmove after stop";
    }
    moves.push_back(reply);
  }
  ASSERT_TRUE(mated) << "no mate: " << position(moves);
  // The engine's "1-0" comes after its mating move; then the next game.
  adapter.LinesWithin(1500);
  ASSERT_TRUE(adapter.Ready()) << "Fairy-Max is gone after its mate";
  adapter.Send("position startpos moves e2e4");
  adapter.Send("go wtime 10000 btime 10000");
  std::vector<std::string> next = adapter.Until("bestmove ", 20000);
  ASSERT_FALSE(next.empty()) << "the next game's go was not answered";
  EXPECT_TRUE(IsIn(referee.LegalMoves({"e2e4"}), e2e::Words(next.back()).at(1))) << next.back();
  EXPECT_EQ(adapter.Log().find("S< result"), std::string::npos);
  adapter.QuitAndCheckLog();
}

// Phalanx answers "sd N" with "Illegal move: sd N", which must not be taken for a rejected move:
// every "go depth" is answered with Phalanx's own move.
TEST_F(RealEngineCorner, PhalanxSearchesToADepth) {
  if (Skip(e2e::phalanx)) return;
  Adapter adapter(e2e::phalanx);
  ASSERT_TRUE(adapter.Start({"setoption name Ponder value false"}));
  Stockfish referee(adapter.dir.path());
  ASSERT_TRUE(referee.Ready());
  std::vector<std::string> moves = {"a2a3", "h7h6"};  // out of its book
  for (int move = 0; move < 3; ++move) {
    adapter.Send(e2e::PositionCommand(moves));
    adapter.Send("go depth 4");
    std::vector<std::string> lines = adapter.Until("bestmove ", 30000);
    ASSERT_FALSE(lines.empty()) << "no bestmove at depth 4";
    const std::string best = e2e::Words(lines.back()).at(1);
    ASSERT_TRUE(IsIn(referee.LegalMoves(moves), best)) << lines.back();
    // The answer is the engine's: its last "move" line in the traffic log names it.
    const std::string log = adapter.Log();
    const std::size_t at = log.rfind(" S> move ");
    ASSERT_NE(at, std::string::npos) << "Phalanx has not moved";
    EXPECT_EQ(e2e::Words(log.substr(at + 9, 6)).at(0), best);
    moves.push_back(best);
    moves.push_back(referee.Reply(moves, 30));
  }
  EXPECT_NE(adapter.Log().find("S> Illegal move: sd 4"), std::string::npos);
  adapter.Send("quit");
  EXPECT_EQ(adapter.kolvex->WaitExit(20s), 0);
}

}  // namespace
