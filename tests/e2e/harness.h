// Whole-process test harness: runs the real kolvex binary over real pipes.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bestmove_ledger.h"
#include "uci_lines.h"

namespace e2e {

// The binaries under test: the built kolvex and fake engine, unless the environment names others
// (KOLVEX_E2E_BINARY, KOLVEX_E2E_FAKE_ENGINE), for example a Windows build; KOLVEX_E2E_PREFIX
// (words separated by blanks) runs kolvex through another program, such as wine.
std::string KolvexBinary();
std::string FakeEngine();
// The built kolvex-probe, unless KOLVEX_E2E_PROBE_BINARY names another.
std::string ProbeBinary();
std::vector<std::string> BinaryPrefix();

// Whether kolvex is a Windows build run under Wine (KOLVEX_E2E_PREFIX names wine): expectations
// that only a POSIX build can meet (nice values, /proc) are skipped then.
bool UnderWine();
// A path of ours as the Windows build sees it under Wine ("/tmp/x" is "Z:\tmp\x"); unchanged
// otherwise.
std::string SeenByKolvex(const std::string& path);
// A Windows program of the cross build that starts another at a priority class
// (KOLVEX_E2E_START_AT_CLASS); empty when none is given.
std::string StartAtClass();
// A Windows program of the cross build that runs another and passes its exit code on, telling
// a crash on its output (KOLVEX_E2E_REPORT_EXIT): Wine hands 0 to us after a crash at exit.
// Under Wine every kolvex runs through it when it is given.
std::string ReportExit();

// A program of ../shared/tools (the tournament runners) beside the repository; it is absent on
// a bare clone, and the tests that use it skip.
std::string SharedTool(const std::string& name);

// Fairy-Max as the build under test runs it: under Wine the Windows build, fairymax.exe with its
// fmax.ini, from the folder KOLVEX_E2E_FAIRYMAX names; otherwise Debian's /usr/games/fairymax.
// Why it is not there, or empty when it is.
std::string FairyMaxMissing();
// Copies it into directory (made when missing); the program's path there, or empty when it is
// not there.
std::string CopyFairyMax(const std::string& directory);

// Our live children (also the processes handed to us) whose program, the first word of their
// command line, ends with name ("kolvex.exe", "fairymax.exe").
std::vector<int> RunningPrograms(const std::string& name);
// Whether actual is the message expected, which ends with the POSIX system's words for an error
// after its last ": " (and a line feed): on Linux exactly; under Wine up to those words, which
// Windows says its own way, followed by some.
bool SameWithSystemReason(const std::string& actual, const std::string& expected);

// A fresh directory under the system's temporary directory, removed when the object dies.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void WriteTextFile(const std::string& path, const std::string& content);
std::string ReadTextFile(const std::string& path);
std::vector<std::string> SplitLines(const std::string& text);  // "\n" ends a line, "\r" kept

// The kolvex binary, started with its standard input and output on pipes; standard error goes
// to a file of its own. The child is killed and reaped when the object dies. Every session is
// held to the best-move promise (BestMoveLedger): each fault is a test failure when the object
// dies.
class Kolvex {
 public:
  // args after the program name; workDir becomes the child's current directory;
  // prefix runs the binary through another program (e.g. {"nice", "-n", "10"}); launcher goes
  // between BinaryPrefix() and the binary (a Windows program run by Wine that starts kolvex);
  // binary replaces KolvexBinary() (a copy placed elsewhere).
  explicit Kolvex(const std::vector<std::string>& args, const std::string& workDir,
                  const std::vector<std::string>& prefix = {},
                  const std::vector<std::string>& launcher = {}, const std::string& binary = {});
  ~Kolvex();
  Kolvex(const Kolvex&) = delete;
  Kolvex& operator=(const Kolvex&) = delete;

  void Send(const std::string& line);  // a line feed is appended
  void SendRaw(const std::string& bytes);
  void CloseInput();

  // The next line of standard output, or nothing after timeout / end of output.
  std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
  // Reads lines until one satisfies pred (that line is returned; all lines read so far are kept
  // in Lines()), or nothing after timeout.
  std::optional<std::string> WaitFor(const std::function<bool(const std::string&)>& pred,
                                     std::chrono::milliseconds timeout);
  std::optional<std::string> WaitForPrefix(const std::string& prefix,
                                           std::chrono::milliseconds timeout);
  // Every line of output so far, in order.
  const std::vector<std::string>& Lines() const { return lines_; }
  // What it wrote to standard error so far.
  std::string StandardError() const;

  // Waits for the process to exit; its exit code, or nothing after timeout.
  std::optional<int> WaitExit(std::chrono::milliseconds timeout);
  int Pid() const { return pid_; }
  const BestMoveLedger& Ledger() const { return ledger_; }

 private:
  bool Fill(std::chrono::milliseconds timeout);
  int pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string pending_;
  std::size_t nextLine_ = 0;
  std::vector<std::string> lines_;
  bool eof_ = false;
  std::optional<int> exitCode_;
  std::string errorPath_;
  std::string sentPartial_;
  BestMoveLedger ledger_;
};

struct ProgramResult {
  std::optional<int> exitCode;  // nothing: it was killed after the time-out
  std::string out;              // standard output
  std::string err;              // standard error, carriage returns dropped
};

// Runs kolvex-probe (through BinaryPrefix(), and under Wine through ReportExit()) with args in
// workDir, standard input empty, until it exits or the time-out has passed.
ProgramResult RunProbe(const std::vector<std::string>& args, const std::string& workDir,
                       std::chrono::milliseconds timeout);
// Runs a program (argv[0], looked for on PATH) the same way: the exit code, or nothing when it
// was killed after the time-out.
ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string& workDir,
                         std::chrono::milliseconds timeout);

// A file of /proc, read with plain system calls: its process may end while it is read, and then
// the read fails (a stream would throw); that reads as an empty file.
std::string ReadProcFile(const std::string& path);

// Whether a process with this id exists (and is not a zombie).
bool ProcessAlive(int pid);
// Ids of the processes whose parent is pid.
std::vector<int> ChildrenOf(int pid);

}  // namespace e2e
