#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../platform/temp_dir.h"
#include "config/engine_definition.h"
#include "config/settings.h"
#include "core/adapter_state.h"
#include "core/channels.h"
#include "engine/engine_features.h"
#include "engine/engine_startup.h"
#include "platform/priority.h"
#include "platform/process.h"

namespace {

struct Observed {
  bool san = false, usermove = false, colors = true, time = true, ping = false;
  bool waitingForDone = false;
  std::int32_t edit = config::EditSetboard;
  bool analyze = true;
  std::string engineName = "<empty>";
};

Observed Snapshot() {
  core::StateGuard guard(core::StateLock());
  const engine::EngineFeaturesRecord& f = engine::EngineFeatures;
  return {f.san,
          f.usermove,
          f.colors,
          f.time,
          f.ping,
          f.waitingForDone.load(),
          config::Settings.Edit,
          config::Settings.Analyze,
          config::engineName};
}

void Restore(const Observed& o) {
  core::StateGuard guard(core::StateLock());
  engine::EngineFeaturesRecord& f = engine::EngineFeatures;
  f.san = o.san;
  f.usermove = o.usermove;
  f.colors = o.colors;
  f.time = o.time;
  f.ping = o.ping;
  f.waitingForDone = o.waitingForDone;
  config::Settings.Edit = o.edit;
  config::Settings.Analyze = o.analyze;
  config::engineName = o.engineName;
}

struct FeatureCase {
  const char* name;
  std::string line;
  std::vector<std::string> replies;
  void (*expect)(Observed&);  // turns the defaults into what the line must leave
  void (*before)(Observed&) = nullptr;
};

void PrintTo(const FeatureCase& c, std::ostream* os) {
  *os << c.line;
}

// The replies go to a real fake engine over a real pipe; it records what it received.
class FeatureLineTest : public test::TempDir, public testing::WithParamInterface<FeatureCase> {
 protected:
  std::vector<std::string> RunAndCollectReplies(const std::string& line) {
    std::string script = WriteFileBytes("script.txt", "\n");
    platform::ChildProcess child;
    EXPECT_TRUE(platform::StartProcess(
        std::string(KOLVEX_FAKE_ENGINE) + " " + script + " " + PathOf("record.txt"), "",
        platform::NormalPriorityClass, child));
    core::SetEngineInput(child.inputWrite);
    engine::HandleFeatureLine(line);
    core::SendToEngine("quit");
    platform::Handle input = core::TakeEngineInput();
    EXPECT_TRUE(platform::WaitForProcessExit(child.id, 10000));
    platform::CloseHandle(input);
    platform::CloseHandle(child.outputRead);
    std::vector<std::string> received;
    std::string record = ReadFileBytes(PathOf("record.txt"));
    for (std::size_t at = 0, end; (end = record.find('\n', at)) != std::string::npos;
         at = end + 1) {
      std::string entry = record.substr(at, end - at);
      if (entry.rfind("recv ", 0) != 0) continue;
      std::size_t text = entry.find(' ', entry.find(' ', 5) + 1) + 1;
      received.push_back(entry.substr(text));
    }
    EXPECT_FALSE(received.empty());
    if (!received.empty() && received.back() == "quit") received.pop_back();
    return received;
  }
};

TEST_P(FeatureLineTest, AcceptsEveryFeatureAndStoresWhatItKnows) {
  const FeatureCase& c = GetParam();
  const Observed saved = Snapshot();
  Observed start;
  if (c.before != nullptr) c.before(start);
  Restore(start);
  EXPECT_EQ(RunAndCollectReplies(c.line), c.replies);
  Observed expected = start;
  c.expect(expected);
  Observed got = Snapshot();
  Restore(saved);
  EXPECT_EQ(got.san, expected.san);
  EXPECT_EQ(got.usermove, expected.usermove);
  EXPECT_EQ(got.colors, expected.colors);
  EXPECT_EQ(got.time, expected.time);
  EXPECT_EQ(got.ping, expected.ping);
  EXPECT_EQ(got.waitingForDone, expected.waitingForDone);
  EXPECT_EQ(got.edit, expected.edit);
  EXPECT_EQ(got.analyze, expected.analyze);
  EXPECT_EQ(got.engineName, expected.engineName);
}

void Unchanged(Observed&) {}

INSTANTIATE_TEST_SUITE_P(
    Lines, FeatureLineTest,
    testing::Values(
        FeatureCase{"SetboardUsermoveDone",
                    "feature setboard=1 usermove=1 done=1",
                    {"accepted setboard", "accepted usermove", "accepted done"},
                    [](Observed& o) {
                      o.edit = config::EditSetboard;
                      o.usermove = true;
                      o.waitingForDone = false;
                    },
                    [](Observed& o) {
                      o.edit = config::EditEdit;
                      o.waitingForDone = true;
                    }},
        FeatureCase{"SetboardZeroOverridesCbEdit",
                    "feature setboard=0",
                    {"accepted setboard"},
                    [](Observed& o) { o.edit = config::EditEdit; },
                    [](Observed& o) { o.edit = config::EditCbEdit; }},
        FeatureCase{"PingIsStoredSigintIsNot",
                    "feature ping=1 sigint=0",
                    {"accepted ping", "accepted sigint"},
                    [](Observed& o) { o.ping = true; }},
        FeatureCase{"FlagsTakeOnlyZeroOrOne",
                    "feature san=1 colors=0 time=0 analyze=0 usermove=true ping=\"1\" time=01",
                    {"accepted san", "accepted colors", "accepted time", "accepted analyze",
                     "accepted usermove", "accepted ping", "accepted time"},
                    [](Observed& o) {
                      o.san = true;
                      o.colors = false;
                      o.time = false;
                      o.analyze = false;
                    }},
        FeatureCase{"DoneZero",
                    "feature done=0",
                    {"accepted done"},
                    [](Observed& o) { o.waitingForDone = true; }},
        FeatureCase{"QuotedNameOfThreeWords",
                    "feature myname=\"Alpha  Beta 1.0\" san=1",
                    {"accepted myname", "accepted san"},
                    [](Observed& o) {
                      o.engineName = "\"Alpha Beta 1.0\"";
                      o.san = true;
                    }},
        FeatureCase{"UnquotedNameTakesTheRestOfTheLine",
                    "feature myname=Alpha Beta san=1",
                    {"accepted myname"},
                    [](Observed& o) { o.engineName = "Alpha Beta san=1"; }},
        FeatureCase{"UnterminatedName",
                    "feature myname=\"Never ends",
                    {"accepted myname"},
                    [](Observed& o) { o.engineName = "\"Never ends"; }},
        FeatureCase{"EmptyName",
                    "feature myname= done=0",
                    {"accepted myname", "accepted done"},
                    [](Observed& o) {
                      o.engineName = "";
                      o.waitingForDone = true;
                    }},
        FeatureCase{"VariantsAreSkipped",
                    "feature variants=\"normal, wildcastle, nocastle\" done=1",
                    {"accepted variants", "accepted done"},
                    [](Observed& o) { o.waitingForDone = false; },
                    [](Observed& o) { o.waitingForDone = true; }},
        FeatureCase{"WordsWithoutEqualsRepeatTheLastName",
                    "feature junk option=\"Style -combo Solid\" sigterm=0 stray",
                    {"accepted ", "accepted option", "accepted option", "accepted option",
                     "accepted sigterm", "accepted sigterm"},
                    Unchanged},
        FeatureCase{"OddNamesAndValues",
                    "feature =1 x= ==2 a=b=c SAN=1",
                    {"accepted ", "accepted x", "accepted ", "accepted a", "accepted SAN"},
                    Unchanged},
        FeatureCase{"BinaryBytes",
                    "feature \x01\x7f\xff=\x02 done=1 \xfe",
                    {"accepted \x01\x7f\xff", "accepted done", "accepted done"},
                    Unchanged},
        FeatureCase{"NoFeaturesAtAll", "feature", {}, Unchanged}),
    [](const testing::TestParamInfo<FeatureCase>& param) { return std::string(param.param.name); });

TEST_F(FeatureLineTest, TenThousandFeaturesOnOneLine) {
  const Observed saved = Snapshot();
  std::string line = "feature";
  for (int i = 0; i < 10000; ++i) line += " f" + std::to_string(i) + "=" + std::to_string(i);
  line += " done=0";
  std::vector<std::string> replies = RunAndCollectReplies(line);
  Observed got = Snapshot();
  Restore(saved);
  ASSERT_EQ(replies.size(), 10001u);
  EXPECT_EQ(replies.front(), "accepted f0");
  EXPECT_EQ(replies[9999], "accepted f9999");
  EXPECT_EQ(replies.back(), "accepted done");
  EXPECT_TRUE(got.waitingForDone);
}

}  // namespace
