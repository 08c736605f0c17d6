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
  // Copies the fake engine to dir/relative and makes it executable; the copy's path.
  std::string CopyFakeEngine(const std::string& relative) const {
    fs::path target = fs::path(dir.path()) / relative;
    fs::create_directories(target.parent_path());
    fs::copy_file(FakeEngine(), target);
    fs::permissions(target, fs::perms::owner_all, fs::perm_options::add);
    return target.string();
  }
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
  EXPECT_EQ(StartedIn(program), dir.File("engines/fake"));
}

TEST_F(EngineLaunchTest, ARelativeProgramIsFoundFromTheAdaptersDirectory) {
  CopyFakeEngine("engines/fake/fake_engine");
  EXPECT_EQ(StartedIn("engines/fake/fake_engine"), dir.File("engines/fake"));
}

TEST_F(EngineLaunchTest, AProgramFoundOnThePathRunsInTheAdaptersDirectory) {
  std::string program = CopyFakeEngine("bin/kolvex_test_engine");
  std::string path = dir.File("bin") + ":" + std::getenv("PATH");
  setenv("PATH", path.c_str(), 1);  // this test runs in a process of its own
  EXPECT_EQ(StartedIn("kolvex_test_engine"), dir.path());
}

TEST_F(EngineLaunchTest, AQuotedProgramStartsButInTheAdaptersDirectory) {
  // The quote stays part of every candidate directory, so none is found.
  std::string program = CopyFakeEngine("engines/fake/fake_engine");
  EXPECT_EQ(StartedIn("\"" + program + "\""), dir.path());
}

struct BadProgram {
  const char* name;
  std::string program;  // DIR: the test's directory, FAKE: the fake engine; "" sets nothing
  bool launchTried;
};

class BadProgramTest : public EngineLaunchTest, public testing::WithParamInterface<BadProgram> {};

TEST_P(BadProgramTest, IsAnErrorForTheGuiAndLeavesNothingBehind) {
  WriteTextFile(dir.File("not-executable"), "#!/bin/sh\n");
  fs::create_directories(dir.File("adir"));
  std::string program = GetParam().program;
  for (std::size_t at; (at = program.find("DIR")) != std::string::npos;)
    program.replace(at, 3, dir.path());
  for (std::size_t at; (at = program.find("FAKE")) != std::string::npos;)
    program.replace(at, 4, FakeEngine());
  std::vector<std::string> options = {"Logfile = true"};
  if (!program.empty()) options.push_back("Program = " + program);
  auto kolvex = StartWith(Definition(options));
  kolvex->Send("isready");
  EXPECT_TRUE(
      kolvex->WaitFor([](const std::string& l) { return l == "Error starting engine."; }, 3000ms));
  EXPECT_EQ(kolvex->WaitExit(3000ms), 0);
  EXPECT_TRUE(Leftovers().empty());
  EXPECT_FALSE(Record().started);
  std::string log = LogText();
  EXPECT_EQ(log.find("S- Starting server: ") != std::string::npos, GetParam().launchTried) << log;
  EXPECT_EQ(log.find("S- Error starting server program.") != std::string::npos,
            GetParam().launchTried)
      << log;
  EXPECT_EQ(log.find("readyok"), std::string::npos);
}

void PrintTo(const BadProgram& c, std::ostream* os) {
  *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadProgramTest,
    testing::Values(BadProgram{"Missing", "DIR/missing xboard", true},
                    BadProgram{"NotExecutable", "DIR/not-executable", true},
                    BadProgram{"ADirectory", "DIR/adir", true},
                    BadProgram{"NotOnThePath", "kolvex-no-such-engine", true},
                    BadProgram{"UnterminatedQuote", "FAKE 'DIR/script.txt", true},
                    BadProgram{"TooLong", "FAKE " + std::string(260, 'x'), true},
                    BadProgram{"EmptyText", "<empty>", false}, BadProgram{"NotSet", "", false}),
    [](const testing::TestParamInfo<BadProgram>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace e2e
