// Every UCI search limit with each of Debian's WinBoard engines behind kolvex: "go movetime"
// below, near and above a second answered inside the move time twenty times in a row in a game,
// "go nodes", "go mate" on a mate in two, and "go searchmoves". stockfish referees the moves
// and plays the other side.
#include <gtest/gtest.h>

#include <cstdio>
#include <tuple>

#include "real_engine_session.h"

namespace {

using e2e::Adapter;
using e2e::EngineCase;
using e2e::IsIn;
using e2e::Since;
using e2e::Stockfish;
using namespace std::chrono_literals;

const EngineCase engines[] = {e2e::fairymax, e2e::gnuchess, e2e::phalanx,
                              e2e::sjeng,    e2e::hoichess, e2e::fairystockfish};

// Out of every engine's book: the engine plays White from here.
const std::vector<std::string> Opening = {"a2a3", "h7h6"};

int Count(const std::vector<std::string>& lines, const std::string& prefix) {
  int n = 0;
  for (const std::string& line : lines) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

class RealEngineMoveTime : public testing::TestWithParam<std::tuple<EngineCase, int>> {
 protected:
  void SetUp() override {
    if (auto missing = e2e::RealEngineMissing(std::get<0>(GetParam()))) GTEST_SKIP() << *missing;
  }
};

// Twenty moves of a game at "go movetime N": each answer inside N as the GUI measures it from
// its "go", legal, and kolvex still there at the end. The adapter's own answers (the engine
// had not moved by the limit) are counted and shown.
TEST_P(RealEngineMoveTime, TwentyAnswersInsideTheMoveTime) {
  const auto& [engine, movetime] = GetParam();
  Adapter adapter(engine);
  ASSERT_TRUE(adapter.Start());
  Stockfish referee(adapter.dir.path());
  ASSERT_TRUE(referee.Ready());
  std::vector<std::string> moves = Opening;
  long long slowest = 0;
  int adapterAnswers = 0, restarts = 0;
  for (int search = 0; search < 20; ++search) {
    if (referee.LegalMoves(moves).empty()) moves = Opening;  // the game is over: another
    const std::vector<std::string> legal = referee.LegalMoves(moves);
    adapter.Send(e2e::PositionCommand(moves));
    const e2e::Clock::time_point go = e2e::Clock::now();
    adapter.Send("go movetime " + std::to_string(movetime));
    // Waiting well past the limit tells a late answer from none at all.
    std::vector<std::string> lines = adapter.Until("bestmove ", movetime + 10000);
    ASSERT_FALSE(lines.empty()) << "no bestmove for search " << search;
    const long long took = Since(go);
    slowest = std::max(slowest, took);
    // Under Wine each hop through a pipe goes by way of the Wine server, which two busy cores
    // can delay by tens of milliseconds on the way in and out; a Windows GUI has no such hop.
    const long long slack = e2e::UnderWine() ? 60 : 0;
    EXPECT_LT(took, movetime + slack) << "search " << search << ": " << lines.back();
    adapterAnswers += Count(lines, "info string Kolvex answers for the engine");
    restarts += Count(lines, "info string Kolvex restarts the engine");
    const std::string move = e2e::Words(lines.back()).at(1);
    ASSERT_TRUE(IsIn(legal, move)) << lines.back() << " after " << e2e::PositionCommand(moves);
    moves.push_back(move);
    if (referee.LegalMoves(moves).empty()) continue;
    moves.push_back(referee.Reply(moves, 10));
  }
  std::printf("%s, movetime %d: slowest answer %lld ms, %d answers of the adapter's, %d restarts\n",
              engine.name, movetime, slowest, adapterAnswers, restarts);
  EXPECT_TRUE(adapter.Ready()) << "kolvex or its engine is gone";
  adapter.QuitAndCheckLog();
}

INSTANTIATE_TEST_SUITE_P(Debian, RealEngineMoveTime,
                         testing::Combine(testing::ValuesIn(engines), testing::Values(200, 500, 1500)),
                         [](const auto& param) {
                           return std::string(std::get<0>(param.param).name) + "_" +
                                  std::to_string(std::get<1>(param.param));
                         });

class RealEngineLimits : public testing::TestWithParam<EngineCase> {
 protected:
  void SetUp() override {
    if (auto missing = e2e::RealEngineMissing(GetParam())) GTEST_SKIP() << *missing;
  }
};

// "go nodes 20000" three times in a game: answered, legal.
TEST_P(RealEngineLimits, NodesAreAnswered) {
  Adapter adapter(GetParam());
  ASSERT_TRUE(adapter.Start());
  Stockfish referee(adapter.dir.path());
  ASSERT_TRUE(referee.Ready());
  std::vector<std::string> moves = Opening;
  for (int search = 0; search < 3; ++search) {
    adapter.Send(e2e::PositionCommand(moves));
    adapter.Send("go nodes 20000");
    std::vector<std::string> lines = adapter.Until("bestmove ", 30000);
    ASSERT_FALSE(lines.empty()) << "no bestmove for go nodes 20000";
    const std::string move = e2e::Words(lines.back()).at(1);
    ASSERT_TRUE(IsIn(referee.LegalMoves(moves), move)) << lines.back();
    moves.push_back(move);
    moves.push_back(referee.Reply(moves, 10));
  }
  EXPECT_TRUE(adapter.Ready());
  adapter.QuitAndCheckLog();
}

// Two rooks against the bare king: "go mate 2" is answered with a move after which the king is
// mated in one, as stockfish sees it.
TEST_P(RealEngineLimits, MateInTwoIsAnsweredWithTheMatingMove) {
  Adapter adapter(GetParam());
  ASSERT_TRUE(adapter.Start());
  Stockfish referee(adapter.dir.path());
  ASSERT_TRUE(referee.Ready());
  const std::string position = "position fen 7k/8/8/8/8/8/R7/1R4K1 w - - 0 1";
  adapter.Send(position);
  adapter.Send("go mate 2");
  std::vector<std::string> lines = adapter.Until("bestmove ", 30000);
  ASSERT_FALSE(lines.empty()) << "no bestmove for go mate 2";
  const std::string move = e2e::Words(lines.back()).at(1);
  ASSERT_TRUE(IsIn(referee.LegalMovesIn(position), move)) << lines.back();
  EXPECT_EQ(referee.MateScore(position + " moves " + move, 6), -1)
      << move << " is no first move of a mate in two";
  adapter.QuitAndCheckLog();
}

// "go searchmoves" naming two poor moves: the answer is one of them, whether the engine was
// told (Fairy-Max takes "exclude") or not.
TEST_P(RealEngineLimits, SearchmovesAreHonoured) {
  Adapter adapter(GetParam());
  ASSERT_TRUE(adapter.Start());
  Stockfish referee(adapter.dir.path());
  ASSERT_TRUE(referee.Ready());
  std::vector<std::string> moves = Opening;
  for (const char* listed : {"h2h3 g2g3", "b1c3"}) {
    adapter.Send(e2e::PositionCommand(moves));
    adapter.Send(std::string("go searchmoves ") + listed + " wtime 5000 btime 5000");
    std::vector<std::string> lines = adapter.Until("bestmove ", 30000);
    ASSERT_FALSE(lines.empty()) << "no bestmove for go searchmoves " << listed;
    const std::vector<std::string> words = e2e::Words(lines.back());
    EXPECT_TRUE(IsIn(e2e::Words(listed), words.at(1))) << lines.back() << ", listed " << listed;
    std::vector<std::string> after = moves;
    after.push_back(words.at(1));
    if (words.size() >= 4 && words[2] == "ponder") {
      EXPECT_TRUE(IsIn(referee.LegalMoves(after), words[3])) << lines.back();
    }
    moves = after;
    moves.push_back(referee.Reply(moves, 10));
  }
  adapter.QuitAndCheckLog();
}

INSTANTIATE_TEST_SUITE_P(Debian, RealEngineLimits, testing::ValuesIn(engines),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
