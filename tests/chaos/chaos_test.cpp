// Whole-process chaos runs: a fixed set of seeds, each a few hundred steps of the chaos GUI
// against kolvex and the chaos engine (chaos_gui.h says what is checked). A failing seed prints
// its transcript and the command that replays it.
//
// The GUI here is the patient one: today's adapter starts a search of its own on a "ponderhit"
// that comes with no ponder search outstanding, and reads what the engine prints during
// "go ponder" on the engine's game, so the full GUI breaks an invariant within a few hundred
// steps on every seed. Its seeds join this table once that is mended.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "chaos_gui.h"

namespace {

// Seeds that pass on today's adapter in longer runs; the README has the figures.
const std::uint64_t Seeds[] = {1, 2, 3, 4};

int StepsPerSeed() {
  const char* steps = std::getenv("KOLVEX_CHAOS_STEPS");
  return steps != nullptr && *steps != '\0' ? std::atoi(steps) : 400;
}

class ChaosRun : public testing::TestWithParam<std::uint64_t> {};

TEST_P(ChaosRun, PatientGuiKeepsEveryInvariant) {
  chaos::Options options;
  options.seed = GetParam();
  options.steps = StepsPerSeed();
  options.patient = true;
  options.kolvex = KOLVEX_BINARY;
  options.fakeEngine = KOLVEX_FAKE_ENGINE;
  options.workDir = std::string(KOLVEX_CHAOS_DIR) + "/seed-" + std::to_string(options.seed);
  std::error_code ignored;
  std::filesystem::remove_all(options.workDir, ignored);

  const chaos::Outcome outcome = chaos::RunChaos(options);
  EXPECT_TRUE(outcome.passed) << outcome.failure << "\n  transcript: " << outcome.transcript
                              << "\n  replay: "
                              << chaos::ReplayCommand(KOLVEX_CHAOS_PROGRAM, options);
  // A run that checked nothing proves nothing.
  EXPECT_GT(outcome.searches, 0);
  EXPECT_GT(outcome.bestMoves, 0);
  if (outcome.passed) std::filesystem::remove_all(options.workDir, ignored);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ChaosRun, testing::ValuesIn(Seeds));

}  // namespace
