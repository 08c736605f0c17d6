// Whole-process chaos runs: a fixed set of seeds, each a few hundred steps of the chaos GUI
// against kolvex and the chaos engine (chaos_gui.h says what is checked), with the full GUI and
// with the patient one (no "stop", no "ponderhit": every search ends by itself, so the engine's
// own answers are what is checked). A failing seed prints its transcript and the command that
// replays it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <tuple>

#include "chaos_gui.h"

namespace {

// The README has the figures of longer runs.
const std::uint64_t Seeds[] = {1, 2, 3, 4};

int StepsPerSeed() {
  const char* steps = std::getenv("KOLVEX_CHAOS_STEPS");
  return steps != nullptr && *steps != '\0' ? std::atoi(steps) : 400;
}

class ChaosRun : public testing::TestWithParam<std::tuple<std::uint64_t, bool>> {};

TEST_P(ChaosRun, GuiKeepsEveryInvariant) {
  chaos::Options options;
  options.seed = std::get<0>(GetParam());
  options.steps = StepsPerSeed();
  options.patient = std::get<1>(GetParam());
  options.kolvex = KOLVEX_BINARY;
  options.fakeEngine = KOLVEX_FAKE_ENGINE;
  options.workDir = std::string(KOLVEX_CHAOS_DIR) + "/seed-" + std::to_string(options.seed) +
                    (options.patient ? "-patient" : "");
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

// The same GUI against each of Debian's WinBoard engines (skipped where one is missing), with
// Delay, AddHintMove and Analyze among the options each session chooses.
struct RealCase {
  const char* name;
  const char* program;
  const char* definition;
};
const RealCase RealEngines[] = {
    {"fairymax", "/usr/games/fairymax", "fairymax.eng"},
    {"gnuchess", "/usr/games/gnuchess", "gnuchess.eng"},
    {"phalanx", "/usr/games/phalanx", "phalanx.eng"},
    {"sjeng", "/usr/games/sjeng", "sjeng.eng"},
    {"hoichess", "/usr/games/hoichess", "hoichess.eng"},
    {"fairystockfish", "/usr/games/fairy-stockfish", "fairy-stockfish.eng"},
};

// Test names show the case, not its bytes.
void PrintTo(const RealCase& c, std::ostream* os) {
  *os << c.name;
}

int RealStepsPerSeed() {
  const char* steps = std::getenv("KOLVEX_CHAOS_REAL_STEPS");
  return steps != nullptr && *steps != '\0' ? std::atoi(steps) : 150;
}

class RealEngineChaosRun : public testing::TestWithParam<RealCase> {};

TEST_P(RealEngineChaosRun, GuiKeepsEveryInvariant) {
  const RealCase& c = GetParam();
  if (!std::filesystem::exists(c.program)) GTEST_SKIP() << c.program << " is not installed";
  chaos::Options options;
  options.seed = 1;
  options.steps = RealStepsPerSeed();
  options.kolvex = KOLVEX_BINARY;
  options.engineDefinition = std::string(KOLVEX_SOURCE_DIR) + "/examples/" + c.definition;
  options.adapterLog = true;
  options.workDir = std::string(KOLVEX_CHAOS_DIR) + "/real-" + c.name;
  std::error_code ignored;
  std::filesystem::remove_all(options.workDir, ignored);

  const chaos::Outcome outcome = chaos::RunChaos(options);
  EXPECT_TRUE(outcome.passed) << outcome.failure << "\n  transcript: " << outcome.transcript
                              << "\n  log: " << options.workDir << "/Kolvex.log"
                              << "\n  replay: "
                              << chaos::ReplayCommand(KOLVEX_CHAOS_PROGRAM, options);
  EXPECT_GT(outcome.searches, 0);
  EXPECT_GT(outcome.bestMoves, 0);
  if (outcome.passed) std::filesystem::remove_all(options.workDir, ignored);
}

INSTANTIATE_TEST_SUITE_P(Debian, RealEngineChaosRun, testing::ValuesIn(RealEngines),
                         [](const auto& param) { return std::string(param.param.name); });

INSTANTIATE_TEST_SUITE_P(Seeds, ChaosRun,
                         testing::Combine(testing::ValuesIn(Seeds), testing::Bool()),
                         [](const auto& param) {
                           return std::to_string(std::get<0>(param.param)) +
                                  (std::get<1>(param.param) ? "Patient" : "Full");
                         });

}  // namespace
