// The chaos GUI: from a seed, it drives the real kolvex over real pipes in front of the fake
// engine's chaos mode, with the real UCI command set at random moments, and checks on every
// step what a GUI relies on:
//   - one "bestmove" per "go" (legal in the GUI's position, or "0000" where no move exists),
//     and none without a "go"; none for "go ponder" before "ponderhit" or "stop", nor for
//     "go infinite" before "stop";
//   - every move of a "pv" and every "currmove" legal;
//   - the adapter alive (it answers "isready") until "quit", unless its engine died, and
//     ended within a bounded time after "quit";
//   - no engine process left once the adapter has ended.
// The seed fixes every choice of the GUI and of each engine it starts; which line meets which
// also depends on timing, so a replay takes the same road, not always the same steps.
#pragma once

#include <cstdint>
#include <string>

namespace chaos {

struct Options {
  std::uint64_t seed = 1;
  int steps = 1000;
  std::string kolvex;       // the adapter under test
  std::string fakeEngine;   // the fake engine, run in its chaos mode
  // A real engine instead: its definition file (one of examples/), to which each session adds
  // options of its own (Ponder, Analyze, Delay, AddHintMove, ...). Such an engine does not die:
  // the adapter must live until "quit".
  std::string engineDefinition;
  std::string workDir;      // where each session's files go (made when missing)
  bool adapterLog = false;  // switch the adapter's traffic log on (Kolvex.log in workDir)
  // A patient GUI lets every search end by itself: it sends no "stop" and no "ponderhit" and
  // starts no ponder or infinite search; "quit" is its way out of a search that does not end.
  // Everything else stays as chaotic as ever.
  bool patient = false;
};

struct Outcome {
  bool passed = false;
  std::string failure;     // the broken invariant, with what showed it
  std::string transcript;  // the file with the traffic before the failure
  int steps = 0;
  int sessions = 0;
  int searches = 0;   // "go" commands sent
  int bestMoves = 0;  // "bestmove" lines checked
  int pvMoves = 0;    // pv and currmove moves checked
  int engineDeaths = 0;
};

Outcome RunChaos(const Options& options);

// The command that runs the same seed again.
std::string ReplayCommand(const std::string& program, const Options& options);

}  // namespace chaos
