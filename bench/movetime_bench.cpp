// Whole-process benchmark of the move time: the built kolvex in front of the scripted fake
// engine, driven over its pipes as a GUI drives it, times "go movetime N" to "bestmove" less N,
// over a run of searches in a continuing game, with an engine that moves on "?" at once and with
// one that ignores "?" and moves only after the move time is over (so that every answer is the
// adapter's own, from its millisecond timer). Reports the median and the worst; the goal is the
// worst answer at least 5 ms inside N.
//
// Usage: kolvex_movetime_bench [N [COUNT]]   (move time N ms, default 500; COUNT searches per
// engine, default 100)
//
// The figures are this machine's and vary with its load; nothing here judges them.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/harness.h"

namespace {

using namespace std::chrono_literals;

// A GUI's pause between its searches: the opponent's move. It lets the late move of an engine
// that ignores "?" come before the next search.
constexpr auto OpponentPause = 300ms;

struct Run {
  std::vector<double> overMs;  // "bestmove" less N, as the GUI measured it, per search
  int adapterAnswers = 0;      // searches the adapter answered itself
};

std::optional<Run> Measure(const std::string& rules, int movetime, int count) {
  e2e::TempDir dir;
  e2e::WriteTextFile(dir.File("engine.script"),
                     "on protover: print feature setboard=1 ping=1 done=1\n"
                     "on ping: print pong $1\n" + rules);
  e2e::WriteTextFile(dir.File("bench.eng"), "[OPTIONS]\nProgram = " + e2e::FakeEngine() + " " +
                                                dir.File("engine.script") +
                                                "\nInitTime = 0\nLogfile = false\nPonder = false\n");
  e2e::Kolvex kolvex({"bench.eng"}, dir.path());
  kolvex.Send("uci");
  kolvex.Send("isready");
  if (!kolvex.WaitForPrefix("readyok", 20s)) return std::nullopt;
  // A knight's tour back and forth keeps the game going: the GUI plays it for both sides.
  const char* const shuffle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  Run run;
  std::string moves;
  for (int i = 0; i < count; ++i) {
    kolvex.Send("position startpos" + (moves.empty() ? std::string() : " moves" + moves));
    const auto start = std::chrono::steady_clock::now();
    kolvex.Send("go movetime " + std::to_string(movetime));
    const std::optional<std::string> best = kolvex.WaitFor(
        [&](const std::string& line) {
          if (line.rfind("info string Kolvex answers for the engine", 0) == 0) ++run.adapterAnswers;
          return line.rfind("bestmove ", 0) == 0;
        },
        std::chrono::milliseconds(movetime + 10000));
    const auto end = std::chrono::steady_clock::now();
    if (!best) {
      std::fprintf(stderr, "search %d: no bestmove\n", i);
      return std::nullopt;
    }
    run.overMs.push_back(std::chrono::duration<double, std::milli>(end - start).count() - movetime);
    moves += std::string(" ") + shuffle[(2 * i) % 4] + " " + shuffle[(2 * i + 1) % 4];
    std::this_thread::sleep_for(OpponentPause);
  }
  kolvex.Send("quit");
  kolvex.WaitExit(5s);
  return run;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int movetime = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
  const int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
  std::printf("kolvex: %s\nfake engine: %s\n", e2e::KolvexBinary().c_str(),
              e2e::FakeEngine().c_str());
  std::printf("\"go movetime %d\" to \"bestmove\", less %d ms, %d searches each:\n", movetime,
              movetime, count);
  struct Engine {
    const char* name;
    std::string rules;
  };
  // The GUI shuffles the knights, so White is always to move and a2a3 always legal. The engine
  // that ignores "?" reads it (and does nothing) and moves 200 ms after the move time.
  const Engine engines[] = {
      {"engine that moves on \"?\"", "on go:\n  wait-for ? 60000\n  print move a2a3\n"},
      {"engine that ignores \"?\"",
       "on go:\n  sleep " + std::to_string(movetime + 200) + "\n  print move a2a3\n"},
  };
  for (const Engine& engine : engines) {
    const std::optional<Run> run = Measure(engine.rules, movetime, count);
    if (!run) return 1;
    std::printf("  %-28s median %+7.1f ms, worst %+7.1f ms (%d answers of the adapter's)\n",
                engine.name, Median(run->overMs),
                *std::max_element(run->overMs.begin(), run->overMs.end()), run->adapterAnswers);
  }
  return 0;
}
