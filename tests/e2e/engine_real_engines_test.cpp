/*
 * Runs kolvex against real chess engines through the example definition files, one test per
 * engine: "uci", "isready", "quit", then exit code 0 and no process left behind.
 */
#include <filesystem>
#include <string>

#include "engine_fixture.h"

namespace e2e {
namespace {

struct RealEngine {
  const char* name;     // of the example definition file
  // Only checked for existence; what is started comes from the definition file, so the two must
  // agree.
  const char* program;  // the file it runs
};

class RealEngineTest : public EngineTest, public testing::WithParamInterface<RealEngine> {};

TEST_P(RealEngineTest, StartsThroughItsExampleFileAndAnswersReadyok) {
  if (!std::filesystem::exists(GetParam().program))
    GTEST_SKIP() << GetParam().program << " is not installed";
  auto kolvex = StartWith(std::string(KOLVEX_SOURCE_DIR) + "/examples/" + GetParam().name + ".eng");
  kolvex->Send("uci");
  EXPECT_TRUE(kolvex->WaitFor([](const std::string& l) { return l == "uciok"; }, 5000ms));
  kolvex->Send("isready");
  // Longer than the wait for "uciok", since "readyok" has to wait for the engine's start and
  // handshake.
  EXPECT_TRUE(kolvex->WaitFor([](const std::string& l) { return l == "readyok"; }, 30000ms));
  kolvex->Send("quit");
  EXPECT_EQ(kolvex->WaitExit(5000ms), 0);
  EXPECT_TRUE(Leftovers(2000ms).empty());
}

INSTANTIATE_TEST_SUITE_P(Debian, RealEngineTest,
                         testing::Values(RealEngine{"fairymax", "/usr/games/fairymax"},
                                         RealEngine{"gnuchess", "/usr/games/gnuchess"},
                                         RealEngine{"phalanx", "/usr/games/phalanx"},
                                         RealEngine{"sjeng", "/usr/games/sjeng"},
                                         RealEngine{"hoichess", "/usr/games/hoichess"}),
                         [](const testing::TestParamInfo<RealEngine>& param) {
                           // GoogleTest allows only letters, digits and underscores here, and no
                           // duplicates, so "fairymax" serves as both file name and test suffix.
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace e2e
