// How the adapter's process ends, seen from outside: a crash is never taken for a clean end,
// and the engine never outlives the adapter.
#include <signal.h>

#include <optional>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace e2e {
namespace {

using ProcessEndTest = EngineTest;

// What the Windows whole-process tests rely on: run through report_exit, a program that dies of
// an exception ends with 255 and says so on its output, though Wine would hand us a clean end.
TEST_F(ProcessEndTest, ACrashIsSeen) {
  WriteTextFile(dir.File("fault.txt"), "at-start: fault\n");
  Kolvex faulting({dir.File("fault.txt")}, dir.path(), {}, {}, FakeEngine());
  std::optional<int> code = faulting.WaitExit(20000ms);
  ASSERT_TRUE(code.has_value());
  if (!UnderWine()) {
    EXPECT_NE(*code, 0);  // a signal, or a sanitizer's exit code
    return;
  }
  if (ReportExit().empty()) GTEST_SKIP() << "KOLVEX_E2E_REPORT_EXIT names no report_exit";
  EXPECT_EQ(*code, 255);
  while (faulting.ReadLine(1000ms)) {
  }
  const std::vector<std::string>& lines = faulting.Lines();
  bool told = false;
  for (const std::string& line : lines)
    told = told || line.rfind("report_exit: the program crashed with exception 0xC0000005", 0) == 0;
  EXPECT_TRUE(told);
}

// A GUI that kills the adapter (on a time-out, or by closing its console) must not leave the
// engine searching for ever: the engine ends with the adapter, however the adapter ends.
TEST_F(ProcessEndTest, AKilledAdapterTakesTheEngineWithIt) {
  if (!UnderWine())
    GTEST_SKIP() << "the Windows job object; Linux ties the engine to the adapter by other means";
  auto kolvex = Start("ignore eof\nignore quit\n", {"InitTime = 0"});
  kolvex->Send("isready");
  ASSERT_TRUE(kolvex->WaitFor([](const std::string& l) { return l == "readyok"; }, 5000ms));
  ASSERT_FALSE(RunningPrograms("fake_engine.exe").empty());
  const std::vector<int> adapters = RunningPrograms("kolvex.exe");
  ASSERT_EQ(adapters.size(), 1u);
  kill(adapters[0], SIGKILL);
  kolvex->WaitExit(5000ms);
  EXPECT_TRUE(Leftovers(5000ms).empty());
}

}  // namespace
}  // namespace e2e
