#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

class EngineLaunchTest : public EngineTest {
 protected:
  std::string Arguments() const {
    WriteTextFile(dir.File("script.txt"), "");
    return " " + dir.File("script.txt") + " " + RecordPath();
  }
  std::string StartedIn(const std::string& program) {
    auto kolvex = StartWith(Definition({"Program = " + program + Arguments(), "InitTime = 0"}));
    kolvex->Send("isready");
    EXPECT_TRUE(kolvex->WaitFor([](const std::string& l) { return l == "readyok"; }, 5000ms));
    kolvex->Send("quit");
    EXPECT_EQ(kolvex->WaitExit(3000ms), 0);
    return Record().cwd;
  }
};

TEST_F(EngineLaunchTest, TheEngineRunsInItsProgramsDirectory) {
  std::string program = CopyFakeEngine("engines/fake/fake_engine");
  EXPECT_EQ(StartedIn(program), SeenByKolvex(dir.File("engines/fake")));
}

TEST_F(EngineLaunchTest, ARelativeProgramIsFoundFromTheAdaptersDirectory) {
  CopyFakeEngine("engines/fake/fake_engine");
  EXPECT_EQ(StartedIn("engines/fake/fake_engine"), SeenByKolvex(dir.File("engines/fake")));
}

TEST_F(EngineLaunchTest, AProgramFoundOnThePathRunsInItsOwnDirectory) {
  std::string program = CopyFakeEngine("bin/kolvex_test_engine");
  // This test runs in a process of its own. Wine builds a Windows PATH of its own and puts
  // WINEPATH in front of it.
  if (UnderWine()) {
    setenv("WINEPATH", SeenByKolvex(dir.File("bin")).c_str(), 1);
  } else {
    std::string path = dir.File("bin") + ":" + std::getenv("PATH");
    setenv("PATH", path.c_str(), 1);
  }
  EXPECT_EQ(StartedIn("kolvex_test_engine"), SeenByKolvex(dir.File("bin")));
}

// The quotes that make the program's blanks part of its path also say where the path ends.
TEST_F(EngineLaunchTest, AQuotedProgramWithBlanksRunsInItsProgramsDirectory) {
  std::string program = CopyFakeEngine("my engines/fake one/fake_engine");
  EXPECT_EQ(StartedIn("\"" + SeenByKolvex(program) + "\""),
            SeenByKolvex(dir.File("my engines/fake one")));
}

struct BadProgram {
  const char* name;
  // DIR: the test's directory, FAKE: the fake engine, DEF: the definition file; "" sets nothing
  std::string program;
  bool launchTried;         // "Starting server: " is logged
  bool launchFailed;        // "Error starting server program." is logged
  std::string why;          // what standard error and the log say, or a part of it
  std::string posixReason;  // what a POSIX system adds after why
};

class BadProgramTest : public EngineLaunchTest, public testing::WithParamInterface<BadProgram> {
 protected:
  // One pass, so that a path that happens to hold a name is left as it is.
  std::string Expand(const std::string& text) const {
    const std::pair<std::string, std::string> names[] = {
        {"DIR", dir.path()}, {"FAKE", FakeEngine()}, {"DEF", SeenByKolvex(dir.File("test.eng"))}};
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
      bool named = false;
      for (const auto& [name, value] : names) {
        if (text.compare(i, name.size(), name) != 0) continue;
        out += value;
        i += name.size();
        named = true;
        break;
      }
      if (!named) out += text[i++];
    }
    return out;
  }
};

// Standard error and the log say why, in one line, and the GUI in the same words in an info string
// just before its "Error starting engine."; the adapter exits with 1.
TEST_P(BadProgramTest, IsAnErrorForTheGuiAndSaysWhyAndLeavesNothingBehind) {
  if (UnderWine() && std::string(GetParam().name) == "UnterminatedQuote")
    GTEST_SKIP() << "single quotes do not quote on Windows: the command line goes to the "
                    "system as it stands, and the program starts";
  WriteTextFile(dir.File("not-executable"), "#!/bin/sh\n");
  WriteTextFile(dir.File("ends.txt"), "at-start:\n  exit 3\n");
  fs::create_directories(dir.File("adir"));
  std::string program = Expand(GetParam().program);
  // A long handshake, which an engine that ends cuts short: however slowly it starts, it ends
  // within it.
  std::vector<std::string> options = {"Logfile = true", "InitTime = 10"};
  if (!program.empty()) options.push_back("Program = " + program);
  auto kolvex = StartWith(Definition(options));
  kolvex->Send("isready");
  EXPECT_TRUE(
      kolvex->WaitFor([](const std::string& l) { return l == "Error starting engine."; }, 5000ms));
  EXPECT_EQ(kolvex->WaitExit(3000ms), 1);
  EXPECT_TRUE(Leftovers().empty());
  EXPECT_FALSE(Record().started);
  std::string log = LogText();
  EXPECT_EQ(log.find("S- Starting server: ") != std::string::npos, GetParam().launchTried) << log;
  EXPECT_EQ(log.find("S- Error starting server program.") != std::string::npos,
            GetParam().launchFailed)
      << log;
  EXPECT_EQ(log.find("readyok"), std::string::npos);

  std::vector<std::string> said;
  for (std::string line : SplitLines(kolvex->StandardError())) {
    if (!line.empty() && line.back() == '\r') line.pop_back();  // Windows' text mode
    if (line.rfind("Kolvex: ", 0) == 0) said.push_back(line);
  }
  ASSERT_EQ(said.size(), 1u) << kolvex->StandardError();
  std::string why = Expand(GetParam().why);
  if (!UnderWine()) why += GetParam().posixReason;
  const std::string prefix = "Kolvex: cannot start the engine: ";
  EXPECT_EQ(said[0].substr(0, prefix.size() + why.size()), prefix + why);
  std::string logged = said[0].substr(prefix.size());
  EXPECT_NE(log.find("S- Cannot start the engine: " + logged + "\r\n"), std::string::npos) << log;
  const std::vector<std::string>& out = kolvex->Lines();
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out[out.size() - 2], "info string " + said[0]);
  EXPECT_EQ(out.back(), "Error starting engine.");
  EXPECT_EQ(NonUciLines(out), std::vector<std::string>{});
}

void PrintTo(const BadProgram& c, std::ostream* os) {
  *os << c.name;
}

const std::string NoProgram =
    "no Program is set; add the line Program = followed by the engine's command line to the "
    "[OPTIONS] section of DEF";

INSTANTIATE_TEST_SUITE_P(
    Cases, BadProgramTest,
    testing::Values(BadProgram{"Missing", "DIR/missing xboard", true, true,
                               "program DIR/missing: ", "No such file or directory"},
                    BadProgram{"NotExecutable", "DIR/not-executable", true, true,
                               "program DIR/not-executable: ", "Permission denied"},
                    BadProgram{"ADirectory", "DIR/adir", true, true,
                               "program DIR/adir: ", "Is a directory"},
                    BadProgram{"NotOnThePath", "kolvex-no-such-engine", true, true,
                               "program kolvex-no-such-engine: ", "not found on the PATH"},
                    BadProgram{"UnterminatedQuote", "FAKE 'DIR/script.txt", true, true,
                               "the command line ends inside a quote: FAKE 'DIR/script.txt", ""},
                    BadProgram{"TooLong", "FAKE " + std::string(260, 'x'), true, true,
                               "its command line is longer than 259 characters", ""},
                    BadProgram{"EndsDuringTheHandshake", "FAKE DIR/ends.txt", true, false,
                               "the engine ended during the handshake: FAKE DIR/ends.txt", ""},
                    BadProgram{"EmptyText", "<empty>", false, false, NoProgram, ""},
                    BadProgram{"NotSet", "", false, false, NoProgram, ""}),
    [](const testing::TestParamInfo<BadProgram>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace e2e
