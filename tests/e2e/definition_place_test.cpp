// Where the definition file is looked for, and the relative names in it: GUIs and runners
// start the adapter in directories of their own choosing.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

class DefinitionPlaceTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    fs::create_directories(dir.File("gui"));
    fs::create_directories(dir.File("defs"));
  }

  // A copy of kolvex in dir/bin, so that what lies beside it is the test's own.
  std::string CopyKolvex() const {
    fs::create_directories(dir.File("bin"));
    std::string copy = dir.File(UnderWine() ? "bin/kolvex.exe" : "bin/kolvex");
    fs::copy_file(KolvexBinary(), copy);
    fs::permissions(copy, fs::perms::owner_all, fs::perm_options::add);
    return copy;
  }

  // kolvex started in dir/gui with the definition file dir/defs/test.eng.
  std::unique_ptr<Kolvex> StartFromGui(const std::string& text) const {
    WriteTextFile(dir.File("defs/test.eng"), text);
    return std::make_unique<Kolvex>(std::vector<std::string>{dir.File("defs/test.eng")},
                                    dir.File("gui"));
  }

  static bool Ready(Kolvex& kolvex) {
    kolvex.Send("isready");
    return kolvex.WaitFor([](const std::string& l) { return l == "readyok"; }, 5000ms).has_value();
  }

  std::string Arguments() const {
    WriteTextFile(dir.File("script.txt"), "");
    return " " + dir.File("script.txt") + " " + RecordPath();
  }
};

struct DefinitionCase {
  const char* name;
  std::vector<std::string> args;  // NAMED stands for the file dir/gui/named.eng
  bool named, here, beside;       // which of the three files exist
  std::string expected;           // the name the GUI is told; empty: no file is found
};

class DefinitionLookupTest : public DefinitionPlaceTest,
                             public testing::WithParamInterface<DefinitionCase> {};

// The named file alone; without a name, Kolvex.eng in the current directory, else Kolvex.eng
// beside the program.
TEST_P(DefinitionLookupTest, TakesTheFirstFileFound) {
  const DefinitionCase& c = GetParam();
  const std::string binary = CopyKolvex();
  if (c.named) WriteTextFile(dir.File("gui/named.eng"), "[ENGINE]\nName = Named\n");
  if (c.here) WriteTextFile(dir.File("gui/Kolvex.eng"), "[ENGINE]\nName = Here\n");
  if (c.beside) WriteTextFile(dir.File("bin/Kolvex.eng"), "[ENGINE]\nName = Beside\n");
  std::vector<std::string> args;
  for (const std::string& arg : c.args) args.push_back(arg == "NAMED" ? "named.eng" : arg);
  Kolvex kolvex(args, dir.File("gui"), {}, {}, binary);
  kolvex.Send("uci");
  auto name = kolvex.WaitForPrefix("id name ", 5000ms);
  ASSERT_TRUE(name.has_value());
  if (!c.expected.empty()) {
    EXPECT_EQ(*name, "id name " + c.expected);
    return;
  }
  EXPECT_EQ(*name, "id name Kolvex (no engine definition)");
  kolvex.Send("isready");
  EXPECT_TRUE(
      kolvex.WaitFor([](const std::string& l) { return l == "Error starting engine."; }, 5000ms));
  EXPECT_EQ(kolvex.WaitExit(3000ms), 1);
  // Standard error names every file looked for and says how to write one.
  const std::string error = kolvex.StandardError();
  // A named file is the only one looked for.
  std::vector<std::string> tried = {SeenByKolvex(dir.File("gui/Kolvex.eng")),
                                    SeenByKolvex(dir.File("bin/Kolvex.eng"))};
  if (!args.empty()) tried = {SeenByKolvex(dir.File("gui/" + args[0]))};
  std::string list;
  for (const std::string& file : tried) list += (list.empty() ? "" : ", ") + file;
  EXPECT_NE(error.find("Kolvex: cannot start the engine: no engine definition file was found "
                       "(looked for " +
                       list +
                       "); write one: a text file with the line [OPTIONS] and under it "
                       "the line Program = followed by the engine's command line"),
            std::string::npos)
      << error;
}

void PrintTo(const DefinitionCase& c, std::ostream* os) {
  *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DefinitionLookupTest,
    testing::Values(
        DefinitionCase{"TheNamedFile", {"NAMED"}, true, true, true, "Named"},
        DefinitionCase{"HereBeforeBesideTheProgram", {}, false, true, true, "Here"},
        DefinitionCase{"BesideTheProgram", {}, false, false, true, "Beside"},
        DefinitionCase{"NoFallbackForAMissingNamedFile", {"NAMED"}, false, true, true, ""},
        DefinitionCase{"None", {"missing.eng"}, false, false, false, ""},
        DefinitionCase{"NoneWithoutArguments", {}, false, false, false, ""}),
    [](const testing::TestParamInfo<DefinitionCase>& param) {
      return std::string(param.param.name);
    });

struct ProgramCase {
  const char* name;
  std::vector<std::string> copies;  // where copies of the fake engine lie, under dir
  std::string program;              // as the definition file names it
  std::string startedIn;            // the engine's directory, under dir
};

class ProgramPlaceTest : public DefinitionPlaceTest,
                         public testing::WithParamInterface<ProgramCase> {};

// As given (from the adapter's own directory) first; when nothing is found there, beside the
// definition file. Either way the program found starts in its own folder.
TEST_P(ProgramPlaceTest, ARelativeProgramIsAlsoLookedForBesideTheDefinitionFile) {
  const ProgramCase& c = GetParam();
  for (const std::string& copy : c.copies) CopyFakeEngine(copy);
  auto kolvex = StartFromGui("[OPTIONS]\nProgram = " + c.program + Arguments() +
                             "\nInitTime = 0\nLogfile = true\n");
  ASSERT_TRUE(Ready(*kolvex));
  kolvex->Send("quit");
  EXPECT_EQ(kolvex->WaitExit(3000ms), 0);
  EXPECT_EQ(Record().cwd, SeenByKolvex(dir.File(c.startedIn)));
  const std::string log = ReadTextFile(dir.File("gui/Kolvex.log"));
  EXPECT_NE(log.find("S- Starting server: " + c.program + Arguments()), std::string::npos) << log;
  // One start, and the log says which file it ran.
  const std::size_t first = log.find("S- Starting server: ");
  EXPECT_EQ(log.find("S- Starting server: ", first + 1), std::string::npos) << log;
  EXPECT_NE(log.find("S- Program file: " + SeenByKolvex(dir.File(c.startedIn)), first),
            std::string::npos)
      << log;
}

void PrintTo(const ProgramCase& c, std::ostream* os) {
  *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramPlaceTest,
    testing::Values(
        ProgramCase{"BesideTheDefinition",
                    {"defs/engines/fake_engine"},
                    "engines/fake_engine",
                    "defs/engines"},
        ProgramCase{"FromTheAdaptersDirectoryFirst",
                    {"gui/engines/fake_engine", "defs/engines/fake_engine"},
                    "engines/fake_engine",
                    "gui/engines"},
        ProgramCase{"ABareNameBesideTheDefinition", {"defs/fake_engine"}, "fake_engine", "defs"},
        ProgramCase{"AQuotedNameWithBlanks",
                    {"defs/my engines/fake_engine"},
                    "\"my engines/fake_engine\"",
                    "defs/my engines"}),
    [](const testing::TestParamInfo<ProgramCase>& param) { return std::string(param.param.name); });

// Today's editors save UTF-8, older ones the ANSI code page (Windows-1252 under Wine): a path
// outside ASCII works either way, in the definition file's name and in its Program.
TEST_F(DefinitionPlaceTest, NamesOutsideAsciiWorkInEitherEncoding) {
  struct Case {
    std::string directory;  // as the definition file writes it
    std::string onDisk;     // the directory's name as our file system has it
  };
  const std::string lodz =
      "\xC5\x81\xC3\xB3"
      "d\xC5\xBA";  // "Łódź": Ł, ź not in Windows-1252
  const Case cases[] = {
      {lodz, lodz},
      // Windows-1252's "Jörg"; POSIX takes the bytes as they are.
      {"J\xF6rg", UnderWine() ? "J\xC3\xB6rg" : "J\xF6rg"},
  };
  for (const Case& c : cases) {
    CopyFakeEngine(c.onDisk + "/engine/fake_engine");
    const std::string program = dir.File(c.directory + "/engine/fake_engine");
    const std::string definition = dir.File(c.onDisk + "/test.eng");
    WriteTextFile(definition, "[OPTIONS]\nProgram = " + SeenByKolvex(program) + Arguments() +
                                  "\nInitTime = 0\n");
    Kolvex kolvex({c.onDisk + "/test.eng"}, dir.path());
    EXPECT_TRUE(Ready(kolvex)) << c.onDisk;
    kolvex.Send("quit");
    EXPECT_EQ(kolvex.WaitExit(3000ms), 0);
    EXPECT_EQ(Record().cwd, SeenByKolvex(dir.File(c.onDisk + "/engine"))) << c.onDisk;
    fs::remove(RecordPath());
  }
}

// A pre-setup file is looked for in the adapter's directory first, then beside the definition.
TEST_F(DefinitionPlaceTest, APreSetupFileIsAlsoLookedForBesideTheDefinitionFile) {
  struct Case {
    bool here;
    std::string expected;
  };
  for (const Case& c : {Case{false, "sd 8"}, Case{true, "sd 7"}}) {
    WriteTextFile(dir.File("defs/openings.txt"), "sd 8\n");
    if (c.here)
      WriteTextFile(dir.File("gui/openings.txt"), "sd 7\n");
    else
      fs::remove(dir.File("gui/openings.txt"));
    fs::remove(RecordPath());
    auto kolvex = StartFromGui("[OPTIONS]\nProgram = " + FakeEngine() + Arguments() +
                               "\nInitTime = 0\n[EXTRAS]\n"
                               "Book = <readfile> %s|combo|none|none|openings\n");
    ASSERT_TRUE(Ready(*kolvex)) << kolvex->StandardError();
    kolvex->Send("setoption name Book value openings");
    kolvex->Send("isready");
    EXPECT_TRUE(kolvex->WaitFor([](const std::string& l) { return l == "readyok"; }, 5000ms));
    kolvex->Send("quit");
    EXPECT_EQ(kolvex->WaitExit(3000ms), 0);
    fake::Record record = Record();
    EXPECT_NE(record.Find(c.expected), nullptr) << "here: " << c.here;
    EXPECT_EQ(record.Find(c.here ? "sd 8" : "sd 7"), nullptr) << "here: " << c.here;
  }
}

// A stand-in opener first on PATH records what it was asked to open.
TEST_F(DefinitionPlaceTest, TheHelpFileIsAlsoLookedForBesideTheDefinitionFile) {
  if (UnderWine()) GTEST_SKIP() << "the Windows build opens it through the shell";
  const std::string result = dir.File("opened.txt");
  fs::create_directories(dir.File("bin"));
  WriteTextFile(dir.File("bin/xdg-open"), "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" + result +
                                              ".tmp'\nmv '" + result + ".tmp' '" + result + "'\n");
  fs::permissions(dir.File("bin/xdg-open"), fs::perms::owner_all, fs::perm_options::add);
  setenv("PATH", (dir.File("bin") + ":" + std::getenv("PATH")).c_str(), 1);
  WriteTextFile(dir.File("defs/Kolvex.html"), "<html></html>\n");
  struct Case {
    bool here;
    std::string expected;
  };
  for (const Case& c : {Case{false, dir.File("defs/Kolvex.html")}, Case{true, "Kolvex.html"}}) {
    if (c.here) WriteTextFile(dir.File("gui/Kolvex.html"), "<html></html>\n");
    fs::remove(result);
    auto kolvex = StartFromGui("[ENGINE]\nName = Fake\n");
    kolvex->Send("setoption name Help");
    for (int i = 0; i < 250 && !fs::exists(result); ++i) std::this_thread::sleep_for(20ms);
    EXPECT_EQ(ReadTextFile(result), c.expected + "\n") << "here: " << c.here;
    kolvex->Send("quit");
    EXPECT_EQ(kolvex->WaitExit(3000ms), 0);
  }
}

}  // namespace
}  // namespace e2e
