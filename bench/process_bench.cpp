// Whole-process benchmark: the built kolvex in front of the scripted fake engine, driven over its
// pipes as a GUI drives it. Reports kolvex's own CPU time per thinking line (every thread's time
// on a CPU, from /proc), the median time from "go" to "bestmove" over a 20-move relay in a
// continuing game, and kolvex's peak resident memory.
//
// Usage: kolvex_process_bench [LINES]   (LINES thinking lines per run, default 20000)
//
// Linux only: it reads /proc. The figures are this machine's and vary from run to run; nothing
// here judges them.
#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "chess/board.h"
#include "e2e/harness.h"

namespace {

using namespace std::chrono_literals;

// Figures Polyglot gave for the same work the other way round (a UCI engine behind an xboard
// GUI), measured once on another machine; this program does not run it.
constexpr double ReferenceMicrosPerLine = 75.0;
constexpr double ReferenceRelayMs = 0.10;
constexpr double ReferencePeakMb = 2.2;
constexpr const char* ReferenceLabel = "a fixed reference, measured once on another machine";

constexpr const char* SanLine = "12 35 123 123456 e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5";
constexpr const char* CoordinateLine =
    "12 35 123 123456 e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7 f1e1 b7b5";
constexpr const char* StatusLine = "stat01: 95 890 7 12 30 Nf3";

// A Ruy Lopez of 21 moves each: the GUI plays White's, the fake engine answers with Black's.
const char* const gameMoves[] = {
    "e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6", "b5a4", "g8f6", "e1g1", "f8e7", "f1e1",
    "b7b5", "a4b3", "d7d6", "c2c3", "e8g8", "h2h3", "c6b8", "d2d4", "b8d7", "b1d2", "c8b7",
    "b3c2", "f8e8", "d2f1", "e7f8", "f1g3", "g7g6", "a2a4", "c7c5", "d4d5", "c5c4", "c1g5",
    "h7h6", "g5e3", "d7c5", "d1d2", "h6h5", "e3h6", "f8h6", "d2h6", "c5d3"};
constexpr int GameMoveCount = sizeof gameMoves / sizeof gameMoves[0];

// Sum over the process's threads of their time on a CPU, in nanoseconds.
long long CpuNanoseconds(int pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  long long total = 0;
  DIR* dir = opendir(tasks.c_str());
  if (dir == nullptr) return -1;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
    long long onCpu = 0;
    if (stat >> onCpu) total += onCpu;
  }
  closedir(dir);
  return total;
}

// The process's peak resident set (VmHWM), in kilobytes.
long long PeakKilobytes(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atoll(line.c_str() + 6);
  }
  return -1;
}

// kolvex started on a definition file whose engine is the fake engine with the given rules,
// logging off, and past "readyok".
class Session {
 public:
  explicit Session(const std::string& rules) {
    e2e::WriteTextFile(dir_.File("engine.script"),
                       "on protover: print feature setboard=1 usermove=1 done=1\n" + rules);
    e2e::WriteTextFile(dir_.File("bench.eng"), "[OPTIONS]\nProgram = " + e2e::FakeEngine() + " " +
                                                   dir_.File("engine.script") +
                                                   "\nInitTime = 0\nLogfile = false\n");
    kolvex_ = std::make_unique<e2e::Kolvex>(std::vector<std::string>{"bench.eng"}, dir_.path());
    kolvex_->Send("uci");
    kolvex_->Send("isready");
    ready_ = kolvex_->WaitForPrefix("readyok", 20s).has_value();
  }
  ~Session() {
    kolvex_->Send("quit");
    kolvex_->WaitExit(5s);
  }
  bool Ready() const { return ready_; }
  e2e::Kolvex& Kolvex() { return *kolvex_; }
  int Pid() const { return kolvex_->Pid(); }

 private:
  e2e::TempDir dir_;
  std::unique_ptr<e2e::Kolvex> kolvex_;
  bool ready_ = false;
};

// kolvex's CPU time for one search from the start position in which the engine prints the line
// count times before its move, in nanoseconds; also its peak memory afterwards.
std::optional<long long> SearchCpu(const std::string& line, int count, long long* peakKb) {
  std::string rules = "on go:\n";
  for (int i = 0; i < count; ++i) rules += "  print " + line + "\n";
  rules += "  print move e2e4\n";
  Session session(rules);
  if (!session.Ready()) return std::nullopt;
  const long long before = CpuNanoseconds(session.Pid());
  session.Kolvex().SendRaw("position startpos\ngo wtime 60000 btime 60000\n");
  if (!session.Kolvex().WaitForPrefix("bestmove ", 120s)) return std::nullopt;
  const long long after = CpuNanoseconds(session.Pid());
  if (peakKb) *peakKb = std::max(*peakKb, PeakKilobytes(session.Pid()));
  return after - before;
}

// Own CPU per line: a search with the lines less the same search without them.
std::optional<double> MicrosPerLine(const std::string& line, int count, long long* peakKb) {
  const std::optional<long long> with = SearchCpu(line, count, peakKb);
  const std::optional<long long> without = SearchCpu(line, 0, nullptr);
  if (!with || !without) return std::nullopt;
  return static_cast<double>(*with - *without) / count / 1000.0;
}

struct Relay {
  std::vector<double> ms;  // one per continuing move
  double cpuMicros = 0;    // kolvex's CPU time per continuing move
  long long peakKb = -1;
};

// The GUI's moves one at a time, each answered at once by the engine; the first search starts
// the game, the 20 after it continue it.
std::optional<Relay> MoveRelay() {
  std::string rules;
  for (int k = 1; 2 * k <= GameMoveCount; ++k) {
    rules += "on usermove #" + std::to_string(k) + ": print move " + gameMoves[2 * k - 1] + "\n";
  }
  Session session(rules);
  if (!session.Ready()) return std::nullopt;
  Relay relay;
  std::string moves;
  long long cpuBefore = 0;
  for (int k = 1; 2 * k <= GameMoveCount; ++k) {
    if (k == 2) cpuBefore = CpuNanoseconds(session.Pid());
    moves += std::string(" ") + gameMoves[2 * k - 2];
    const std::string commands =
        "position startpos moves" + moves + "\ngo wtime 60000 btime 60000\n";
    const auto start = std::chrono::steady_clock::now();
    session.Kolvex().SendRaw(commands);
    const std::optional<std::string> best = session.Kolvex().WaitForPrefix("bestmove ", 10s);
    const auto end = std::chrono::steady_clock::now();
    if (!best || best->substr(9, 4) != gameMoves[2 * k - 1]) {
      std::fprintf(stderr, "move %d: expected bestmove %s, got %s\n", k, gameMoves[2 * k - 1],
                   best ? best->c_str() : "nothing");
      return std::nullopt;
    }
    moves += std::string(" ") + gameMoves[2 * k - 1];
    if (k > 1) relay.ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  relay.cpuMicros = static_cast<double>(CpuNanoseconds(session.Pid()) - cpuBefore) /
                    static_cast<double>(relay.ms.size()) / 1000.0;
  relay.peakKb = PeakKilobytes(session.Pid());
  return relay;
}

// The game must be legal, or the relay would measure rejections.
bool GameIsLegal() {
  chess::Board board;
  board.ReadFen(chess::StartFen);
  for (const char* text : gameMoves) {
    chess::Move move = board.ReadMove(text);
    if (move.IsEmpty() || !board.PlayMove(move)) {
      std::fprintf(stderr, "the benchmark's game has an illegal move: %s\n", text);
      return false;
    }
  }
  return true;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int lines = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
  if (!GameIsLegal()) return 1;
  std::printf("kolvex: %s\nfake engine: %s\n", e2e::KolvexBinary().c_str(),
              e2e::FakeEngine().c_str());
  std::printf("Polyglot figures: %s on another machine, not of this run.\n\n", ReferenceLabel);

  long long peakKb = -1;
  struct Workload {
    const char* name;
    const char* line;
    bool hasReference;
  };
  const Workload workloads[] = {
      {"thinking line, 12-move SAN variation", SanLine, true},
      {"thinking line, 12-move coordinate variation", CoordinateLine, false},
      {"status line", StatusLine, false}};
  std::printf("own CPU per line (%d lines a run):\n", lines);
  for (const Workload& workload : workloads) {
    const std::optional<double> micros = MicrosPerLine(workload.line, lines, &peakKb);
    if (!micros) {
      std::fprintf(stderr, "%s: kolvex did not answer\n", workload.name);
      return 1;
    }
    std::printf("  %-44s %7.2f us", workload.name, *micros);
    if (workload.hasReference) std::printf("   Polyglot: %.0f us", ReferenceMicrosPerLine);
    std::printf("\n");
  }

  const std::optional<Relay> relay = MoveRelay();
  if (!relay) return 1;
  const double median = Median(relay->ms);
  std::printf("\nmove relay, \"go\" to \"bestmove\", %zu moves of a continuing game:\n",
              relay->ms.size());
  std::printf("  median %.3f ms (fastest %.3f, slowest %.3f)   Polyglot: %.2f ms\n", median,
              *std::min_element(relay->ms.begin(), relay->ms.end()),
              *std::max_element(relay->ms.begin(), relay->ms.end()), ReferenceRelayMs);
  std::printf("  kolvex's own CPU time per move: %.1f us\n", relay->cpuMicros);

  peakKb = std::max(peakKb, relay->peakKb);
  std::printf("\npeak resident memory (VmHWM), largest of the runs:\n");
  const double peakMb = static_cast<double>(peakKb) / 1024.0;
  std::printf("  %.2f MB   Polyglot: %.1f MB\n", peakMb, ReferencePeakMb);
  return 0;
}
