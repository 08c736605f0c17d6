/*
 * Checks how a session handles an engine's "feature" line: which replies go back and which
 * capabilities it stores. Each table case puts a starting state into the session, has the line
 * handled while the session's engine output is wired to a fake engine's input pipe, and reads the
 * replies back from the file that engine recorded. The state afterwards is compared with the
 * starting state as changed by the case's own function, while the user's settings must come out as
 * they went in. A last test sends ten thousand features on one line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../platform/temp_dir.h"
#include "app/session.h"
#include "platform/priority.h"
#include "platform/process.h"

namespace {

// What a feature line may change: the engine's capabilities, and (never) the user's settings.
struct Observed {
  // Snapshot fills this struct by position, so the order of the fields has to match its list. Most
  // neighbours are bools, and two of them swapped would still compile and quietly compare the
  // wrong values.
  bool san = false, usermove = false, colors = true, time = true, ping = false;
  bool setboard = true, analyze = true;
  xboard::DoneFeature done = xboard::DoneFeature::Unsaid;
  std::string myname;
  config::EditMode edit = config::EditMode::Setboard;
  bool analyzeSetting = true;
};

Observed Snapshot(const app::Session& session) {
  const xboard::Capabilities& c = session.capabilities;
  return {c.san,  c.usermove, c.colors,         c.time,    c.ping,
          c.setboard, c.analyze, c.done, c.myname, session.config.settings.Edit,
          session.config.settings.Analyze};
}

// The counterpart of Snapshot: it writes each observed field, so a case starts from the values in
// Observed and not from whatever a new session holds. A field added to Observed has to be added
// here and in Snapshot as well.
void Restore(app::Session& session, const Observed& o) {
  xboard::Capabilities& c = session.capabilities;
  c.san = o.san;
  c.usermove = o.usermove;
  c.colors = o.colors;
  c.time = o.time;
  c.ping = o.ping;
  c.setboard = o.setboard;
  c.analyze = o.analyze;
  c.done = o.done;
  c.myname = o.myname;
  session.config.settings.Edit = o.edit;
  session.config.settings.Analyze = o.analyzeSetting;
}

struct FeatureCase {
  const char* name;
  std::string line;
  std::vector<std::string> replies;
  // Gets a copy of the starting state, with the changes of before already made, so it needs to set
  // just the fields the line alters.
  void (*expect)(Observed&);  // turns the defaults into what the line must leave
  // Moves a starting value away from its default where the default would hide the effect: setboard
  // is already true, so "setboard=1" proves something only from false. Null keeps the defaults.
  void (*before)(Observed&) = nullptr;
};

// GoogleTest finds this by argument-dependent lookup and prints the line in failure messages;
// without it a failing case would show up as raw bytes.
void PrintTo(const FeatureCase& c, std::ostream* os) {
  *os << c.line;
}

// The replies go to a real fake engine over a real pipe; it records what it received.
class FeatureLineTest : public test::TempDir, public testing::WithParamInterface<FeatureCase> {
 protected:
  // Starts a fake engine, points the session's engine output at its input, handles the line and
  // returns what the engine received, in order. The final "quit" both ends the engine and marks
  // the end of the replies. Problems on the way are reported with EXPECT, so the caller still gets
  // a list to compare.
  std::vector<std::string> RunAndCollectReplies(const std::string& line) {
    std::string script = WriteFileBytes("script.txt", "\n");
    platform::ChildProcess child;
    EXPECT_TRUE(platform::StartProcess(
        std::string(KOLVEX_FAKE_ENGINE) + " " + script + " " + PathOf("record.txt"), "",
        platform::NormalPriorityClass, child));
    session.io.engine.SetDirectOutput(child.inputWrite);
    session.engine.HandleFeatureLine(line);
    session.io.engine.Send("quit");
    // The session lets go of the handle before it is closed, so it is not left pointing at a
    // closed one.
    session.io.engine.SetDirectOutput(platform::NoHandle);
    platform::CloseHandle(child.inputWrite);
    // The record is read only after the engine has exited, when nothing more can be added to it.
    // The engine's output pipe also stays open until then, so the engine can't hit a pipe without
    // a reader.
    EXPECT_TRUE(platform::WaitForProcessExit(child, 10000));
    platform::CloseHandle(child.outputRead);
    std::vector<std::string> received;
    std::string record = ReadFileBytes(PathOf("record.txt"));
    // Cuts the record at its newlines; a last piece without one is not looked at.
    for (std::size_t at = 0, end; (end = record.find('\n', at)) != std::string::npos;
         at = end + 1) {
      std::string entry = record.substr(at, end - at);
      if (entry.rfind("recv ", 0) != 0) continue;
      // The received text starts after the third space. In "recv 12 34 accepted ping" the spaces
      // are at 4, 7 and 10: the inner find starts at 5 and gives 7, the outer starts at 8 and
      // gives 10, and the text begins at 11. Spaces inside the text itself are kept.
      std::size_t text = entry.find(' ', entry.find(' ', 5) + 1) + 1;
      received.push_back(entry.substr(text));
    }
    // Even a line that earns no replies leaves the "quit", so an empty list means that the engine
    // recorded nothing at all. The check below also keeps back() off an empty vector.
    EXPECT_FALSE(received.empty());
    if (!received.empty() && received.back() == "quit") received.pop_back();
    return received;
  }
  app::Session session;
};

// One answer per feature: "accepted" for a feature of the protocol, "rejected" for any other.
TEST_P(FeatureLineTest, AnswersEachFeatureOnceAndStoresWhatTheEngineCanDo) {
  const FeatureCase& c = GetParam();
  Observed start;
  if (c.before != nullptr) c.before(start);
  Restore(session, start);
  // Comparing whole vectors covers the number and the order of the replies as well as their words.
  EXPECT_EQ(RunAndCollectReplies(c.line), c.replies);
  Observed expected = start;
  c.expect(expected);
  Observed got = Snapshot(session);
  EXPECT_EQ(got.san, expected.san);
  EXPECT_EQ(got.usermove, expected.usermove);
  EXPECT_EQ(got.colors, expected.colors);
  EXPECT_EQ(got.time, expected.time);
  EXPECT_EQ(got.ping, expected.ping);
  EXPECT_EQ(got.setboard, expected.setboard);
  EXPECT_EQ(got.analyze, expected.analyze);
  EXPECT_EQ(got.done, expected.done);
  EXPECT_EQ(got.myname, expected.myname);
  // The settings say what to use; what the engine announces never changes them.
  EXPECT_EQ(got.edit, start.edit);
  EXPECT_EQ(got.analyzeSetting, start.analyzeSetting);
}

// For lines that may be answered but must leave the observed state as it was.
void Unchanged(Observed&) {}

INSTANTIATE_TEST_SUITE_P(
    Lines, FeatureLineTest,
    testing::Values(
        FeatureCase{"SetboardUsermoveDone",
                    "feature setboard=1 usermove=1 done=1",
                    {"accepted setboard", "accepted usermove", "accepted done"},
                    [](Observed& o) {
                      o.setboard = true;
                      o.usermove = true;
                      o.done = xboard::DoneFeature::One;
                    },
                    [](Observed& o) {
                      // These start values are the opposite of what the line announces, so each
                      // change has to come from the line. The edit mode is moved off its default
                      // too, and must survive "setboard=1".
                      o.setboard = false;
                      o.edit = config::EditMode::Edit;
                      o.done = xboard::DoneFeature::Zero;
                    }},
        FeatureCase{"SetboardZeroLeavesTheEditSetting",
                    "feature setboard=0",
                    {"accepted setboard"},
                    [](Observed& o) { o.setboard = false; },
                    [](Observed& o) { o.edit = config::EditMode::CbEdit; }},
        FeatureCase{"AnalyzeZeroLeavesTheAnalyzeSetting",
                    "feature analyze=0",
                    {"accepted analyze"},
                    [](Observed& o) { o.analyze = false; }},
        FeatureCase{"PingIsStoredSigintIsNot",
                    "feature ping=1 sigint=0",
                    {"accepted ping", "accepted sigint"},
                    [](Observed& o) { o.ping = true; }},
        FeatureCase{"FlagsTakeOnlyZeroOrOne",
                    "feature san=1 colors=0 time=0 usermove=true ping=\"1\" time=01",
                    {"accepted san", "accepted colors", "accepted time", "accepted usermove",
                     "accepted ping", "accepted time"},
                    [](Observed& o) {
                      // "usermove=true" and "time=01" are accepted but are neither 0 nor 1, so
                      // they store nothing: usermove stays false, and time keeps the 0 from
                      // earlier on the line.
                      o.san = true;
                      o.colors = false;
                      o.time = false;
                      o.ping = true;  // a quoted value is the value
                    }},
        FeatureCase{"DoneZero",
                    "feature done=0",
                    {"accepted done"},
                    [](Observed& o) { o.done = xboard::DoneFeature::Zero; }},
        FeatureCase{"QuotedNameOfThreeWords",
                    "feature myname=\"Alpha  Beta 1.0\" san=1",
                    {"accepted myname", "accepted san"},
                    [](Observed& o) {
                      // Both spaces between the words survive, so the quoted value is taken as it
                      // stands and not rebuilt from split words.
                      o.myname = "Alpha  Beta 1.0";
                      o.san = true;
                    }},
        FeatureCase{"UnquotedNameIsOneWord",
                    "feature myname=Alpha Beta san=1",
                    {"accepted myname", "accepted san"},
                    [](Observed& o) {
                      // The value ends at the first space. "Beta" is then a word without an equals
                      // sign, which gets no reply and doesn't stop "san=1" from being read.
                      o.myname = "Alpha";
                      o.san = true;
                    }},
        FeatureCase{"UnterminatedName",
                    "feature myname=\"Never ends",
                    {"accepted myname"},
                    [](Observed& o) { o.myname = "Never ends"; }},
        FeatureCase{"EmptyName",
                    "feature myname= done=0",
                    {"accepted myname", "accepted done"},
                    [](Observed& o) { o.done = xboard::DoneFeature::Zero; }},
        FeatureCase{"VariantsAreOneFeature",
                    "feature variants=\"normal, wildcastle, nocastle\" done=1",
                    {"accepted variants", "accepted done"},
                    [](Observed& o) { o.done = xboard::DoneFeature::One; },
                    [](Observed& o) { o.done = xboard::DoneFeature::Zero; }},
        FeatureCase{"WordsWithoutEqualsAreNoFeatures",
                    "feature junk option=\"Style -combo Solid\" sigterm=0 stray",
                    {"accepted option", "accepted sigterm"},
                    Unchanged},
        FeatureCase{"UnknownFeaturesAreRejected",
                    "feature =1 x= ==2 a=b=c SAN=1 setscore=1",
                    {"rejected x", "rejected a", "rejected SAN", "accepted setscore"},
                    Unchanged},
        FeatureCase{"BinaryBytes",
                    "feature \x01\x7f\xff=\x02 done=1 \xfe",
                    {"rejected \x01\x7f\xff", "accepted done"},
                    [](Observed& o) { o.done = xboard::DoneFeature::One; }},
        FeatureCase{"NoFeaturesAtAll", "feature", {}, Unchanged}),
    [](const testing::TestParamInfo<FeatureCase>& param) { return std::string(param.param.name); });

// The replies come to about 150 kB, more than the 64 KiB a Linux pipe holds by default, so they
// can't all sit there unread. This is a plain TEST_F on the parameterised fixture, which works as
// long as nothing it runs calls GetParam.
TEST_F(FeatureLineTest, TenThousandFeaturesOnOneLine) {
  std::string line = "feature";
  for (int i = 0; i < 10000; ++i) line += " f" + std::to_string(i) + "=" + std::to_string(i);
  line += " done=0";
  std::vector<std::string> replies = RunAndCollectReplies(line);
  Observed got = Snapshot(session);
  // Ten thousand rejections and one "accepted done". It is an ASSERT because the indexing below
  // would run off a shorter list.
  ASSERT_EQ(replies.size(), 10001u);
  EXPECT_EQ(replies.front(), "rejected f0");
  EXPECT_EQ(replies[9999], "rejected f9999");
  EXPECT_EQ(replies.back(), "accepted done");
  EXPECT_EQ(got.done, xboard::DoneFeature::Zero);
}

}  // namespace
