// kolvex_chaos: chaos runs from the command line, to replay a seed or to run many.
//
//   kolvex_chaos --seed N [--steps M] [--seeds COUNT] [--patient] [--dir DIR] [--log]
//                [--kolvex PATH] [--engine PATH] [--definition FILE]
//
// --seeds runs COUNT seeds from N on, one after the other. Each seed works in DIR/seed-N
// (default: a directory under the system's temporary directory), which is removed when the
// seed passes and kept, with the transcript of its last lines, when it fails. --patient runs
// the patient GUI (chaos_gui.h); --log switches the adapter's traffic log on (Kolvex.log).
// --definition runs a real engine instead of the fake one: one of the examples' definition
// files (examples/phalanx.eng).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "chaos_gui.h"

int main(int argc, char** argv) {
  chaos::Options base;
  base.kolvex = KOLVEX_BINARY;
  base.fakeEngine = KOLVEX_FAKE_ENGINE;
  long long count = 1;
  std::string dir = (std::filesystem::temp_directory_path() / "kolvex-chaos").string();
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--seed" && hasValue) {
      base.seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--steps" && hasValue) {
      base.steps = std::atoi(argv[++i]);
    } else if (arg == "--seeds" && hasValue) {
      count = std::atoll(argv[++i]);
    } else if (arg == "--dir" && hasValue) {
      dir = argv[++i];
    } else if (arg == "--kolvex" && hasValue) {
      base.kolvex = argv[++i];
    } else if (arg == "--engine" && hasValue) {
      base.fakeEngine = argv[++i];
    } else if (arg == "--definition" && hasValue) {
      base.engineDefinition = argv[++i];
    } else if (arg == "--log") {
      base.adapterLog = true;
    } else if (arg == "--patient") {
      base.patient = true;
    } else {
      std::fprintf(stderr,
                   "usage: %s --seed N [--steps M] [--seeds COUNT] [--patient] [--dir DIR] [--log] "
                   "[--kolvex PATH] [--engine PATH] [--definition FILE]\n",
                   argv[0]);
      return 2;
    }
  }
  int failures = 0;
  for (long long k = 0; k < count; ++k) {
    chaos::Options options = base;
    options.seed = base.seed + static_cast<std::uint64_t>(k);
    options.workDir = dir + "/seed-" + std::to_string(options.seed);
    std::error_code ignored;
    std::filesystem::remove_all(options.workDir, ignored);
    const auto start = std::chrono::steady_clock::now();
    const chaos::Outcome outcome = chaos::RunChaos(options);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "seed %llu: %s after %d steps, %d sessions, %d searches, %d bestmoves, %d pv moves, "
        "%d engine deaths, %.0f s\n",
        static_cast<unsigned long long>(options.seed), outcome.passed ? "passed" : "FAILED",
        outcome.steps, outcome.sessions, outcome.searches, outcome.bestMoves, outcome.pvMoves,
        outcome.engineDeaths, seconds);
    if (outcome.passed) {
      std::filesystem::remove_all(options.workDir, ignored);
    } else {
      ++failures;
      std::printf("  %s\n  transcript: %s\n  replay: %s\n", outcome.failure.c_str(),
                  outcome.transcript.c_str(), chaos::ReplayCommand(argv[0], options).c_str());
    }
    std::fflush(stdout);
  }
  return failures == 0 ? 0 : 1;
}
