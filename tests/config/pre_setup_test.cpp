/*
 * Checks how the lines of a pre-setup file, chosen by an option whose command is the read-file
 * template, end up in the queue of engine commands. The fixture fills a scratch directory with
 * files, declares the options and opens the log. The tests then choose files through "setoption"
 * lines or call ReadPreSetup directly, and compare both the queue and the log entries, which tell
 * a refused or missing file from one that was never tried.
 */
#include "config/pre_setup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/engine_definition.h"
#include "config/settings.h"
#include "config_test_support.h"
#include "core/traffic_log.h"

namespace {

using Lines = std::vector<std::string>;

class PreSetupTest : public config_test::ConfigTest {
 protected:
  // An override replaces the base version, so the base part has to be called explicitly.
  void SetUp() override {
    ConfigTest::SetUp();
    // Covers comments, an empty line, surrounding blanks, a carriage return, an indented comment
    // and a last line without line feed. Three commands must remain: "st 10", "sd 8" and "a\\nb",
    // whose backslash and n are not turned into a line feed.
    scratch.Write("openings.txt", "; comment\n\n  st 10  \r\nsd 8\n\t;late comment\n a\\nb");
    scratch.Write("blitz.txt", "level 0 1 0\n");
    // ".txt" is added even to a name that already ends in it, so "book.txt" must lead to the
    // second of these two files.
    scratch.Write("book.txt", "wrong file\n");
    scratch.Write("book.txt.txt", "right file\n");
    scratch.Write("two words.txt", "spaced\n");
    // Really exists one level up, so a failure to read it comes from the refusal of the path and
    // not from a missing file.
    scratch.Write(scratch.Parent() / "outside.txt", "secret\n");
    ASSERT_TRUE(config.definition.DeclareOption("Book", "<readfile> %s|combo|none|none|openings"));
    ASSERT_TRUE(config.definition.DeclareOption("Note", "<readfile> %s|string"));
    // The log shows which files were read; it is written into the scratch directory.
    io.log.Open();
  }

  // The pre-setup entries of the log, without their time stamps.
  Lines LoggedNotes() {
    // Closing comes first, so that the file is complete when it is read back. Notes made after
    // this call are lost to the test, so it belongs at the end.
    io.log.Close();
    Lines notes;
    for (const std::string& line :
         config_test::SplitLines(config_test::ReadWholeFile(scratch.Work() / "Kolvex.log"))) {
      // The tag separates the time stamp from the note and is 5 characters long, so the note
      // starts at tag + 5. Lines without it, such as traffic, are skipped.
      std::size_t tag = line.find(": -- ");
      if (tag == std::string::npos) continue;
      std::string note = line.substr(tag + 5);
      if (!note.empty() && note.back() == '\r') note.pop_back();
      notes.push_back(note);
    }
    return notes;
  }

  config_test::ScratchDirectory scratch;
};

struct PreSetupCase {
  Lines setoptions;
  Lines queued;
  Lines logged;
};
// Names a case by its last line, so setoptions must not be empty: back() on an empty vector is
// undefined.
void PrintTo(const PreSetupCase& c, std::ostream* os) {
  *os << c.setoptions.back();
}

class PreSetupChoice : public PreSetupTest, public ::testing::WithParamInterface<PreSetupCase> {};

TEST_P(PreSetupChoice, QueuesTheFileLines) {
  for (const std::string& line : GetParam().setoptions) config.HandleSetOption(line);
  EXPECT_EQ(config.pendingEngineCommands, GetParam().queued);
  EXPECT_EQ(LoggedNotes(), GetParam().logged);
}

const Lines OpeningLines = {"st 10", "sd 8", "a\\nb"};

// A number picks a choice counted from 0: with none and openings, "1" means openings, while "2" is
// out of range and does not even try a file. Other texts are used as file names without having to
// be among the choices, as blitz shows. Choosing the same file again queues its lines again.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreSetupChoice,
    ::testing::Values(
        PreSetupCase{{"setoption name Book value openings"},
                     OpeningLines,
                     {"Read pre setup from openings.txt"}},
        PreSetupCase{
            {"setoption name Book value 1"}, OpeningLines, {"Read pre setup from openings.txt"}},
        PreSetupCase{{"setoption name Book value 2"}, {}, {}},
        PreSetupCase{{"setoption name Book value blitz"},
                     {"level 0 1 0"},
                     {"Read pre setup from blitz.txt"}},
        PreSetupCase{{"setoption name Book value book.txt"},
                     {"right file"},
                     {"Read pre setup from book.txt.txt"}},
        PreSetupCase{{"setoption name Book value two   words"},
                     {"spaced"},
                     {"Read pre setup from two words.txt"}},
        PreSetupCase{
            {"setoption name Book value none"}, {}, {"Failed to read pre setup from none.txt"}},
        PreSetupCase{{"setoption name Book value openings", "setoption name Book value 1"},
                     {"st 10", "sd 8", "a\\nb", "st 10", "sd 8", "a\\nb"},
                     {"Read pre setup from openings.txt", "Read pre setup from openings.txt"}},
        // Names from the GUI may not leave the current directory.
        PreSetupCase{{"setoption name Book value ../outside"},
                     {},
                     {"Failed to read pre setup from ../outside.txt"}},
        PreSetupCase{{"setoption name Book value ../work/openings"},
                     {},
                     {"Failed to read pre setup from ../work/openings.txt"}},
        PreSetupCase{{"setoption name Book value " +
                      (std::filesystem::temp_directory_path() / "outside").string()},
                     {},
                     {"Failed to read pre setup from " +
                      (std::filesystem::temp_directory_path() / "outside").string() + ".txt"}},
        // A string option with the read-file template is an ordinary command.
        PreSetupCase{{"setoption name Note value openings"}, {"<readfile> openings"}, {}}));

TEST_F(PreSetupTest, LinesFollowCommandsAlreadyQueued) {
  config.pendingEngineCommands.push_back("earlier");
  config.ReadPreSetup("openings");
  EXPECT_EQ(config.pendingEngineCommands, (Lines{"earlier", "st 10", "sd 8", "a\\nb"}));
}

// Unlike a name that cannot be read, an empty one leaves no failure note either.
TEST_F(PreSetupTest, EmptyNameReadsNothing) {
  config.ReadPreSetup("");
  EXPECT_TRUE(config.pendingEngineCommands.empty());
  EXPECT_TRUE(LoggedNotes().empty());
}

TEST_F(PreSetupTest, WindowsDeviceNamesAreRefusedEverywhere) {
  // The variants cover mixed case, an extension, trailing blanks, a directory in front, a colon,
  // and superscript digits both as UTF-8 and as single bytes.
  const std::string devices[] = {"CON",         "nul",     "Aux",      "prn",     "COM1",
                                 "lpt9",        "com0",    "CONIN$",   "conout$", "NUL.old",
                                 "nul  ",       "sub/CON", "sub\\aux", "con:x",   "COM\xC2\xB9",
                                 "LPT\xC2\xB3", "lpt\xB2"};
  // Near misses that must stay readable: a longer word, two digits after COM, no digit after LPT,
  // a letter in its place.
  const std::string lookalikes[] = {"CONSOLE", "COM10", "nulls", "LPT", "acon", "COMa", "sub/PRNx"};
  std::filesystem::create_directory(scratch.Work() / "sub");
#ifndef _WIN32
  // Here they are ordinary files: only their names can refuse them.
  for (const std::string& name : devices) scratch.Write(name + ".txt", "device\n");
#endif
  // Each file holds its own name, so the queue shows which files were read and in which order.
  for (const std::string& name : lookalikes) scratch.Write(name + ".txt", name + "\n");
  Lines logged;
  for (const std::string& name : devices) {
    config.ReadPreSetup(name);
    logged.push_back("Failed to read pre setup from " + name + ".txt");
  }
  Lines queued;
  for (const std::string& name : lookalikes) {
    config.ReadPreSetup(name);
    logged.push_back("Read pre setup from " + name + ".txt");
    queued.push_back(name);
  }
  EXPECT_EQ(config.pendingEngineCommands, queued);
  EXPECT_EQ(LoggedNotes(), logged);
}

// The mark must go before the line is examined; otherwise the second file's first line would not
// start with ";" and would be queued as a command.
TEST_F(PreSetupTest, ByteOrderMarkIsSkipped) {
  scratch.Write("marked.txt", "\xEF\xBB\xBFst 10\r\nsd 8\r\n");
  scratch.Write("marked comment.txt", "\xEF\xBB\xBF; first line\nsd 8\n");
  config.ReadPreSetup("marked");
  config.ReadPreSetup("marked comment");
  EXPECT_EQ(config.pendingEngineCommands, (Lines{"st 10", "sd 8", "sd 8"}));
}

TEST_F(PreSetupTest, ZeroByteInNameIsRefused) {
  // The system would open "blitz.txt"; the name as a whole is no file we may read.
  config.ReadPreSetup(std::string("blitz.txt\0x", 11));
  EXPECT_TRUE(config.pendingEngineCommands.empty());
  Lines notes = LoggedNotes();
  ASSERT_EQ(notes.size(), 1u);
  // Compares only the beginning, up to the place of the zero byte; how the rest of the name is
  // logged is left open.
  EXPECT_EQ(notes[0].rfind("Failed to read pre setup from blitz.txt", 0), 0u);
}

}  // namespace
