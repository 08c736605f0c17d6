// kolvex in front of the scripted fake engine, for the tests of the engine's output.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "harness.h"

namespace e2e {

using namespace std::chrono_literals;

class FakeEngineSession {
 public:
  // script: the fake engine's rules, after a "protover" rule that announces features;
  // options: further [OPTIONS] lines of the definition file.
  explicit FakeEngineSession(const std::string& script,
                             const std::string& features = "setboard=1 done=1",
                             const std::string& options = "") {
    WriteTextFile(dir.File("engine.script"),
                  "on protover: print feature " + features + "\n" + script + "\n");
    WriteTextFile(dir.File("fake.eng"),
                  "[OPTIONS]\nProgram = " + FakeEngine() + " " + dir.File("engine.script") + " " +
                      dir.File("engine.record") + "\nInitTime = 0\nLogfile = true\n" + options);
    kolvex = std::make_unique<Kolvex>(std::vector<std::string>{"fake.eng"}, dir.path());
  }

  // "uci" and "isready"; true when "readyok" came. before collects what came before it.
  bool Start(std::vector<std::string>* before = nullptr) {
    kolvex->Send("uci");
    kolvex->Send("isready");
    return Until("readyok", 15s, before).has_value();
  }

  void Send(const std::string& line) { kolvex->Send(line); }

  // Reads lines until one that starts with prefix; the lines before it go to before.
  std::optional<std::string> Until(const std::string& prefix, std::chrono::milliseconds timeout,
                                   std::vector<std::string>* before = nullptr) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::nullopt;
      std::optional<std::string> line = kolvex->ReadLine(left);
      if (!line) return std::nullopt;
      if (line->rfind(prefix, 0) == 0) return line;
      if (before) before->push_back(*line);
    }
  }

  // Everything kolvex prints within the time.
  std::vector<std::string> LinesWithin(std::chrono::milliseconds time) {
    std::vector<std::string> lines;
    auto deadline = std::chrono::steady_clock::now() + time;
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return lines;
      std::optional<std::string> line = kolvex->ReadLine(left);
      if (!line) return lines;
      lines.push_back(*line);
    }
  }

  // Sends the position and a timed "go"; returns what the GUI got up to the first "bestmove",
  // that line, and whatever follows within settle (a stray second "bestmove" shows there).
  // Empty when no "bestmove" came.
  std::vector<std::string> SearchAndSettle(const std::string& position,
                                           std::chrono::milliseconds settle) {
    Send(position);
    Send("go wtime 60000 btime 60000");
    std::vector<std::string> lines;
    std::optional<std::string> best = Until("bestmove ", std::chrono::seconds(10), &lines);
    if (!best) return {};
    lines.push_back(*best);
    for (const std::string& line : LinesWithin(settle)) lines.push_back(line);
    return lines;
  }

  // The GUI's side of a ponder cycle's start: "go" from the start position must give "bestmove
  // e2e4 ponder e7e5" (the script's part), then "go ponder" on 1... e5. True when the ponder
  // search has begun.
  bool PonderOnE4E5() {
    Send("position startpos");
    Send("go wtime 60000 btime 60000");
    std::optional<std::string> best = Until("bestmove ", 10s);
    EXPECT_EQ(best, "bestmove e2e4 ponder e7e5");
    if (best != "bestmove e2e4 ponder e7e5") return false;
    Send("position startpos moves e2e4 e7e5");
    Send("go ponder wtime 59000 btime 60000");
    Send("isready");  // answered once the "go" is read
    return Until("readyok", 5s).has_value();
  }

  // The lines the engine received so far.
  std::vector<std::string> EngineReceived() const {
    std::vector<std::string> received;
    for (const std::string& line : SplitLines(ReadTextFile(dir.File("engine.record")))) {
      if (line.rfind("recv ", 0) != 0) continue;
      std::size_t at = line.find(' ', line.find(' ', 5) + 1);
      received.push_back(at == std::string::npos ? "" : line.substr(at + 1));
    }
    return received;
  }

  std::string Log() const { return ReadTextFile(dir.File("Kolvex.log")); }

  // Ends kolvex with "quit" and waits for it.
  void Quit() {
    kolvex->Send("quit");
    EXPECT_EQ(kolvex->WaitExit(15s), 0);
  }

  TempDir dir;
  std::unique_ptr<Kolvex> kolvex;
};

inline int Count(const std::vector<std::string>& lines, const std::string& prefix) {
  int n = 0;
  for (const std::string& line : lines) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

inline bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

}  // namespace e2e
