// Whole-process tests with the scripted fake engine behind kolvex: the script, the definition
// file and the record of what the engine received.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../fakes/fake_engine_record.h"
#include "harness.h"

namespace e2e {

using namespace std::chrono_literals;

// Why a test is skipped for the Windows build under Wine.
inline constexpr const char* NiceOnly =
    "nice values and /proc: a Windows build under Wine has priority classes of its own";

class EngineTest : public testing::Test {
 protected:
  // Orphans of kolvex become ours, so that a process it left behind can be seen.
  void SetUp() override { prctl(PR_SET_CHILD_SUBREAPER, 1); }
  // A failed test must not leave a hung engine running after it.
  void TearDown() override {
    for (int pid : Leftovers(0ms)) kill(pid, SIGKILL);
  }

  std::string RecordPath() const { return dir.File("record.txt"); }

  // The fake engine's command line with a script written into the test's directory.
  std::string FakeEngineCommand(const std::string& script) const {
    WriteTextFile(dir.File("script.txt"), script);
    return FakeEngine() + " " + dir.File("script.txt") + " " + RecordPath();
  }

  // A definition file with these [OPTIONS] lines (and [EXTRAS] lines); its path.
  std::string Definition(const std::vector<std::string>& options,
                         const std::vector<std::string>& extras = {}) const {
    std::string text = "[ENGINE]\nName = Fake\n[OPTIONS]\n";
    for (const std::string& line : options) text += line + "\n";
    if (!extras.empty()) text += "[EXTRAS]\n";
    for (const std::string& line : extras) text += line + "\n";
    WriteTextFile(dir.File("test.eng"), text);
    return dir.File("test.eng");
  }

  // kolvex with the fake engine running script, started in the test's directory.
  std::unique_ptr<Kolvex> Start(const std::string& script, std::vector<std::string> options,
                                const std::vector<std::string>& prefix = {},
                                const std::vector<std::string>& launcher = {}) {
    options.insert(options.begin(), "Program = " + FakeEngineCommand(script));
    return StartWith(Definition(options), prefix, launcher);
  }

  std::unique_ptr<Kolvex> StartWith(const std::string& definition,
                                    const std::vector<std::string>& prefix = {},
                                    const std::vector<std::string>& launcher = {}) {
    return std::make_unique<Kolvex>(std::vector<std::string>{definition}, dir.path(), prefix,
                                    launcher);
  }

  // Copies the fake engine to dir/relative and makes it executable; the copy's path. A Windows
  // program file needs its ".exe", which the path returned leaves out for kolvex to add.
  std::string CopyFakeEngine(const std::string& relative) const {
    std::filesystem::path target = std::filesystem::path(dir.path()) / relative;
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(
        FakeEngine(), UnderWine() ? std::filesystem::path(target.string() + ".exe") : target);
    if (!UnderWine())
      std::filesystem::permissions(target, std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add);
    return target.string();
  }

  fake::Record Record() const { return fake::ReadRecord(RecordPath()); }

  // Waits until the engine has received a line with this text.
  fake::Record WaitForReceived(const std::string& text, std::chrono::milliseconds timeout) const {
    return fake::WaitForRecord(
        RecordPath(), [&](const fake::Record& r) { return r.Find(text) != nullptr; }, timeout);
  }

  std::string LogText() const { return ReadTextFile(dir.File("Kolvex.log")); }

  // One entry of the traffic log: its stamp (ms since the adapter started, by its own clock),
  // its tag and the first line of its text.
  struct LogEntry {
    long long ms = 0;
    std::string tag;
    std::string text;
  };
  std::vector<LogEntry> LogEntries() const {
    std::vector<LogEntry> entries;
    for (std::string line : SplitLines(LogText())) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::size_t point = line.find('.');
      if (point == std::string::npos || point == 0 || line.compare(point + 4, 2, ": ") != 0 ||
          line.find_first_not_of("0123456789") != point ||
          line.substr(point + 1, 3).find_first_not_of("0123456789") != std::string::npos)
        continue;  // a later line of a text of several lines
      LogEntry entry;
      entry.ms = std::atoll(line.c_str()) * 1000 + std::atoll(line.c_str() + point + 1);
      std::string rest = line.substr(point + 6);
      const std::string adapter = "** Adapter: ";
      const std::size_t tagEnd = rest.rfind(adapter, 0) == 0 ? adapter.size() - 1 : rest.find(' ');
      entry.tag = rest.substr(0, tagEnd);
      entry.text = tagEnd < rest.size() ? rest.substr(tagEnd + 1) : "";
      entries.push_back(entry);
    }
    return entries;
  }
  // The first log entry with this tag whose text starts with prefix, or nullptr.
  static const LogEntry* FindLogEntry(const std::vector<LogEntry>& entries, const std::string& tag,
                                      const std::string& prefix) {
    for (const LogEntry& entry : entries)
      if (entry.tag == tag && entry.text.rfind(prefix, 0) == 0) return &entry;
    return nullptr;
  }

  // The engine process is gone (neither running nor a zombie). The pid a Windows engine reports
  // under Wine is not the host's: then no process of kolvex's may be left, which the engine
  // would be (Wine starts it detached, so it is handed to us at once).
  static bool EngineGone(int pid) {
    if (UnderWine()) return pid > 0 && Leftovers().empty();
    return pid > 0 && !ProcessAlive(pid);
  }

  // Live processes that kolvex left behind (they were handed to us), after up to timeout.
  static std::vector<int> Leftovers(std::chrono::milliseconds timeout = 1000ms) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      std::vector<int> alive;
      for (int pid : ChildrenOf(getpid()))
        if (ProcessAlive(pid)) alive.push_back(pid);
      if (alive.empty() || std::chrono::steady_clock::now() >= deadline) return alive;
      std::this_thread::sleep_for(20ms);
    }
  }

  // The nice value of each thread of a running process (none when it is gone).
  static std::vector<int> ThreadNicesOf(int pid) {
    std::vector<int> nices;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(tasks, error))
      if (std::optional<int> nice = NiceAt(entry.path().string() + "/stat")) nices.push_back(*nice);
    return nices;
  }

  // The nice value of a running process, or nothing.
  static std::optional<int> NiceOf(int pid) {
    return NiceAt("/proc/" + std::to_string(pid) + "/stat");
  }

  // The nice field of a /proc stat file, or nothing.
  static std::optional<int> NiceAt(const std::string& statPath) {
    const std::string content = ReadProcFile(statPath);
    const std::size_t close = content.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(content.substr(close + 2));
    std::string field;
    for (int i = 3; i <= 19 && fields >> field; ++i)
      if (i == 19) return std::atoi(field.c_str());
    return std::nullopt;
  }

  TempDir dir;
};

}  // namespace e2e
