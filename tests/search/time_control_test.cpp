/*
 * Checks ChooseLevel, which turns clocks, increments and move counts into a decision: a level
 * command to send or none, whether to restart, and which level to record. Rows start from NewGame
 * or Drifted, and With adjusts single fields before a row is stored. One parameterised test then
 * compares each decision with its row. The rows share no state, so they can run in any order.
 */
#include "search/time_control.h"

#include <gtest/gtest.h>

#include <limits>

#include "config/settings.h"

namespace search {
namespace {

struct LevelCase {
  // Becomes part of the test's name, so googletest needs it unique and made of letters, digits and
  // underscores.
  const char* name;
  LevelInputs in;
  const char* command;  // "" for none
  // Independent of command: a Failsafe drift restarts with nothing sent.
  bool restart;
  bool record;
  // Compared only when record is true, so other rows leave it {}. The base is in whole minutes: 25
  // s is sent as 0:25 but recorded as 0.
  Level recorded;
};

LevelInputs NewGame(std::int64_t moverTime) {
  LevelInputs in;
  // Milliseconds, with -1 for no time: 300000 becomes 5 minutes and 45000 rounds up to 1, while
  // 25000 goes out as 0:25.
  in.moverTime = moverTime;
  in.newGame = true;
  return in;
}

// Takes the inputs by value, so change edits a copy, which is returned; a row can thus alter
// fields inside the table's initialiser.
LevelInputs With(LevelInputs in, auto change) {
  change(in);
  return in;
}

class LevelTest : public testing::TestWithParam<LevelCase> {};

TEST_P(LevelTest, Decides) {
  const LevelCase& c = GetParam();
  const LevelDecision d = ChooseLevel(c.in);
  // A decision that sends nothing counts as "", whatever its command text holds.
  EXPECT_EQ(d.send ? d.command.text : "", c.command);
  EXPECT_EQ(d.restart, c.restart);
  EXPECT_EQ(d.record, c.record);
  if (d.record) {
    EXPECT_EQ(d.recorded.mps, c.recorded.mps);
    EXPECT_EQ(d.recorded.base, c.recorded.base);
    EXPECT_EQ(d.recorded.inc, c.recorded.inc);
  }
}

// A continuing game whose engine clock is far behind the GUI's: the drift test fails.
LevelInputs Drifted(int g, int e, std::int64_t movestogo, config::LevelExtendMode extend) {
  LevelInputs in;
  in.moverTime = 300000;
  // The gap to moverTime is 200 s, far past the tolerance. A gap of exactly 10000 ms still passes,
  // 10001 does not.
  in.searchClockLeft = 100000;
  // Counted in half-moves: 41 makes 20 full moves, so Strict with 19 to go asks for 20 + 19 = 39,
  // where Progressive asks for 19. With 20 to go, the 20 moves played end a period exactly and
  // both ask for 20.
  in.guiMoves = g;
  in.engineMoves = e;
  in.movestogo = movestogo;
  in.levelExtend = extend;
  return in;
}

// Adding even 1 to this, as rounding before a division might, would overflow.
constexpr std::int64_t Huge = std::numeric_limits<std::int64_t>::max();

// The lambda at the end names each test after its row, as in
// Cases/LevelTest.Decides/FortyFiveSeconds. Fields a row does not set keep the defaults of
// LevelInputs.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelTest,
    testing::Values(
        LevelCase{"NewGameAlwaysSends", NewGame(300000), "level 0 5 0", false, true, {0, 5, 0}},
        LevelCase{"FortyFiveSeconds", NewGame(45000), "level 0 1 0", false, true, {0, 1, 0}},
        LevelCase{"TwentyFiveSeconds", NewGame(25000), "level 0 0:25 0", false, true, {0, 0, 0}},
        LevelCase{"FiveSeconds", NewGame(5000), "level 0 0:05 0", false, true, {0, 0, 0}},
        LevelCase{"NoTimeGivesADay", NewGame(-1), "level 0 1440 0", false, true, {0, 5, 0}},
        LevelCase{"IncrementTwo",
                  With(NewGame(300000), [](LevelInputs& i) { i.winc = 2000; }),
                  "level 0 5 2",
                  false,
                  true,
                  {0, 5, 2}},
        LevelCase{"Increment1499",
                  With(NewGame(300000), [](LevelInputs& i) { i.winc = 1499; }),
                  "level 0 5 1",
                  false,
                  true,
                  {0, 5, 1}},
        LevelCase{"Increment1500",
                  With(NewGame(300000), [](LevelInputs& i) { i.winc = 1500; }),
                  "level 0 5 2",
                  false,
                  true,
                  {0, 5, 2}},
        LevelCase{"BlackIncrement",
                  With(NewGame(300000),
                       [](LevelInputs& i) {
                         // With Black to move the level takes binc, 3 s; winc differs so that a
                         // mix-up would show as 9.
                         i.whiteToMove = false;
                         i.winc = 9000;
                         i.binc = 3000;
                       }),
                  "level 0 5 3",
                  false,
                  true,
                  {0, 5, 3}},
        LevelCase{"NewGameMovesToGoProgressive",
                  With(NewGame(300000),
                       [](LevelInputs& i) {
                         // 20 half-moves are 10 full moves, and 10 + 40 to go gives the 50 sent.
                         i.guiMoves = 20;
                         i.movestogo = 40;
                       }),
                  "level 50 5 0",
                  false,
                  true,
                  {50, 5, 0}},
        LevelCase{"NewGameMovesToGoStrict",
                  With(NewGame(300000),
                       [](LevelInputs& i) {
                         i.guiMoves = 20;
                         i.movestogo = 40;
                         i.levelExtend = config::LevelExtendMode::Strict;
                       }),
                  "level 50 5 0",
                  false,
                  true,
                  {50, 5, 0}},
        // x = 300000 - 100000: 200 s round to 3 minutes.
        LevelCase{"ProgressiveCountsFromTheNewMoves",
                  Drifted(41, 40, 19, config::LevelExtendMode::Progressive),
                  "level 19 3 0",
                  false,
                  true,
                  {19, 3, 0}},
        LevelCase{"StrictCountsFromTheStart",
                  Drifted(41, 40, 19, config::LevelExtendMode::Strict),
                  "level 39 3 0",
                  false,
                  true,
                  {39, 3, 0}},
        LevelCase{"ProgressiveOnAPeriodBoundary",
                  Drifted(41, 40, 20, config::LevelExtendMode::Progressive),
                  "level 20 3 0",
                  false,
                  true,
                  {20, 3, 0}},
        LevelCase{"StrictOnAPeriodBoundary",
                  Drifted(41, 40, 20, config::LevelExtendMode::Strict),
                  "level 20 3 0",
                  false,
                  true,
                  {20, 3, 0}},
        LevelCase{
            "FailsafeRestarts", Drifted(41, 40, 19, config::LevelExtendMode::Failsafe), "", true, false, {}},
        // Within 10 seconds (the increment counted): nothing at all.
        LevelCase{"DriftWithinTenSeconds",
                  With(Drifted(41, 40, -1, config::LevelExtendMode::Failsafe),
                       [](LevelInputs& i) { i.searchClockLeft = 290000; }),
                  "",
                  false,
                  false,
                  {}},
        LevelCase{"DriftIncrementCounts",
                  With(Drifted(41, 40, -1, config::LevelExtendMode::Progressive),
                       [](LevelInputs& i) {
                         // The gap is 15 s, and the increment of 6 s in force brings it down to 9
                         // s, inside the limit. Level holds seconds here, unlike winc and binc.
                         i.searchClockLeft = 285000;
                         i.levelInForce = Level{0, 5, 6};
                       }),
                  "",
                  false,
                  false,
                  {}},
        LevelCase{"DriftJustOutside",
                  With(Drifted(41, 40, -1, config::LevelExtendMode::Progressive),
                       [](LevelInputs& i) { i.searchClockLeft = 289999; }),
                  "level 0 0:10 0",
                  false,
                  true,
                  {0, 0, 0}},
        LevelCase{"NoTimeContinuingSendsNothing",
                  With(Drifted(41, 40, -1, config::LevelExtendMode::Progressive),
                       [](LevelInputs& i) { i.moverTime = -1; }),
                  "",
                  false,
                  false,
                  {}},
        // The level the engine has already: nothing sent, nothing restarted.
        LevelCase{"UnchangedLevel",
                  With(Drifted(41, 40, -1, config::LevelExtendMode::Failsafe),
                       [](LevelInputs& i) {
                         // The gap of 200 s rounds to 3 minutes, the very level in force. That
                         // match wins over the restart Failsafe would otherwise ask for, and the
                         // level is still recorded.
                         i.levelInForce = Level{0, 3, 0};
                       }),
                  "",
                  false,
                  true,
                  {0, 3, 0}},
        // A larger base is sent, the smaller one kept.
        LevelCase{"SmallerBaseKept",
                  With(NewGame(600000),
                       [](LevelInputs& i) {
                         // The engine is told 10 minutes, while the record stays at the smaller of
                         // 10 and 5.
                         i.levelInForce = Level{0, 5, 0};
                       }),
                  "level 0 10 0",
                  false,
                  true,
                  {0, 5, 0}},
        LevelCase{"SmallerBaseAgainstTheKeptOne",
                  With(Drifted(41, 40, -1, config::LevelExtendMode::Progressive),
                       [](LevelInputs& i) {
                         // The gap is the full 600 s, so a continuing game sends 10 minutes too,
                         // and the base in force, 5, stays recorded.
                         i.moverTime = 600000;
                         i.searchClockLeft = 0;
                         i.levelInForce = Level{0, 5, 0};
                       }),
                  "level 0 10 0",
                  false,
                  true,
                  {0, 5, 0}},
        // A new game's level comes from its own clock: the last game's increment is not taken
        // off its base.
        LevelCase{"NewGameAfterAThirtySecondIncrement",
                  With(NewGame(20000),
                       [](LevelInputs& i) {
                         // Taking 30 s off a 20 s clock would leave less than nothing; the whole
                         // 20 s are expected.
                         i.levelInForce = Level{0, 0, 30};
                       }),
                  "level 0 0:20 0",
                  false,
                  true,
                  {0, 0, 0}},
        LevelCase{"NewGameAfterAHugeIncrement",
                  With(NewGame(300000),
                       [](LevelInputs& i) {
                         // Taken off, 200 s would leave 100 s of the 300 s clock instead of 5
                         // minutes.
                         i.levelInForce = Level{0, 5, 200};
                         i.searchClockLeft = 250000;
                       }),
                  "level 0 5 0",
                  false,
                  true,
                  {0, 5, 0}},
        LevelCase{"ZeroTimeGivesOneSecond", NewGame(0), "level 0 0:01 0", false, true, {0, 0, 0}},
        LevelCase{"HugeNumbersSaturate",
                  With(NewGame(Huge),
                       [](LevelInputs& i) {
                         // Increment and move count stop at 2147483647, the largest 32-bit int,
                         // instead of wrapping to a negative number.
                         i.winc = Huge;
                         i.movestogo = Huge;
                       }),
                  "level 1073741824 2147483647 2147483647",
                  false,
                  true,
                  {1073741824, 5, 2147483647}}),
    [](const testing::TestParamInfo<LevelCase>& p) { return p.param.name; });

}  // namespace
}  // namespace search
