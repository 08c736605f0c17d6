// kolvex-probe with the scripted fake engine: the file it writes from the engine's features and
// mate scores, kolvex reading that file, and the probe's failures.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/process.h"

namespace e2e {
namespace {

// Answers the probe's six mate positions: mates in 1, 2 and 3 for the engine, then against it,
// scored as Fairy-Max scores them (100000 plus the moves to mate).
const std::string MateAnswers =
    "on go #1:\n"
    "  print 1 100001 0 10 e5f7\n"
    "  print move e5f7\n"
    "on go #2:\n"
    "  print 1 250 0 10 e4d6\n"
    "  print 3 100002 0 20 e4d6 b7b5 d6f7\n"
    "  print move e4d6\n"
    "on go #3:\n"
    "  print 5 100003 0 20 e1d3 b7b5 d3e5 b5b4 e5f7\n"
    "  print move e1d3\n"
    "on go #4:\n"
    "  print 2 -100001 0 30 b7b5 e5f7\n"
    "  print move b7b5\n"
    "on go #5:\n"
    "  print 4 -100002 0 30 b7b5 e4d6 b5b4 d6f7\n"
    "  print move b7b5\n"
    "on go #6:\n"
    "  print 6 -100003 0 30 b7b5 e1d3 b5b4 d3e5 b4b3 e5f7\n"
    "  print move b7b5\n";

// Tests run the probe on a script, then check three results: the process's exit code and output,
// the text of engine.eng, and the record the fake engine leaves of what it received. The files lie
// in the fixture's dir, so a kolvex started later on engine.eng finds the same script and writes
// its record to the same path.
class ProbeTest : public EngineTest {
 protected:
  // The fake engine's words, with the script in the test's directory.
  std::vector<std::string> EngineWords() const {
    // The order matters: program, script, record. These same words end up in the file's Program
    // line, so the paths are given in the form kolvex sees.
    return {FakeEngine(), SeenByKolvex(dir.File("script.txt")), SeenByKolvex(RecordPath())};
  }

  // The probe on the fake engine running script, writing engine.eng unless other options
  // are given.
  ProgramResult Probe(const std::string& script,
                      std::vector<std::string> options = {"-o", "engine.eng"}) {
    // The script has to be on disk before the probe starts the engine, and it stays there for a
    // kolvex that starts the engine again from the written file. A second call in one test
    // replaces it.
    WriteTextFile(dir.File("script.txt"), script);
    std::vector<std::string> words = EngineWords();
    // The probe's own options go in front of the engine's words, as its usage line has it: [-o
    // FILE] PROGRAM [ARGUMENTS...]. With an empty options list there is no -o, and the definition
    // comes out on standard output.
    options.insert(options.end(), words.begin(), words.end());
    return RunProbe(options, dir.path(), 60s);
  }

  // Reads the file anew at each call, so a test that puts its own engine.eng there first can see
  // whether the probe touched it.
  std::string Written() const { return ReadTextFile(dir.File("engine.eng")); }

  // The value of a file's Program line.
  static std::string ProgramLine(const std::string& text) {
    // The leading newline ties the match to the start of a line, so a key that merely ends in
    // "Program" is passed over. The 11 below is the length of this search text: the newline, seven
    // letters and " = ".
    const std::size_t start = text.find("\nProgram = ");
    if (start == std::string::npos) return "";
    const std::size_t value = start + 11;
    // If no newline follows the value, find returns npos, the count stays far larger than the
    // text, and substr takes all that is left.
    return text.substr(value, text.find('\n', value) - value);
  }

  // kolvex on the written file: its option lines, up to "uciok".
  std::vector<std::string> Announced(Kolvex& kolvex) {
    // Lines are kept in the order they came, because callers also check which option is first,
    // second or last. When ReadLine gives nothing before "uciok", the test is marked as failed but
    // goes on with the lines read so far.
    kolvex.Send("uci");
    std::vector<std::string> options;
    while (auto line = kolvex.ReadLine(5s)) {
      if (*line == "uciok") return options;
      // rfind with position 0 can match at the very start alone, which makes it a test for a
      // prefix.
      if (line->rfind("option name ", 0) == 0) options.push_back(*line);
    }
    ADD_FAILURE() << "no uciok";
    return options;
  }

  // Whole lines are compared, so a wrong default or limit counts as a missing option.
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

// Follows the options all the way round: from the engine's feature lines into the file, from the
// file into kolvex's option list, and from the GUI's setoption commands back to the engine as
// protocol commands. The probe and kolvex each start the fake engine with the same script.
TEST_F(ProbeTest, EveryOptionTypeReachesTheGuiAndTheEngine) {
  ProgramResult probe = Probe(
      "on protover:\n"
      "  print feature myname=\"Fake Engine 2\" memory=1 smp=1 egt=\"syzygy\" ping=1\n"
      "  print feature option=\"Clear Hash -button\" option=\"Save -save\" "
      "option=\"Defaults -reset\"\n"
      "  print feature option=\"Resign -check 1\" option=\"Threshold -spin 800 200 1200\" "
      "option=\"Randomizer (0-50) -slider 0 0 50\"\n"
      "  print feature option=\"Style -combo Solid /// *Normal /// Risky\"\n"
      "  print feature option=\"Motto -string happy birthday!\" option=\"Ini File -file "
      "fmax.ini\" option=\"Book Dir -path .\"\n"
      "  print feature done=1\n"
      "on ping: print pong $1\n" +
      MateAnswers);
  // An ASSERT, since without a written file the checks below would have nothing to read; the
  // probe's error text is shown with the failure.
  ASSERT_EQ(probe.exitCode, 0) << probe.err;
  EXPECT_EQ(probe.err, "");
  EXPECT_EQ(probe.out, "");
  const std::string program = ProgramLine(Written());
  if (!UnderWine()) {
    // How the Program line quotes its words is left open here: it must split back into exactly the
    // words the probe was given.
    std::vector<std::string> split;
    ASSERT_TRUE(platform::SplitCommandLine(program, split)) << program;
    EXPECT_EQ(split, EngineWords());
  }
  // The whole text is compared, so order and blank lines count too. Three option types, -button,
  // -save and -reset, become button; -slider becomes spin; -file and -path become string. The
  // starred choice moves to the front as the default: "Solid /// *Normal /// Risky" gives
  // Normal|Solid|Normal|Risky. What smp and egt add comes after the engine's own options.
  EXPECT_EQ(Written(), "; Written by kolvex-probe from: " + program +
                           "\n"
                           "[ENGINE]\n"
                           "Name = Fake Engine 2\n"
                           "\n"
                           "[OPTIONS]\n"
                           "Program = " +
                           program +
                           "\n"
                           "InitTime = 1\n"
                           "HashCommand = memory %i\n"
                           "MateScore = 100000+moves\n"
                           "\n"
                           "[EXTRAS]\n"
                           "Clear Hash = option Clear Hash|button\n"
                           "Save = option Save|button\n"
                           "Defaults = option Defaults|button\n"
                           "Resign = option Resign=%s|check|true|0|1\n"
                           "Threshold = option Threshold=%i|spin|800|200|1200\n"
                           "Randomizer (0-50) = option Randomizer (0-50)=%i|spin|0|0|50\n"
                           "Style = option Style=%s|combo|Normal|Solid|Normal|Risky\n"
                           "Motto = option Motto=%s|string|happy birthday!\n"
                           "Ini File = option Ini File=%s|string|fmax.ini\n"
                           "Book Dir = option Book Dir=%s|string|.\n"
                           "; smp=1: the engine takes \"cores N\"; a GUI offers no more threads "
                           "than its machine has\n"
                           "Threads = cores %i|spin|1|1|256\n"
                           "syzygy path = egtpath syzygy %s|string\n");
  // Every feature was answered once, and the engine was told to quit and is gone.
  fake::Record record = Record();
  // Comparing the full list in order catches a missing answer as well as a double one. The script
  // holds ten options in three feature lines (3, 4 and 3), hence ten times "accepted option"
  // between ping and done.
  std::vector<std::string> accepted;
  for (const std::string& text : record.Texts())
    if (text.rfind("accepted ", 0) == 0) accepted.push_back(text);
  EXPECT_EQ(accepted,
            (std::vector<std::string>{
                "accepted myname", "accepted memory", "accepted smp", "accepted egt",
                "accepted ping", "accepted option", "accepted option", "accepted option",
                "accepted option", "accepted option", "accepted option", "accepted option",
                "accepted option", "accepted option", "accepted option", "accepted done"}));
  EXPECT_NE(record.Find("quit"), nullptr);
  // The process id comes from the engine's own record, so this looks at the very process the probe
  // started.
  EXPECT_TRUE(EngineGone(record.pid));

  // kolvex shows the options as the engine announced them and sends what the GUI sets.
  std::filesystem::remove(RecordPath());
  // The old record was removed just before, so whatever is found in it from here on was sent by
  // kolvex and not by the probe.
  auto kolvex = StartWith(SeenByKolvex(dir.File("engine.eng")));
  std::vector<std::string> options = Announced(*kolvex);
  // Defaults change their form on the way to the GUI: the check value 1 in the feature line is
  // "true" here, the combo's choices become "var" entries, and a string without a default, as the
  // syzygy path, shows <empty>.
  for (const std::string& line : std::vector<std::string>{
           "option name Clear Hash type button",
           "option name Save type button",
           "option name Defaults type button",
           "option name Resign type check default true",
           "option name Threshold type spin default 800 min 200 max 1200",
           "option name Randomizer (0-50) type spin default 0 min 0 max 50",
           "option name Style type combo default Normal var Solid var Normal var Risky",
           "option name Motto type string default happy birthday!",
           "option name Ini File type string default fmax.ini",
           "option name Book Dir type string default .",
           "option name Threads type spin default 1 min 1 max 256",
           "option name syzygy path type string default <empty>",
           "option name InitTime type spin default 1 min 0 max 30",
           "option name HashCommand type string default memory %i",
       })
    EXPECT_TRUE(Has(options, line)) << line;
  // Stops the test before back() is called on an empty vector, which would be undefined behaviour.
  ASSERT_FALSE(options.empty());
  // The adapter's own options follow the engine's, and MateScore closes the list.
  EXPECT_EQ(options.back(), "option name MateScore type string default 100000+moves");
  // One setting for most of the kinds: a button without a value, a check, spins, a combo and
  // strings. The motto has two blanks between its words on purpose; further down it is expected
  // with one.
  for (const char* line : {
           "setoption name Save",
           "setoption name Resign value false",
           "setoption name Threshold value 900",
           "setoption name Randomizer (0-50) value 7",
           "setoption name Style value Risky",
           "setoption name Motto value carpe  diem",
           "setoption name Book Dir value /books",
           "setoption name Threads value 2",
           "setoption name syzygy path value /tb",
       })
    kolvex->Send(line);
  // Under UCI, "readyok" comes once the commands before it have been dealt with, so the search
  // starts after the settings.
  kolvex->Send("isready");
  ASSERT_TRUE(kolvex->WaitFor([](const std::string& l) { return l == "readyok"; }, 10s));
  // White mates at once with the knight from e5 to f7. The new engine process counts its searches
  // from the start, so this search gets the script's answer to "go #1".
  kolvex->Send("position fen 7k/1p5P/6K1/4N3/8/8/8/8 w - - 0 1");
  kolvex->Send("go movetime 1000");
  auto mate = kolvex->WaitForPrefix("info depth 1 score mate", 10s);
  ASSERT_TRUE(mate.has_value());
  // The engine printed "1 100001 0 10 e5f7": depth, score, time, nodes and line. With MateScore =
  // 100000+moves the score leaves 100001 - 100000 = 1, a mate in 1.
  EXPECT_EQ(*mate, "info depth 1 score mate 1 time 0 nodes 10 pv e5f7");
  EXPECT_TRUE(kolvex->WaitForPrefix("bestmove e5f7", 10s).has_value());
  kolvex->Send("quit");
  EXPECT_EQ(kolvex->WaitExit(10s), 0);
  // Read again after kolvex has exited, because the copy from before holds the probe's session.
  record = Record();
  // What the GUI's values become: false is sent as 0 for the check option, Threads goes out as
  // "cores 2", the tablebase path as "egtpath syzygy /tb", and the button as its bare name with no
  // "=".
  for (const char* sent :
       {"option Save", "option Resign=0", "option Threshold=900", "option Randomizer (0-50)=7",
        "option Style=Risky", "option Motto=carpe diem", "option Book Dir=/books", "cores 2",
        "egtpath syzygy /tb"})
    EXPECT_NE(record.Find(sent), nullptr) << sent;
}

// An option that cannot be written must not cost the user the rest of the file. It leaves a
// comment with its reason at its place in the order, and the options around it are treated as
// usual.
TEST_F(ProbeTest, MalformedOptionsBecomeCommentsThatSayWhy) {
  // A spin's numbers are default, minimum and maximum, so "5 9 1" asks for a minimum of 9 and a
  // maximum of 1. A "=" in a name would clash with the file's KEY = VALUE lines, and the word
  // "value" ends the name in a UCI setoption command. Of the two options called Good, the first
  // one wins.
  ProgramResult probe = Probe(
      "on protover:\n"
      "  print feature option=\"Depth -spin 5 9 1\" option=\"Level -spin x 0 9\"\n"
      "  print feature option=\"Colour -colour red\" option=\"Mode -check 2\"\n"
      "  print feature option=\"Style -combo a /// /// b\" option=\"a=b -button\"\n"
      "  print feature option=\"Max value -spin 1 0 9\" option=\"Ponder -check 1\"\n"
      "  print feature option=\"Good -spin 1 0 9\" option=\"Good -check 0\"\n"
      "  print feature done=1\n" +
      MateAnswers);
  ASSERT_EQ(probe.exitCode, 0) << probe.err;
  const std::string written = Written();
  // [EXTRAS] is the last section, so the text from its header to the end is compared, and a stray
  // line after the last option would show up as well.
  const std::string extras = written.substr(written.find("[EXTRAS]\n"));
  EXPECT_EQ(extras,
            "[EXTRAS]\n"
            "; option \"Depth -spin 5 9 1\" not written: its minimum is above its maximum\n"
            "; option \"Level -spin x 0 9\" not written: \"x\" is no whole number\n"
            "; option \"Colour -colour red\" not written: its type -colour is unknown\n"
            "; option \"Mode -check 2\" not written: a check option's default must be 0 or 1\n"
            "; option \"Style -combo a /// /// b\" not written: it has an empty choice\n"
            "; option \"a=b -button\" not written: its name holds \"=\"\n"
            "; option \"Max value -spin 1 0 9\" not written: its name holds the word \"value\"\n"
            "; option \"Ponder -check 1\" not written: its name is one of the adapter's own "
            "options\n"
            "Good = option Good=%i|spin|1|0|9\n"
            "; option \"Good -check 0\" not written: its name is taken by an earlier option\n");
  auto kolvex = StartWith(SeenByKolvex(dir.File("engine.eng")));
  std::vector<std::string> options = Announced(*kolvex);
  ASSERT_FALSE(options.empty());
  // Good first and Program directly behind it shows that none of the rejected options reached the
  // GUI in between: the engine's options come first, and Program opens the adapter's own.
  EXPECT_EQ(options.front(), "option name Good type spin default 1 min 0 max 9");
  EXPECT_EQ(options[1], "option name Program type string default " + ProgramLine(written));
}

// The option sent after the pause is the proof: it can be in the file only if the probe was still
// listening when it came.
TEST_F(ProbeTest, DoneZeroHoldsTheWaitUntilDoneOne) {
  ProgramResult probe = Probe(
      "on protover:\n"
      "  print feature done=0 myname=\"Slow Starter\"\n"
      "  sleep 2200\n"
      "  print feature option=\"Late -button\" done=1\n" +
      MateAnswers);
  ASSERT_EQ(probe.exitCode, 0) << probe.err;
  const std::string written = Written();
  // done=1 came after 2.2 s (past the 2 s the probe waits without done=0): twice that, in whole
  // seconds, is at least 5; a loaded machine may have made the engine later still.
  const std::size_t at = written.find("\nInitTime = ");
  // The offset below is added to this position, so the test must stop here if the line is absent.
  ASSERT_NE(at, std::string::npos) << written;
  // 12 is the length of "\nInitTime = ", and atoi stops reading at the end of the line.
  const int initTime = std::atoi(written.c_str() + at + 12);
  EXPECT_GE(initTime, 5) << written;
  // The upper bound leaves room for a slow machine: at twice the measured time, 8 corresponds to a
  // "done=1" that came after 4 s, against the 2.2 s of the script.
  EXPECT_LE(initTime, 8) << written;
  EXPECT_NE(written.find("\nLate = option Late|button\n"), std::string::npos) << written;
  // Searches the whole text, comments included. An engine that sent features needs no Protocol
  // line; the next test has one that does.
  EXPECT_EQ(written.find("Protocol"), std::string::npos) << written;
}

// This script has no rule for "protover", so no feature ever comes. The empty options list leaves
// out -o, and the file is taken from standard output instead of from engine.eng.
TEST_F(ProbeTest, AnEngineWithoutFeaturesGetsProtocol1) {
  // A steady clock, because a change of the system's time during the run must not alter the
  // measured duration.
  const auto start = std::chrono::steady_clock::now();
  ProgramResult probe = Probe("on go: print move a1a8\n", {});
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(probe.exitCode, 0) << probe.err;
  EXPECT_GE(took, 2s);  // the wait for features that never came
  const std::string program = ProgramLine(probe.out);
  // With no myname the program's file name serves as Name. The engine moves without printing a
  // line of thinking, so there is no score to measure, and a comment stands where MateScore would
  // be. There is no [EXTRAS] section, as there are no options.
  EXPECT_EQ(probe.out, "; Written by kolvex-probe from: " + program +
                           "\n"
                           "[ENGINE]\n"
                           "Name = " +
                           std::filesystem::path(FakeEngine()).filename().string() +
                           "\n"
                           "\n"
                           "[OPTIONS]\n"
                           "Program = " +
                           program +
                           "\n"
                           "Protocol = 1\n"
                           "InitTime = 2\n"
                           "; MateScore not written: the engine moved in the mate in 1 without "
                           "thinking\n");
  // Written to standard output, the file works just the same.
  WriteTextFile(dir.File("stdout.eng"), probe.out);
  auto kolvex = StartWith(SeenByKolvex(dir.File("stdout.eng")));
  std::vector<std::string> options = Announced(*kolvex);
  // Protocol 1 is read back from the file and is offered to the GUI as an option like the other
  // settings.
  EXPECT_TRUE(Has(options, "option name Protocol type spin default 1 min 1 max 2"));
  // The comment in the file sets nothing, so MateScore shows as empty.
  EXPECT_EQ(options.back(), "option name MateScore type string default <empty>");
}

TEST_F(ProbeTest, ScoresOfNoConventionLeaveMateScoreOut) {
  // The mates in 1 and 2 and the mate in 1 against it fit 100000+moves; the longer ones do not.
  std::string answers = MateAnswers;
  // The first "100003" in the text is the score of the mate in 3 for the engine; the -100003
  // against it comes later and stays. The scores 100001, 100002, 100004 then rise by 1 and by 2,
  // while a convention in moves rises by 1 a move and one in plies by 2, so none fits all three.
  answers.replace(answers.find("100003"), 6, "100004");
  ProgramResult probe = Probe("on protover: print feature done=1\n" + answers);
  ASSERT_EQ(probe.exitCode, 0) << probe.err;
  EXPECT_NE(Written().find("\n; MateScore not written: the engine scored the mates in 1, 2 and 3 "
                           "for it 100001, 100002, 100004 and against it -100001, -100002, "
                           "-100003, which fit no single convention BASE+moves, BASE+plies, "
                           "BASE-moves or BASE-plies\n"),
            std::string::npos)
      << Written();
}

// An engine that takes "setboard" only in force mode, as the protocol allows: set up as the
// adapter does it, it is measured on the positions it was given.
TEST_F(ProbeTest, AnEngineThatTakesSetboardOnlyInForceModeIsMeasured) {
  ProgramResult probe = Probe(
      "on protover: print feature setboard=1 done=1\n"
      "on new: print telluser new game, not in force mode\n" +
      MateAnswers);
  ASSERT_EQ(probe.exitCode, 0) << probe.err;
  EXPECT_NE(Written().find("\nMateScore = 100000+moves\n"), std::string::npos) << Written();
  // Every set-up came in force mode: "force" between "new" and "setboard".
  const std::vector<std::string> texts = Record().Texts();
  // Counted so that the loop cannot pass just because no "setboard" was found.
  int setups = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (texts[i].rfind("setboard ", 0) != 0) continue;
    ++setups;
    // The two commands before this one are looked at next. The index is unsigned, so i - 2 would
    // wrap round to a huge number for an i below 2.
    ASSERT_GE(i, 2u);
    EXPECT_EQ(texts[i - 1], "force");
    EXPECT_EQ(texts[i - 2], "new");
  }
  // One set-up for each mate position: three for the engine and three against it.
  EXPECT_EQ(setups, 6);
}

// One that refuses a set-up all the same is not scored on a position it does not have.
TEST_F(ProbeTest, ARefusedSetUpIsNotScored) {
  // The answer to "go" carries a score that would pass for a mate in 1. The refusal must count for
  // more, and its text is quoted in the file's comment.
  ProgramResult probe = Probe(
      "on protover: print feature done=1\n"
      "on setboard: print Error (command not legal now): setboard\n"
      "on go: print 3 100001 0 10 e2e4\n"
      "on go: print move e2e4\n");
  ASSERT_EQ(probe.exitCode, 0) << probe.err;
  EXPECT_NE(Written().find("\n; MateScore not written: the engine refused the mate in 1 position: "
                           "Error (command not legal now): setboard\n"),
            std::string::npos)
      << Written();
}

// Also one that dies before it said a word: it ended, rather than said nothing.
TEST_F(ProbeTest, AnEngineThatDiesInTheHandshakeLeavesTheFileAlone) {
  // The first script dies after a feature was received, the second on "xboard", before it said
  // anything. Both must give the same message.
  for (const char* script : {"on protover:\n  print feature myname=\"Dying\"\n  crash\n",
                             "on xboard: crash\n"}) {
    // Put back before each run, so that each script is checked against an intact old file.
    WriteTextFile(dir.File("engine.eng"), "kept\n");
    ProgramResult probe = Probe(script);
    EXPECT_EQ(probe.exitCode, 1) << script;
    EXPECT_EQ(probe.err, "kolvex-probe: the engine ended during the handshake\n") << script;
    EXPECT_EQ(Written(), "kept\n");
    EXPECT_FALSE(std::filesystem::exists(dir.File("engine.eng.partial")));
  }
}

// The handshake was complete before the crash, so the name and the settings are still worth
// writing. The probe exits with 0, and the loss of MateScore is told twice, on standard error and
// as a comment in the file.
TEST_F(ProbeTest, AnEngineThatDiesWhileThinkingGetsAFileWithoutMateScore) {
  ProgramResult probe = Probe(
      "on protover: print feature myname=\"Fragile\" done=1\n"
      "on go #1: print 1 100001 0 10 e5f7\n"
      "on go #1: print move e5f7\n"
      "on go #2: crash\n");
  ASSERT_EQ(probe.exitCode, 0) << probe.err;
  EXPECT_EQ(probe.err,
            "kolvex-probe: the engine ended while it thought on the mate in 2; the file has no "
            "MateScore\n");
  EXPECT_NE(Written().find("\n; MateScore not written: the engine ended while it thought on the "
                           "mate in 2\n"),
            std::string::npos)
      << Written();
}

TEST_F(ProbeTest, AnEngineThatIgnoresQuitIsEnded) {
  ProgramResult probe = Probe("ignore quit\non protover: print feature done=1\n" + MateAnswers);
  ASSERT_EQ(probe.exitCode, 0) << probe.err;
  fake::Record record = Record();
  // Shows that the engine did receive "quit", so the test does not pass merely because the command
  // was never sent.
  EXPECT_NE(record.Find("quit"), nullptr);
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(ProbeTest, FailuresArePlainAndWriteNothing) {
  // Expected in two cases: no arguments at all, and a -o with its file but no program after it.
  const std::string Usage =
      "kolvex-probe: usage: kolvex-probe [-o FILE] PROGRAM [ARGUMENTS...] (kolvex-probe --help "
      "says more)\n";
  const std::string missing = SeenByKolvex(dir.File("no-such-engine"));
  // The cases differ in what fails: the usage, starting the program, the output folder, or the
  // command line itself. The word of 300 letters is over the limit of 259 on its own, however
  // short the path of the fake engine is.
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{}, Usage},
      {{"-o", "x.eng"}, Usage},
      {{"-o", "x.eng", missing},
       "kolvex-probe: cannot start " + missing + ": " +
           (UnderWine() ? "not found" : "No such file or directory") + "\n"},
      {{"-o", "missing/x.eng", FakeEngine()},
       "kolvex-probe: cannot write missing/x.eng: No such file or directory\n"},
      {{"-o", "x.eng", FakeEngine(), "a\tb"},
       "kolvex-probe: the command line holds white space a definition file cannot keep\n"},
      {{"-o", "x.eng", FakeEngine(), std::string(300, 'a')},
       "kolvex-probe: the command line is longer than the adapter's 259 characters\n"},
  };
  // The expected error is unique enough to name the failing case in the output, apart from the two
  // usage cases, which share it.
  for (const auto& c : cases) {
    ProgramResult probe = RunProbe(c.args, dir.path(), 20s);
    EXPECT_EQ(probe.exitCode, 1) << c.err;
    EXPECT_TRUE(SameWithSystemReason(probe.err, c.err)) << probe.err << "\n" << c.err;
    EXPECT_EQ(probe.out, "");
    // x.eng is the same name throughout, so a file left behind by one case would also fail those
    // after it.
    EXPECT_FALSE(std::filesystem::exists(dir.File("x.eng"))) << c.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("x.eng.partial"))) << c.err;
  }
}

// What is no WinBoard engine the adapter could run is reported, with exit code 1 and no file.
struct NotAnEngineCase {
  // Becomes part of the test's name, where GoogleTest takes letters, digits and underscores.
  const char* name;
  std::string script;
  // The complete text of standard error, newline included; it is compared for equality, not
  // searched.
  std::string err;
};
// GoogleTest finds this function through the type's namespace, so it has to stay beside the
// struct. A failure then shows the case's name rather than a dump of its contents.
void PrintTo(const NotAnEngineCase& c, std::ostream* os) {
  *os << c.name;
}

// ProbeTest already is a GoogleTest fixture, so just the parameter interface is added. Deriving
// from TestWithParam as well would bring in a second testing::Test base.
class ProbeNotAnEngineTest : public ProbeTest,
                             public testing::WithParamInterface<NotAnEngineCase> {};

// Probe names engine.eng as its output here, so the file and its .partial would both lie in dir if
// the probe had begun to write.
TEST_P(ProbeNotAnEngineTest, IsReportedAndNotWritten) {
  const NotAnEngineCase& c = GetParam();
  ProgramResult probe = Probe(c.script);
  EXPECT_EQ(probe.exitCode, 1);
  EXPECT_EQ(probe.err, c.err);
  EXPECT_FALSE(std::filesystem::exists(dir.File("engine.eng")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("engine.eng.partial")));
  EXPECT_TRUE(Leftovers().empty());
}

// Shared by the two messages below that end this way: for a program that answered "uci", and for
// one that said nothing at all.
const std::string LooksUci = "this looks like a UCI engine: it needs no adapter";

// Each runs on its own: the silent ones take the probe's full waits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProbeNotAnEngineTest,
    testing::Values(
        NotAnEngineCase{
            "AnswersUci",
            "on uci:\n  print id name Fake UCI 1\n  print id author Someone\n  print uciok\n",
            "kolvex-probe: the program answered \"uci\" with \"id\" or \"uciok\": " + LooksUci +
                "\n"},
        NotAnEngineCase{"SaysNothingAtAll", "",
                        "kolvex-probe: the engine gave no feature and no reply at all: " +
                            LooksUci + "\n"},
        // Everything it says comes when it ends, as GNU Chess's with -x over a pipe.
        NotAnEngineCase{
            "RepliesOnlyAfterQuit",
            "on quit:\n  print feature myname=\"Buffered\" done=1\n  print move e5f7\n",
            "kolvex-probe: the engine's replies came only after \"quit\": its output to a pipe "
            "is buffered, so every search would end without its move (GNU Chess does this with "
            "-x or --xboard: leave them out)\n"}),
    [](const testing::TestParamInfo<NotAnEngineCase>& param) {
      // The outer param is GoogleTest's description of the instance, the inner one the case
      // itself.
      return std::string(param.param.name);
    });

// Each error line carries the system's reason.
TEST_F(ProbeTest, ErrorLinesSayTheSystemsReason) {
  // A plain file where the path needs a folder, so opening plain/x.eng fails for another reason
  // than the missing folder tested above.
  WriteTextFile(dir.File("plain"), "a file, no directory\n");
  ProgramResult probe = RunProbe({"-o", "plain/x.eng", FakeEngine()}, dir.path(), 20s);
  EXPECT_EQ(probe.exitCode, 1);
  EXPECT_TRUE(SameWithSystemReason(probe.err,
                                   "kolvex-probe: cannot write plain/x.eng: Not a directory\n"))
      << probe.err;
  // A folder exists but cannot be run as a program. The system's wording for this is left open:
  // the start of the line is checked, then that some reason follows.
  std::filesystem::create_directory(dir.File("not-a-program"));
  probe = RunProbe({SeenByKolvex(dir.File("not-a-program"))}, dir.path(), 20s);
  EXPECT_EQ(probe.exitCode, 1);
  EXPECT_NE(probe.err.find("kolvex-probe: cannot start " + SeenByKolvex(dir.File("not-a-program")) +
                           ": "),
            std::string::npos)
      << probe.err;
  // The length check below counts this newline in its fixed text, so any size beyond that text and
  // the path must come from the reason.
  EXPECT_EQ(probe.err.back(), '\n');
  // A reason follows the program.
  EXPECT_GT(probe.err.size(), std::string("kolvex-probe: cannot start : \n").size() +
                                  SeenByKolvex(dir.File("not-a-program")).size());
}

// "--help" and "--version" start no engine and exit 0.
TEST_F(ProbeTest, HelpAndVersionStartNothing) {
  ProgramResult help = RunProbe({"--help"}, dir.path(), 10s);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.err, "");
  // The help covers kolvex and the probe together, so usage lines of both are looked for.
  for (const char* part : {"Usage: kolvex [DEFINITION-FILE]\n",
                           "       kolvex-probe [-o FILE] PROGRAM [ARGUMENTS...]\n",
                           "Kolvex.eng in the current directory", "man kolvex-probe"})
    EXPECT_NE(help.out.find(part), std::string::npos) << part << "\n" << help.out;
  ProgramResult version = RunProbe({"--version"}, dir.path(), 10s);
  EXPECT_EQ(version.exitCode, 0);
  // The version is written out here, so this line has to change along with the program's version.
  EXPECT_EQ(version.out, "kolvex-probe 1.2\n");
  EXPECT_EQ(RunProbe({"-h"}, dir.path(), 10s).out, help.out);
  EXPECT_TRUE(Leftovers().empty());
}

// Words with blanks and quotes reach the engine as they were, from the probe and from kolvex.
TEST_F(ProbeTest, TheProgramLineSplitsBackToTheSameWords) {
  // The folder's name has blanks and an apostrophe, and the two file names have blanks, so neither
  // splitting at blanks nor plain single quotes would bring the words through whole.
  std::filesystem::create_directory(dir.File("it's my dir"));
  const std::string script = dir.File("it's my dir") + "/the script.txt";
  WriteTextFile(script, "on protover: print feature myname=\"Quoted\" done=1\n" + MateAnswers);
  const std::string record = dir.File("it's my dir") + "/the record.txt";
  // Calls RunProbe directly, because Probe would put the script under its usual simple name.
  ProgramResult probe =
      RunProbe({"-o", "engine.eng", FakeEngine(), SeenByKolvex(script), SeenByKolvex(record)},
               dir.path(), 30s);
  ASSERT_EQ(probe.exitCode, 0) << probe.err;
  // The record lies at the path given as the engine's last word. That it was started there means
  // the word arrived undivided.
  EXPECT_TRUE(fake::ReadRecord(record).started);
  // Removed so that the record read at the end can come from kolvex's engine alone.
  std::filesystem::remove(record);
  auto kolvex = StartWith(SeenByKolvex(dir.File("engine.eng")));
  kolvex->Send("uci");
  EXPECT_TRUE(kolvex->WaitFor([](const std::string& l) { return l == "id name Quoted"; }, 5s));
  kolvex->Send("isready");
  EXPECT_TRUE(kolvex->WaitFor([](const std::string& l) { return l == "readyok"; }, 10s));
  kolvex->Send("quit");
  EXPECT_EQ(kolvex->WaitExit(10s), 0);
  // Found in the new record, this shows that kolvex split the Program line into the same words and
  // spoke to the engine through them.
  EXPECT_NE(fake::ReadRecord(record).Find("protover 2"), nullptr);
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// Chess960: the probe offers castling in a 960 game in each form until the engine takes one,
// writes the engine's variants and the form, and leaves fischerandom out where kolvex could not
// play it. kolvex then offers UCI_Chess960 exactly when the file lists fischerandom.
struct CastlingProbeCase {
  const char* name;
  // Put behind "feature" in the script as it stands, so it has to follow the protocol's feature
  // syntax.
  std::string features;
  // Searches are counted over the whole session. The mate positions use up go #1 to #6, so the
  // first castling game is go #7.
  std::string answers;  // the fake engine's rules after the mate positions
  const char* engineLines;  // what the written [ENGINE] section holds after its Name line
  // Must agree with engineLines: true exactly where its Variants line still lists fischerandom.
  bool offersChess960;
  int castlingsOffered;  // how many "variant fischerandom" games the engine got
};

void PrintTo(const CastlingProbeCase& c, std::ostream* os) {
  *os << c.name;
}

// setboard=1 is needed for the castling games, as the case TakesNoSetboard shows; ping=1 goes with
// the script's rule that answers each ping with its number.
const std::string Chess960Features = "variants=\"normal,fischerandom\" setboard=1 ping=1";

// The forms are tried in the order O-O, king takes rook (d1h1), king to square (d1g1). A reply of
// b7b5 is a Black move, so the engine took the castling as White's; a2a3 is a White move, so it
// did not. TakesKingToSquare fails on go #7 and #8 and succeeds on #9, which makes three games.
const CastlingProbeCase castlingProbeCases[] = {
    {"TakesCastlingNotation", Chess960Features, "on go #7: print move b7b5\n",
     "Variants = normal,fischerandom\nCastlingForm = O-O\n", true, 1},
    // Refused with an error, then it moves for White: not taken. The king taking its rook is.
    {"TakesKingTakesRook", Chess960Features,
     "on O-O: print Error (unknown command): O-O\n"
     "on go #7: print move a2a3\n"
     "on go #8: print move b7b5\n",
     "Variants = normal,fischerandom\nCastlingForm = king takes rook\n", true, 2},
    // Dropped without a word: the engine moves for White; only the king to its square reads.
    {"TakesKingToSquare", Chess960Features,
     "on go #7: print move a2a3\n"
     "on go #8: print move a2a3\n"
     "on go #9: print move b7b5\n",
     "Variants = normal,fischerandom\nCastlingForm = king to square\n", true, 3},
    {"TakesNone", Chess960Features,
     "on go: print move a2a3\n",
     "Variants = normal\n; fischerandom left out of Variants: the engine took none of O-O, d1h1, "
     "d1g1 as castling in a Chess960 game\n",
     false, 3},
    {"TakesNoSetboard", "variants=\"normal,fischerandom\" setboard=0 ping=1", "",
     "Variants = normal\n; fischerandom left out of Variants: the engine takes no setboard, and "
     "edit cannot carry Chess960's castling rights\n",
     false, 0},
    // An engine that asked for SAN gets O-O from kolvex: no form to find.
    {"SanEngine", Chess960Features + " san=1", "", "Variants = normal,fischerandom\n", true, 0},
    {"NoChess960", "variants=\"normal,crazyhouse\" setboard=1 ping=1", "",
     "Variants = normal,crazyhouse\n", false, 0},
};

class CastlingProbe : public ProbeTest, public testing::WithParamInterface<CastlingProbeCase> {};

TEST_P(CastlingProbe, FindsTheFormAndSaysWhetherKolvexPlaysChess960) {
  const CastlingProbeCase& c = GetParam();
  // Each case also announces a UCI_Chess960 option of its own. It must be dropped from the file,
  // because kolvex decides by Variants whether to offer that option.
  ProgramResult probe = Probe("on protover: print feature " + c.features +
                              " option=\"UCI_Chess960 -check 0\" done=1\n"
                              "on ping: print pong $1\n" +
                              MateAnswers + c.answers);
  ASSERT_EQ(probe.exitCode, 0) << probe.err;
  const std::string written = Written();
  // The lines after the engine's name (fake_engine, or fake_engine.exe on Windows).
  const std::size_t name = written.find("[ENGINE]\nName = fake_engine");
  ASSERT_NE(name, std::string::npos) << written;
  // The 9 skips "[ENGINE]\n", so the newline found is the one that ends the Name line, and the
  // text to compare starts right behind it.
  const std::size_t after = written.find('\n', name + 9) + 1;
  // The newline searched for is that of the blank line before [OPTIONS], so the last engine line
  // keeps its own newline, as in the table.
  EXPECT_EQ(written.substr(after, written.find("\n[OPTIONS]") - after), c.engineLines);
  EXPECT_NE(written.find("; option \"UCI_Chess960 -check 0\" not written: it selects a variant, "
                         "which Kolvex sets itself (UCI_Chess960 with Variants)\n"),
            std::string::npos)
      << written;
  const std::vector<std::string> received = Record().Texts();
  // The number must match exactly: the probe stops at the first form the engine takes, and it
  // starts no such game where the form is not in question.
  EXPECT_EQ(std::count(received.begin(), received.end(), "variant fischerandom"),
            c.castlingsOffered);

  Kolvex kolvex({"engine.eng"}, dir.path());
  const std::vector<std::string> options = Announced(kolvex);
  // Compares both ways, so an option offered without fischerandom in the file fails the test just
  // as a missing one does.
  EXPECT_EQ(Has(options, "option name UCI_Chess960 type check default false"), c.offersChess960);
  kolvex.Send("quit");
  EXPECT_EQ(kolvex.WaitExit(10s), 0);
}

INSTANTIATE_TEST_SUITE_P(Chess960, CastlingProbe, testing::ValuesIn(castlingProbeCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace e2e
