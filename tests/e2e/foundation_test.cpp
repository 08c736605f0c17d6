// Whole-process tests of start-up, the GUI command loop, settings and the traffic log.
#include <algorithm>
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>

#include "harness.h"

namespace {

using namespace std::chrono_literals;
using e2e::Kolvex;
using e2e::TempDir;

// Sends the lines, then "quit", and returns everything kolvex printed before it exited. It exits
// with 1 after a failed start, else with 0.
std::vector<std::string> Converse(const std::vector<std::string>& lines,
                                  const std::vector<std::string>& args, const TempDir& dir) {
  // The arguments go to the new process, and dir is where it runs, so definition files and
  // Kolvex.log are looked for and left in the test's own folder.
  Kolvex kolvex(args, dir.path());
  for (const auto& line : lines) kolvex.Send(line);
  kolvex.Send("quit");
  // Output is collected after the exit, not before it, so nothing printed on the way out can be
  // missed.
  const std::optional<int> code = kolvex.WaitExit(10s);
  // Reads on until no line comes for 100 ms. Lines() is looked at only afterwards, when the last
  // lines are in.
  while (kolvex.ReadLine(100ms)) {
  }
  const std::vector<std::string>& out = kolvex.Lines();
  const bool failed = std::find(out.begin(), out.end(), "Error starting engine.") != out.end();
  // A timeout leaves code empty, and an empty optional equals neither 1 nor 0, so a hang fails
  // here as well. EXPECT and not ASSERT, because an ASSERT can only be used in a function
  // returning void.
  EXPECT_EQ(code, failed ? 1 : 0);
  // Returned by value: the caller's copy outlives kolvex, which is destroyed here.
  return out;
}

// Picks the option names out of an answer to "uci", in the order announced and with duplicates
// kept, so comparing the result with a list checks order and count too. Lines of other kinds are
// skipped.
std::vector<std::string> OptionNames(const std::vector<std::string>& lines) {
  std::vector<std::string> names;
  for (const auto& line : lines) {
    if (line.rfind("option name ", 0) != 0) continue;
    // 12 is the length of "option name ". A name may hold spaces, so it ends at " type ", not at
    // the first blank: "option name Hash type spin default 2 min 0 max 256" gives "Hash".
    std::string rest = line.substr(12);
    names.push_back(rest.substr(0, rest.find(" type ")));
  }
  return names;
}

// The log begins with the banner, stamped within the first maxMs milliseconds.
bool StartsWithBanner(const std::string& log, int maxMs) {
  const std::string banner = ": ** Adapter: Kolvex 1.2\r\n";
  // The stamp "0.ddd" takes 5 characters and the banner follows at index 5. The length is tested
  // first, because compare and substr throw when they start beyond the end.
  if (log.size() < 5 + banner.size() || log.compare(0, 2, "0.") != 0) return false;
  if (log.compare(5, banner.size(), banner) != 0) return false;
  // The three digits are milliseconds: "0.004: ** Adapter: ..." gives "004", so 4, which passes a
  // maxMs of 10. A start stamped "1." or later has been turned down above.
  return std::stoi(log.substr(2, 3)) < maxMs;
}

// A log line as one writer writes it: "%d.%03d: ", a tag of the GUI side, text, line end.
bool IsWholeLogLine(const std::string& line) {
  // Positions are counted from the point, as the seconds may have several digits. In "12.345: C>
  // uci\r" the point is at 2, the ": " at 6 and the tag at 8. The line has lost its line feed to
  // the splitting but must still end in the carriage return; a line torn or mixed by two writers
  // breaks one of these places.
  std::size_t point = line.find('.');
  if (point == 0 || point == std::string::npos || line.size() < point + 7 || line.back() != '\r')
    return false;
  for (std::size_t i = 0; i < point + 4; ++i) {
    // The cast is needed because isdigit is undefined for negative values, which a plain char
    // above 127 may have.
    if (i != point && !std::isdigit(static_cast<unsigned char>(line[i]))) return false;
  }
  if (line.compare(point + 4, 2, ": ") != 0) return false;
  for (const char* tag : {"** Adapter: ", "C> ", "C< "}) {
    // The size check above puts point + 6 inside the line, so compare cannot throw; a tail shorter
    // than the tag just compares unequal.
    if (line.compare(point + 6, std::string::traits_type::length(tag), tag) == 0) return true;
  }
  return false;
}

// "Help" is offered only with a help file to open (none lies beside the built program).
const std::vector<std::string> kAdapterOptions = {
    "Program",  "InitString",  "Hash",        "HashCommand", "HashOnCommandline", "InitTime",
    "Delay",    "Edit",        "Ponder",      "OwnBook",     "ShowThinkingMove",  "Analyze",
    "UseUndo",  "WhiteScore",  "AddHintMove", "Logfile",     "Priority",          "RunIdle",
    "Computer", "LevelExtend", "TerminateHard", "Protocol",  "MateScore"};

// With no arguments and an empty folder there is no definition file to find, so each value
// announced is a built-in default.
TEST(Foundation, UciWithoutDefinitionFileAnnouncesDefaults) {
  TempDir dir;
  auto lines = Converse({"uci"}, {}, dir);
  // Ends the test before lines[0] and lines[1] could be read from a list too short.
  ASSERT_GE(lines.size(), 3u);
  // Nothing made up: no "<empty>" name, no author line for an author nobody gave.
  EXPECT_EQ(lines[0], "id name Kolvex (no engine definition)");
  // An option straight after "id name" proves that no "id author" line came between.
  EXPECT_EQ(lines[1].rfind("option name ", 0), 0u) << lines[1];
  // Compares the whole list: an option that is added, dropped or moved must be changed in
  // kAdapterOptions too.
  EXPECT_EQ(OptionNames(lines), kAdapterOptions);
  EXPECT_EQ(lines.back(), "uciok");
  EXPECT_EQ(e2e::NonUciLines(lines), std::vector<std::string>{});
  EXPECT_NE(
      std::find(lines.begin(), lines.end(), "option name Program type string default <empty>"),
      lines.end());
  EXPECT_NE(
      std::find(lines.begin(), lines.end(), "option name Hash type spin default 2 min 0 max 256"),
      lines.end());
}

// The arguments joined name the file; only no name at all falls back to Kolvex.eng: a mistyped
// name must not run whatever engine Kolvex.eng names.
TEST(Foundation, DefinitionFileNameIsJoinedArgumentsWithFallbackOnlyWithoutAName) {
  // The file name has a blank in it, so it is only found if the two arguments are joined with one
  // space. An argument of blanks alone counts as no name.
  TempDir dir;
  e2e::WriteTextFile(dir.File("my engine.eng"), "[ENGINE]\nName = Joined\n");
  e2e::WriteTextFile(dir.File("Kolvex.eng"), "[ENGINE]\nName = Fallback\n");
  EXPECT_EQ(Converse({"uci"}, {"my", "engine.eng"}, dir)[0], "id name Joined");
  EXPECT_EQ(Converse({"uci"}, {"  "}, dir)[0], "id name Fallback");
  EXPECT_EQ(Converse({"uci"}, {}, dir)[0], "id name Fallback");
}

// "kolvex NAME" with no such file: the reason on standard error at once, and to the GUI as an
// "info string" with its first "uci" or "isready"; the engine then cannot start.
TEST(Foundation, AMissingNamedFileIsReportedAndNothingElseIsRead) {
  // A Kolvex.eng with a program that exists lies ready, so a wrong fallback would not end in the
  // expected start error.
  TempDir dir;
  e2e::WriteTextFile(dir.File("Kolvex.eng"), "[OPTIONS]\nProgram = /bin/true\n");
  // The argument is a bare name, but the message gives the full path, in the form the build under
  // test sees it.
  const std::string reason = "cannot read the engine definition file " +
                             e2e::SeenByKolvex(dir.File("fairymaxx.eng")) +
                             ": No such file or directory";
  // Each word is tried as the first command in a fresh process, because the reason is told with
  // whichever comes first. The "isready" sent after it must not make it appear again, hence the
  // count of 1.
  for (const char* first : {"uci", "isready"}) {
    Kolvex kolvex({"fairymaxx.eng"}, dir.path());
    kolvex.Send(first);
    kolvex.Send("isready");
    ASSERT_TRUE(kolvex.WaitFor([](const std::string& l) { return l == "Error starting engine."; },
                               10s))
        << first;
    EXPECT_EQ(kolvex.WaitExit(10s), 1);
    while (kolvex.ReadLine(100ms)) {
    }
    const std::vector<std::string>& lines = kolvex.Lines();
    const auto isReason = [&](const std::string& line) {
      return e2e::SameWithSystemReason(line + "\n", "info string " + reason + "\n");
    };
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), isReason), 1) << first;
    if (std::string(first) == "uci") {
      EXPECT_EQ(lines[0], "id name Kolvex (no engine definition)");
      // Told with the handshake, before "uciok".
      const auto told = std::find_if(lines.begin(), lines.end(), isReason);
      EXPECT_EQ(told + 1, std::find(lines.begin(), lines.end(), "uciok"));
    }
    EXPECT_EQ(e2e::NonUciLines(lines), std::vector<std::string>{});
    const std::string error = kolvex.StandardError();
    // Only the first line of standard error is compared. Without a line feed find gives npos, npos
    // + 1 wraps to 0, and the empty text fails the comparison.
    EXPECT_TRUE(e2e::SameWithSystemReason(error.substr(0, error.find('\n') + 1),
                                          "Kolvex: " + reason + "\n"))
        << error;
    EXPECT_EQ(error.find("Kolvex.eng"), std::string::npos) << error;
  }
}

// "--help" and "--version" answer at once and start nothing: no session reads the input that
// stays open, no log, no engine.
TEST(Foundation, HelpAndVersionStartNothing) {
  // This Kolvex.eng would leave traces if it were used: a log file, and an engine that sleeps for
  // a minute.
  TempDir dir;
  e2e::WriteTextFile(dir.File("Kolvex.eng"),
                     "[OPTIONS]\nProgram = /bin/sleep 60\nLogfile = true\n");
  for (const char* word : {"--help", "-h", "--version", "-V"}) {
    // Nothing is sent and the input is not closed, so a process that waited for commands would run
    // into the 5 s limit.
    Kolvex kolvex({word}, dir.path());
    EXPECT_EQ(kolvex.WaitExit(5s), 0) << word;
    while (kolvex.ReadLine(100ms)) {
    }
    // The lines are joined again because one of the expected parts runs across a line break.
    std::string out;
    for (const std::string& line : kolvex.Lines()) out += line + "\n";
    // Picks "-V" by its second character and "--version" by its third. For "-h" the third is the
    // terminating zero, which may be read.
    if (word[1] == 'V' || word[2] == 'v') {
      EXPECT_EQ(out, "kolvex 1.2\n");
      continue;
    }
    for (const char* part :
         {"Usage: kolvex [DEFINITION-FILE]\n", "       kolvex-probe [-o FILE] PROGRAM",
          "Kolvex.eng in the current directory, else Kolvex.eng beside the\nkolvex program",
          "man kolvex, man kolvex-probe"})
      EXPECT_NE(out.find(part), std::string::npos) << part << "\n" << out;
    EXPECT_EQ(kolvex.StandardError(), "");
  }
  // Checked once after the loop, for all four words together.
  EXPECT_FALSE(std::filesystem::exists(dir.File("Kolvex.log")));
}

// "Help" is offered when there is a help file to open, and pressing it without one says so.
TEST(Foundation, HelpIsOfferedOnlyWithAHelpFile) {
  // The order matters: both runs without a help file must be over before Kolvex.html is written to
  // the same folder.
  TempDir dir;
  auto options = OptionNames(Converse({"uci"}, {}, dir));
  EXPECT_EQ(std::count(options.begin(), options.end(), "Help"), 0);
  auto lines = Converse({"uci", "setoption name Help"}, {}, dir);
  // The answer to the button is the last line, as "quit" prints nothing after it.
  EXPECT_EQ(lines.back(), "info string Help: no help file Kolvex.html was found");
  EXPECT_EQ(e2e::NonUciLines(lines), std::vector<std::string>{});
  e2e::WriteTextFile(dir.File("Kolvex.html"), "<html></html>\n");
  options = OptionNames(Converse({"uci"}, {}, dir));
  EXPECT_EQ(std::count(options.begin(), options.end(), "Help"), 1);
}

// Mistakes in the definition file reach the GUI before "uciok", once, as "info string" lines.
TEST(Foundation, UnknownKeysAndMalformedMateScoresAreToldTheGui) {
  // Three mistakes: an unknown [ENGINE] key, a miscased [OPTIONS] key and a value that cannot be
  // read as a mate score.
  TempDir dir;
  e2e::WriteTextFile(dir.File("typo.eng"),
                     "[ENGINE]\nName = Typo\nVersion = 3\n[OPTIONS]\nhash = 48\n"
                     "MateScore = garbage\nLogfile = true\n");
  // "uci" is sent twice to show that the second answer does not repeat the complaints.
  auto lines = Converse({"uci", "uci"}, {"typo.eng"}, dir);
  const std::string file = e2e::SeenByKolvex(dir.File("typo.eng"));
  // The order is not that of the file: "hash" stands before MateScore there, but is reported after
  // it.
  const std::vector<std::string> told = {
      "info string " + file +
          ": [ENGINE] key \"Version\" is ignored: [ENGINE] knows only Name, Author, Visible, "
          "Variants and CastlingForm",
      "info string MateScore garbage refused: not BASE+moves, BASE+plies, BASE-moves or "
      "BASE-plies with BASE above 1000; scores stay centipawns",
      "info string " + file +
          ": [OPTIONS] key \"hash\" is ignored: it names no setting and no [EXTRAS] option "
          "declared before it (keys of [OPTIONS] are case-sensitive: did you mean \"Hash\"?)"};
  std::vector<std::string> infos;
  for (const std::string& line : lines)
    if (line.rfind("info string ", 0) == 0) infos.push_back(line);
  // Equality of the full lists also rules out repeats and further "info string" lines.
  EXPECT_EQ(infos, told);
  const auto first = std::find(lines.begin(), lines.end(), told[0]);
  ASSERT_NE(first, lines.end());
  // The three lines stand together, so "uciok" is the third line after the first of them.
  EXPECT_EQ(*(first + 3), "uciok");
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "option name MateScore type string default <empty>"),
            lines.end());
  EXPECT_EQ(e2e::NonUciLines(lines), std::vector<std::string>{});
  const std::string log = e2e::ReadTextFile(dir.File("Kolvex.log"));
  // substr(12) cuts off "info string ", since the log holds the same text behind its own tag.
  for (const std::string& line : told)
    EXPECT_NE(log.find("** Adapter: " + line.substr(12)), std::string::npos) << line;
}

// The mark stands directly before "[OPTIONS]". If it were taken as part of that line, the section
// would be missed and Hash would stay at 2, so the check on Hash is the one that covers the mark.
// The name covers the line ends: a carriage return left on the value would give "Marked\r".
TEST(Foundation, DefinitionFileWithByteOrderMark) {
  TempDir dir;
  e2e::WriteTextFile(dir.File("marked.eng"),
                     "\xEF\xBB\xBF[OPTIONS]\r\nHash = 64\r\n[ENGINE]\r\nName = Marked\r\n");
  auto lines = Converse({"uci"}, {"marked.eng"}, dir);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "id name Marked");
  EXPECT_NE(
      std::find(lines.begin(), lines.end(), "option name Hash type spin default 64 min 0 max 256"),
      lines.end());
}

// Visible chooses which options are shown, not their order: it lists Ponder first, yet Hash is
// announced first. Threads is declared under [EXTRAS] but not listed, so it is left out.
TEST(Foundation, VisibleKeepsFixedOrderAndHidesExtras) {
  TempDir dir;
  e2e::WriteTextFile(dir.File("v.eng"),
                     "[ENGINE]\nVisible = Ponder, Hash\n[EXTRAS]\nThreads = cores|spin|1|1|8\n"
                     "[OPTIONS]\nPonder = false\n");
  auto lines = Converse({"uci"}, {"v.eng"}, dir);
  EXPECT_EQ(OptionNames(lines), (std::vector<std::string>{"Hash", "Ponder"}));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "option name Ponder type check default false"),
            lines.end());
}

// Commands are matched by exact case, and "uci" with a further word is not "uci". Only the last
// line is answered, so there is one "uciok" and the first line printed is already its "id name".
TEST(Foundation, UnknownAndMiscasedCommandsAreIgnored) {
  TempDir dir;
  auto lines =
      Converse({"UCI", "uci now", "ucinewgame", "debug on", "   \t ", "Isready", "uci"}, {}, dir);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "id name Kolvex (no engine definition)");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "uciok"), 1);
}

// Options set before "uci" show up as the announced defaults. "Cb" is accepted for cb-edit, "hash"
// does not touch Hash, which stays at 64 and not 7, and runs of blanks in the Program value shrink
// to one.
TEST(Foundation, SetOptionChangesAnnouncedDefaults) {
  TempDir dir;
  auto lines = Converse({"setoption name Hash value 64", "setoption name Edit value Cb",
                         "setoption name Priority value Low", "setoption name hash value 7",
                         "setoption name Program value my   engine  -x", "uci"},
                        {}, dir);
  auto has = [&](const std::string& l) {
    return std::find(lines.begin(), lines.end(), l) != lines.end();
  };
  EXPECT_TRUE(has("option name Hash type spin default 64 min 0 max 256"));
  EXPECT_TRUE(has("option name Edit type combo default cb-edit var setboard var edit var cb-edit"));
  EXPECT_TRUE(
      has("option name Priority type combo default Low var Normal var BelowNormal var Low"));
  EXPECT_TRUE(has("option name Program type string default my engine -x"));
}

// The reason first, in the words of standard error, then the GUI's own error line, and exit 1.
TEST(Foundation, IsReadyWithoutProgramReportsErrorAndEnds) {
  TempDir dir;
  Kolvex kolvex({}, dir.path());
  kolvex.Send("isready");
  // The reason must be the very first line, so it is read directly and not searched for with
  // WaitFor.
  const std::optional<std::string> told = kolvex.ReadLine(5s);
  ASSERT_TRUE(told.has_value());
  EXPECT_TRUE(told->starts_with("info string Kolvex: cannot start the engine: no engine "
                                "definition file was found (looked for "))
      << *told;
  // A timeout gives an empty optional, which is unequal to the text and fails the check.
  EXPECT_EQ(kolvex.ReadLine(5s), "Error starting engine.");
  EXPECT_EQ(kolvex.WaitExit(5s), 1);
  // After the exit nothing more may follow the error line.
  EXPECT_FALSE(kolvex.ReadLine(200ms));
  std::string error = kolvex.StandardError();
  std::erase(error, '\r');  // Windows' text mode
  // Both channels carry the same sentence; the GUI's copy only has the 12 characters of "info
  // string " in front.
  EXPECT_EQ(error, told->substr(12) + "\n");
  EXPECT_EQ(e2e::NonUciLines(kolvex.Lines()), std::vector<std::string>{});
}

// Two ways for a GUI to leave: the command, and closing the pipe without a word. Each block has
// its own process, gone before the next one starts. The wait allows 5 s so that a slow exit is
// measured, but more than 1.5 s fails.
TEST(Foundation, QuitAndClosedInputEndPromptly) {
  TempDir dir;
  {
    Kolvex kolvex({}, dir.path());
    auto start = std::chrono::steady_clock::now();
    kolvex.Send("quit");
    EXPECT_EQ(kolvex.WaitExit(5s), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
  }
  {
    Kolvex kolvex({}, dir.path());
    auto start = std::chrono::steady_clock::now();
    kolvex.CloseInput();
    EXPECT_EQ(kolvex.WaitExit(5s), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
  }
}

// Sends overlong and malformed lines and then a normal "uci". The reads after them take the lines
// in order, so any unexpected output from the earlier input would fail the test.
TEST(Foundation, HugeAndBinaryInputDoesNotDisturbLaterLines) {
  TempDir dir;
  Kolvex kolvex({}, dir.path());
  // One line of 1,048,576 characters.
  kolvex.SendRaw(std::string(1 << 20, 'x') + "\n");
  // The length is given because a string built from the bare literal would stop at the zero byte
  // after "go".
  kolvex.SendRaw(std::string("go\0wtime\x01\xff 99999999999999999999\n", 33));
  kolvex.Send("setoption name Hash value -99999999999999999999999");
  kolvex.Send("setoption name " + std::string(100000, 'N') + " value 1");
  kolvex.Send("position fen " + std::string(10000, '/') + " moves e2e4");
  kolvex.Send("uci");
  // An empty board has no e2e4: the GUI is told its position was refused.
  EXPECT_EQ(kolvex.ReadLine(10s),
            "info string position refused: move 1, e2e4, is not legal where it stands; it is "
            "not searched (bestmove 0000)");
  EXPECT_EQ(kolvex.ReadLine(10s), "id name Kolvex (no engine definition)");
  // A complete handshake shows that the session still works after all of this.
  EXPECT_TRUE(kolvex.WaitFor([](const std::string& l) { return l == "uciok"; }, 10s));
  kolvex.Send("quit");
  EXPECT_EQ(kolvex.WaitExit(10s), 0);
}

// Two runs share one folder: the first creates the log, the second must add to it.
TEST(TrafficLog, FileStartsWithBannerUsesCrLfAndAppends) {
  TempDir dir;
  e2e::WriteTextFile(dir.File("log.eng"), "[OPTIONS]\nLogfile = true\n");
  Converse({"uci"}, {"log.eng"}, dir);
  std::string first = e2e::ReadTextFile(dir.File("Kolvex.log"));
  ASSERT_FALSE(first.empty());
  // The definition file switches the log on, so the banner has to be stamped in the first 10 ms.
  EXPECT_TRUE(StartsWithBanner(first, 10)) << first.substr(0, 80);
  EXPECT_NE(first.find(": C> uci\r\n"), std::string::npos);
  EXPECT_NE(first.find(": C< uciok\r\n"), std::string::npos);
  // Every line feed is part of a carriage return plus line feed.
  for (std::size_t i = first.find('\n'); i != std::string::npos; i = first.find('\n', i + 1))
    ASSERT_TRUE(i > 0 && first[i - 1] == '\r');

  // No Program is set, so this start fails and the exit code is 1, which Converse accepts.
  Converse({"isready"}, {"log.eng"}, dir);
  std::string both = e2e::ReadTextFile(dir.File("Kolvex.log"));
  // rfind with position 0 tests for a prefix: the first run's text is still there, unchanged.
  EXPECT_EQ(both.rfind(first, 0), 0u);
  // The search begins where the first run's text ended, so it can only find the second run's
  // banner.
  EXPECT_NE(both.find("** Adapter: Kolvex 1.2", first.size()), std::string::npos);
}

// Lines are held back until it is settled whether a log is wanted. Each case below is a new
// process with another order of "Logfile" and "isready".
TEST(TrafficLog, BacklogRules) {
  TempDir dir;
  // Never switched on: no file, not even after isready.
  Converse({"uci", "isready"}, {}, dir);
  EXPECT_FALSE(std::filesystem::exists(dir.File("Kolvex.log")));

  // Switched on by the GUI before isready: the lines held back are written, banner first.
  Converse({"uci", "setoption name Logfile value true"}, {}, dir);
  std::string log = e2e::ReadTextFile(dir.File("Kolvex.log"));
  EXPECT_TRUE(StartsWithBanner(log, 100)) << log.substr(0, 80);
  EXPECT_NE(log.find("C> uci\r\n"), std::string::npos);
  // The log is appended to, so without this the next case would find "C> uci" from this one.
  std::filesystem::remove(dir.File("Kolvex.log"));

  // Switched on only after isready: the lines before it are gone for good.
  e2e::WriteTextFile(dir.File("quiet.script"), "# says nothing\n");
  // This case needs an engine that starts: without one "isready" would end the session before the
  // option arrived.
  e2e::WriteTextFile(dir.File("fake.eng"),
                     "[OPTIONS]\nInitTime = 0\nProgram = " + e2e::FakeEngine() + " " +
                         dir.File("quiet.script") + "\n");
  // The closing "debug" gives the log a line that comes after the switch.
  Converse({"uci", "isready", "setoption name Logfile value true", "debug"}, {"fake.eng"}, dir);
  log = e2e::ReadTextFile(dir.File("Kolvex.log"));
  EXPECT_EQ(log.find("C> uci\r\n"), std::string::npos);
  // The banner is held back like the other lines, so it is gone as well.
  EXPECT_EQ(log.find("Adapter: Kolvex"), std::string::npos);
  EXPECT_NE(log.find("C> debug\r\n"), std::string::npos);
  std::filesystem::remove(dir.File("Kolvex.log"));

  // Switched off before it was ever opened: the collected lines are dropped.
  Converse(
      {"uci", "setoption name Logfile value false", "setoption name Logfile value true", "debug"},
      {}, dir);
  // Turning the log on again brings back only what comes later: "debug" is there, "uci" is not.
  log = e2e::ReadTextFile(dir.File("Kolvex.log"));
  EXPECT_EQ(log.find("C> uci\r\n"), std::string::npos);
  EXPECT_NE(log.find("C> debug\r\n"), std::string::npos);
}

// The adapter that opens the log first keeps it to itself; the other runs on without a log.
TEST(TrafficLog, SecondAdapterInTheSameDirectoryLeavesTheLogWhole) {
  // An engine-against-engine match: two adapters started from one directory.
  TempDir dir;
  e2e::WriteTextFile(dir.File("log.eng"), "[OPTIONS]\nLogfile = true\n");
  auto uciok = [](const std::string& l) { return l == "uciok"; };
  Kolvex first({"log.eng"}, dir.path());
  first.Send("uci");
  // The second adapter is started only after this answer, so that it is certain which of them has
  // the log.
  ASSERT_TRUE(first.WaitFor(uciok, 10s));
  Kolvex second({"log.eng"}, dir.path());
  second.Send("uci");
  ASSERT_TRUE(second.WaitFor(uciok, 10s));
  // Both are kept busy in turn, so that two writers on one file would get into each other's lines.
  for (int i = 0; i < 50; ++i) {
    first.Send("debug first " + std::to_string(i));
    second.Send("debug second " + std::to_string(i));
  }
  first.Send("quit");
  second.Send("quit");
  EXPECT_EQ(first.WaitExit(10s), 0);
  EXPECT_EQ(second.WaitExit(10s), 0);
  // The second one could not open the log, and says so when asked.
  auto has = [](const Kolvex& k, const std::string& l) {
    // Lines() holds what WaitFor has read so far, which includes the options announced before
    // "uciok".
    return std::find(k.Lines().begin(), k.Lines().end(), l) != k.Lines().end();
  };
  EXPECT_TRUE(has(first, "option name Logfile type check default true"));
  EXPECT_TRUE(has(second, "option name Logfile type check default false"));

  std::string log = e2e::ReadTextFile(dir.File("Kolvex.log"));
  EXPECT_TRUE(StartsWithBanner(log, 100)) << log.substr(0, 80);
  int banners = 0;
  for (const std::string& line : e2e::SplitLines(log)) {
    EXPECT_TRUE(IsWholeLogLine(line)) << line;
    // Adds 1 for a line with the banner and 0 for any other.
    banners += line.find("** Adapter: Kolvex") != std::string::npos;
  }
  EXPECT_EQ(banners, 1);
  // None of the 50 lines may be lost. The line end belongs to the text searched for, else "first
  // 1" would also be found in "first 10".
  for (int i = 0; i < 50; ++i)
    EXPECT_NE(log.find(": C> debug first " + std::to_string(i) + "\r\n"), std::string::npos) << i;
  // Only the other adapter's "debug" lines hold this word.
  EXPECT_EQ(log.find("second"), std::string::npos);
}

// Each word after "code" is replaced by three asterisks, so the two words sent give two groups.
// The name before it stays readable, and the line itself is still logged.
TEST(TrafficLog, RegistrationCodeIsNotLogged) {
  TempDir dir;
  e2e::WriteTextFile(dir.File("log.eng"), "[OPTIONS]\nLogfile = true\n");
  Converse({"register name Jane Doe code SECRET-1234 extra"}, {"log.eng"}, dir);
  std::string log = e2e::ReadTextFile(dir.File("Kolvex.log"));
  EXPECT_EQ(log.find("SECRET"), std::string::npos);
  EXPECT_NE(log.find("C> register name Jane Doe code *** ***\r\n"), std::string::npos);
}

}  // namespace
