// kolvex in front of one of Debian's WinBoard engines, for whole games against stockfish, which
// also referees every move ("go perft 1").
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "uci_client.h"
#include "xboard/engine_lines.h"

namespace e2e {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct EngineCase {
  const char* name;
  const char* program;     // must exist, or the engine's tests are skipped
  const char* definition;  // in examples/
};

// Test names show the case, not its bytes.
inline void PrintTo(const EngineCase& c, std::ostream* os) {
  *os << c.name;
}

inline const EngineCase fairymax{"fairymax", "/usr/games/fairymax", "fairymax.eng"};
inline const EngineCase gnuchess{"gnuchess", "/usr/games/gnuchess", "gnuchess.eng"};
inline const EngineCase phalanx{"phalanx", "/usr/games/phalanx", "phalanx.eng"};
inline const EngineCase sjeng{"sjeng", "/usr/games/sjeng", "sjeng.eng"};
inline const EngineCase hoichess{"hoichess", "/usr/games/hoichess", "hoichess.eng"};
inline const EngineCase fairystockfish{"fairystockfish", "/usr/games/fairy-stockfish",
                                       "fairy-stockfish.eng"};

inline long long Since(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

inline bool IsIn(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

inline int CountBestMoves(const std::vector<std::string>& lines) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                        [](auto& l) { return l.rfind("bestmove", 0) == 0; }));
}

inline bool IsFairyMax(const EngineCase& engine) {
  return std::string(engine.name) == "fairymax";
}

// Why a real-engine test cannot run here, or nothing when it can. Under Wine the one Windows
// engine is Fairy-Max, built with the Windows build.
inline std::optional<std::string> RealEngineMissing(const EngineCase& engine) {
  if (UnderWine() && IsFairyMax(engine)) {
    if (!std::filesystem::exists("/usr/games/stockfish")) return "stockfish not installed";
    std::string why = FairyMaxMissing();
    if (!why.empty()) return why;
    return std::nullopt;
  }
  std::string why = WhyNoRealGame(engine.program);
  if (why.empty()) return std::nullopt;
  return why;
}

// kolvex in front of one engine, in a directory of its own, with the traffic log on. Under Wine
// the engine is the Windows build of Fairy-Max in a folder below, beside the example written
// for Windows that names it.
class Adapter {
 public:
  explicit Adapter(const EngineCase& engine) {
    if (UnderWine() && IsFairyMax(engine)) {
      CopyFairyMax(dir.File("engine"));
      std::string definition =
          ReadTextFile(std::string(KOLVEX_SOURCE_DIR) + "/examples/windows/" + engine.definition);
      WriteTextFile(dir.File("engine/engine.eng"), definition + "\n[OPTIONS]\nLogfile = true\n");
      kolvex = std::make_unique<Kolvex>(std::vector<std::string>{"engine\\engine.eng"}, dir.path());
      return;
    }
    std::string definition =
        ReadTextFile(std::string(KOLVEX_SOURCE_DIR) + "/examples/" + engine.definition);
    WriteTextFile(dir.File("engine.eng"), definition + "\n[OPTIONS]\nLogfile = true\n");
    kolvex = std::make_unique<Kolvex>(std::vector<std::string>{"engine.eng"}, dir.path());
  }

  // "uci", the options, "isready"; the engine's handshake may take a while.
  bool Start(const std::vector<std::string>& options = {}) {
    kolvex->Send("uci");
    if (!kolvex->WaitForPrefix("uciok", 10s)) return false;
    for (const std::string& option : options) kolvex->Send(option);
    return Ready(75000);
  }

  // "isready" answered: kolvex and its engine still run.
  bool Ready(long long timeoutMs = 10000) {
    kolvex->Send("isready");
    return kolvex->WaitForPrefix("readyok", std::chrono::milliseconds(timeoutMs)).has_value();
  }

  void Send(const std::string& line) { kolvex->Send(line); }

  // Lines up to and including the first that starts with prefix; empty after timeout.
  std::vector<std::string> Until(const std::string& prefix, long long timeoutMs) {
    std::vector<std::string> lines;
    auto start = Clock::now();
    for (;;) {
      long long left = timeoutMs - Since(start);
      if (left <= 0) return {};
      std::optional<std::string> line = kolvex->ReadLine(std::chrono::milliseconds(left));
      if (!line) return {};
      lines.push_back(*line);
      if (line->rfind(prefix, 0) == 0) return lines;
    }
  }

  std::vector<std::string> LinesWithin(long long ms) {
    std::vector<std::string> lines;
    auto start = Clock::now();
    for (;;) {
      long long left = ms - Since(start);
      if (left <= 0) return lines;
      std::optional<std::string> line = kolvex->ReadLine(std::chrono::milliseconds(left));
      if (!line) return lines;
      lines.push_back(*line);
    }
  }

  std::string Log() const { return ReadTextFile(dir.File("Kolvex.log")); }

  // Quits, then checks the traffic log: no engine line may reject a move of ours ("Illegal
  // move: sd 3", Phalanx's refusal of a command, rejects none).
  void QuitAndCheckLog() {
    kolvex->Send("quit");
    EXPECT_EQ(kolvex->WaitExit(20s), 0);
    std::istringstream log(Log());
    for (std::string line; std::getline(log, line);) {
      const std::size_t at = line.find(" S> ");
      if (at == std::string::npos) continue;
      std::string text = line.substr(at + 4);
      while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
      EXPECT_NE(xboard::ReadEngineLine(text).kind, xboard::EngineLine::Kind::IllegalMove) << line;
    }
  }

  TempDir dir;
  std::unique_ptr<Kolvex> kolvex;
};

}  // namespace e2e
