// Whole-process benchmark: the built kolvex in front of the scripted fake engine, driven over its
// pipes as a GUI drives it, and in the same run Polyglot (Debian's polyglot, which adapts the
// other way: a UCI engine to a WinBoard GUI) in front of the same fake engine scripted as a UCI
// engine, doing the same work the other way round. For each measure it prints kolvex's figure,
// Polyglot's and their ratio:
//
//   own CPU per thinking line   a search in which the engine prints LINES thinking lines with a
//                               12-move variation before its move, less the same search without
//                               them, over the lines: every thread's time on a CPU (from /proc).
//                               kolvex reads the variation in SAN and writes coordinates;
//                               Polyglot reads coordinates and writes SAN.
//   move relay                  "go" to "bestmove" (for Polyglot the move to "move") over 20
//                               moves of a continuing game in which the engine answers at once:
//                               the median, and the adapter's CPU time per move.
//   peak resident memory        VmHWM, the largest of the runs.
//   start-up                    "isready" to "readyok" with the default InitTime, against the
//                               engine's own handshake: launch to its done=1 when it is sent
//                               "xboard" and "protover 2" directly (the fake engine sending done=1
//                               after 5, 20 and 100 ms, and Debian's WinBoard engines that are
//                               installed). kolvex only: Polyglot has no such wait.
//
// Usage: kolvex_process_bench [LINES]   (LINES thinking lines per run, default 20000)
// KOLVEX_BENCH_PREFIX, words separated by blanks, runs kolvex through another program: with
// "valgrind --tool=callgrind" the instructions it executes can be counted, which a busy machine
// does not change.
//
// Linux only: it reads /proc. Each figure is the median of a few runs; they are this machine's
// and vary with its load. Nothing here judges them.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chess/board.h"
#include "e2e/harness.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int Runs = 5;
constexpr int StartRuns = 5;

// The same 12-move variation from the start position, as each adapter reads it.
constexpr const char* SanLine = "12 35 123 123456 e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5";
constexpr const char* CoordinateLine =
    "12 35 123 123456 e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7 f1e1 b7b5";
constexpr const char* StatusLine = "stat01: 95 890 7 12 30 Nf3";
constexpr const char* UciInfoLine =
    "info depth 12 score cp 35 time 1230 nodes 123456 pv e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 "
    "g8f6 e1g1 f8e7 f1e1 b7b5";
// Another variation with nothing in common with the first from its first move on: lines that
// alternate between the two are each read afresh, nothing taken from the line before.
constexpr const char* OtherSanLine = "12 30 123 123456 d4 d5 c4 e6 Nc3 Nf6 Bg5 Be7 e3 O-O Nf3 h6";
constexpr const char* OtherUciInfoLine =
    "info depth 12 score cp 30 time 1230 nodes 123456 pv d2d4 d7d5 c2c4 e7e6 b1c3 g8f6 c1g5 "
    "f8e7 e2e3 e8g8 g1f3 h7h6";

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

// A program on two pipes, driven the same plain way for kolvex, Polyglot and the engines, so
// that the driver's own cost is the same for all: one write per message, reads of whole blocks.
class Program {
 public:
  Program(const std::vector<std::string>& argv, const std::string& dir) {
    signal(SIGPIPE, SIG_IGN);
    int toChild[2], fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) return;
    std::vector<char*> args;
    for (const std::string& word : argv) args.push_back(const_cast<char*>(word.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(toChild[0]);
    close(fromChild[1]);
    in_ = toChild[1];
    out_ = fromChild[0];
    if (rc == 0) pid_ = pid;
  }
  ~Program() {
    if (in_ >= 0) close(in_);
    if (pid_ > 0) {
      const auto deadline = Clock::now() + 2s;
      int status = 0;
      while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (Clock::now() >= deadline) {
          kill(pid_, SIGKILL);
          waitpid(pid_, &status, 0);
          break;
        }
        // Whatever it still prints must not block it.
        char sink[4096];
        pollfd fd{out_, POLLIN, 0};
        if (poll(&fd, 1, 10) > 0 && read(out_, sink, sizeof sink) <= 0) usleep(10000);
      }
    }
    if (out_ >= 0) close(out_);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool Started() const { return pid_ > 0; }
  int Pid() const { return pid_; }

  void Write(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(in_, bytes.data() + done, bytes.size() - done);
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }

  // Reads lines until one starts with prefix (that line is returned) or the time is up; counts
  // the lines read on the way.
  std::optional<std::string> WaitForPrefix(const std::string& prefix,
                                           std::chrono::milliseconds timeout,
                                           long long* lines = nullptr) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
      std::size_t end;
      while ((end = buffer_.find('\n', scanned_)) != std::string::npos) {
        std::string line = buffer_.substr(scanned_, end - scanned_);
        scanned_ = end + 1;
        if (lines != nullptr) ++*lines;
        if (line.rfind(prefix, 0) == 0) {
          Compact();
          return line;
        }
      }
      Compact();
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return std::nullopt;
      pollfd fd{out_, POLLIN, 0};
      if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
      char block[65536];
      const ssize_t n = read(out_, block, sizeof block);
      if (n <= 0) return std::nullopt;
      buffer_.append(block, static_cast<std::size_t>(n));
    }
  }
  // A line that holds word among its words.
  std::optional<std::string> WaitForWord(const std::string& word,
                                         std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return std::nullopt;
      std::optional<std::string> line = WaitForPrefix("", left);
      if (!line) return std::nullopt;
      std::size_t at = 0;
      while ((at = line->find(word, at)) != std::string::npos) {
        const bool starts = at == 0 || (*line)[at - 1] == ' ';
        const std::size_t after = at + word.size();
        if (starts && (after == line->size() || (*line)[after] == ' ' || (*line)[after] == '\r'))
          return line;
        at = after;
      }
    }
  }

 private:
  void Compact() {
    buffer_.erase(0, scanned_);
    scanned_ = 0;
  }

  int pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string buffer_;
  std::size_t scanned_ = 0;
};

// posix_spawn does not search PATH: a bare program name is looked up there.
std::string FindOnPath(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t at = 0;
  while (at <= dirs.size()) {
    const std::size_t end = std::min(dirs.find(':', at), dirs.size());
    const std::string candidate = dirs.substr(at, end - at) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    at = end + 1;
  }
  return name;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// kolvex's command: the prefix of KOLVEX_BENCH_PREFIX, the program and its arguments.
std::vector<std::string> KolvexCommand(const std::vector<std::string>& arguments) {
  std::vector<std::string> command;
  if (const char* prefix = std::getenv("KOLVEX_BENCH_PREFIX")) {
    std::string word;
    for (const char* c = prefix;; ++c) {
      if (*c == ' ' || *c == '\0') {
        if (!word.empty()) command.push_back(word);
        word.clear();
        if (*c == '\0') break;
      } else {
        word += *c;
      }
    }
  }
  if (!command.empty()) command[0] = FindOnPath(command[0]);
  command.push_back(e2e::KolvexBinary());
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

std::string FindPolyglot() {
  for (const char* candidate : {"/usr/games/polyglot", "/usr/bin/polyglot"})
    if (access(candidate, X_OK) == 0) return candidate;
  return {};
}

// One adapter in front of the fake engine running a script, ready for a search.
class Adapter {
 public:
  virtual ~Adapter() = default;
  virtual bool Ready() const = 0;
  virtual int Pid() const = 0;
  // Starts a search from the start position; true once the engine's move (e2e4) has come.
  virtual bool SearchFromStart(long long* lines) = 0;
  // The GUI's move k (1-based) of the game; true once the engine's answer has come.
  virtual bool Move(int k, const std::string& movesSoFar) = 0;
};

class KolvexAdapter : public Adapter {
 public:
  explicit KolvexAdapter(const std::string& rules) {
    e2e::WriteTextFile(dir_.File("engine.script"),
                       "on protover: print feature setboard=1 usermove=1 done=1\n" + rules);
    e2e::WriteTextFile(dir_.File("bench.eng"), "[OPTIONS]\nProgram = " + e2e::FakeEngine() + " " +
                                                   dir_.File("engine.script") +
                                                   "\nLogfile = false\n");
    program_ = std::make_unique<Program>(KolvexCommand({dir_.File("bench.eng")}), dir_.path());
    if (!program_->Started()) return;
    program_->Write("uci\nisready\n");
    ready_ = program_->WaitForPrefix("readyok", 20s).has_value();
  }
  ~KolvexAdapter() override { program_->Write("quit\n"); }
  bool Ready() const override { return ready_; }
  int Pid() const override { return program_->Pid(); }
  bool SearchFromStart(long long* lines) override {
    program_->Write("position startpos\ngo wtime 60000 btime 60000\n");
    return program_->WaitForPrefix("bestmove e2e4", 120s, lines).has_value();
  }
  bool Move(int, const std::string& movesSoFar) override {
    program_->Write("position startpos moves" + movesSoFar + "\ngo wtime 60000 btime 60000\n");
    return program_->WaitForPrefix("bestmove ", 10s).has_value();
  }

 private:
  e2e::TempDir dir_;
  std::unique_ptr<Program> program_;
  bool ready_ = false;
};

class PolyglotAdapter : public Adapter {
 public:
  PolyglotAdapter(const std::string& polyglot, const std::string& rules) {
    e2e::WriteTextFile(dir_.File("engine.script"),
                       "on uci:\n  print id name Fake\n  print uciok\non isready: print readyok\n" +
                           rules);
    program_ = std::make_unique<Program>(
        std::vector<std::string>{polyglot, "-noini", "-ec",
                                 e2e::FakeEngine() + " " + dir_.File("engine.script"), "-log",
                                 "false"},
        dir_.path());
    if (!program_->Started()) return;
    program_->Write("xboard\nprotover 2\n");
    if (!program_->WaitForWord("done=1", 20s)) return;
    program_->Write("accepted usermove\nnew\npost\nping 1\n");
    ready_ = program_->WaitForPrefix("pong 1", 20s).has_value();
  }
  ~PolyglotAdapter() override { program_->Write("quit\n"); }
  bool Ready() const override { return ready_; }
  int Pid() const override { return program_->Pid(); }
  bool SearchFromStart(long long* lines) override {
    program_->Write("go\n");
    return program_->WaitForPrefix("move e2e4", 120s, lines).has_value();
  }
  bool Move(int k, const std::string&) override {
    program_->Write(std::string("time 6000\notim 6000\nusermove ") + gameMoves[2 * k - 2] + "\n");
    return program_->WaitForPrefix("move ", 10s).has_value();
  }

 private:
  e2e::TempDir dir_;
  std::unique_ptr<Program> program_;
  bool ready_ = false;
};

std::unique_ptr<Adapter> MakeAdapter(const std::string& polyglot, const std::string& rules) {
  if (polyglot.empty()) return std::make_unique<KolvexAdapter>(rules);
  return std::make_unique<PolyglotAdapter>(polyglot, rules);
}

// The adapter's CPU time for one search from the start position in which the engine prints
// count lines (lines in turn) before its move, in nanoseconds; its peak memory is kept in peakKb.
std::optional<long long> SearchCpu(const std::string& polyglot,
                                   const std::vector<std::string>& lines, int count,
                                   const char* goWord, long long* peakKb) {
  std::string rules = std::string("on ") + goWord + ":\n";
  for (int i = 0; i < count; ++i) rules += "  print " + lines[i % lines.size()] + "\n";
  rules += polyglot.empty() ? "  print move e2e4\n" : "  print bestmove e2e4\n";
  std::unique_ptr<Adapter> adapter = MakeAdapter(polyglot, rules);
  if (!adapter->Ready()) return std::nullopt;
  const long long before = CpuNanoseconds(adapter->Pid());
  long long read = 0;
  if (!adapter->SearchFromStart(&read)) return std::nullopt;
  const long long after = CpuNanoseconds(adapter->Pid());
  // Every line must have reached the GUI, or the figure would flatter.
  if (read < count) {
    std::fprintf(stderr, "%lld lines of %d reached the GUI\n", read, count);
    return std::nullopt;
  }
  *peakKb = std::max(*peakKb, PeakKilobytes(adapter->Pid()));
  return after - before;
}

// Own CPU per line in one run: a search with the lines less the same search without them.
std::optional<double> MicrosPerLine(const std::string& polyglot,
                                    const std::vector<std::string>& lines, int count,
                                    long long* peakKb) {
  const std::optional<long long> with = SearchCpu(polyglot, lines, count, "go", peakKb);
  long long ignored = 0;
  const std::optional<long long> without = SearchCpu(polyglot, lines, 0, "go", &ignored);
  if (!with || !without) return std::nullopt;
  return static_cast<double>(*with - *without) / count / 1000.0;
}

struct Relay {
  std::vector<double> ms;  // one per continuing move
  double cpuMicros = 0;    // the adapter's CPU time per continuing move
};

// The GUI's moves one at a time, each answered at once by the engine; the first search starts
// the game, the 20 after it continue it.
std::optional<Relay> MoveRelay(const std::string& polyglot, long long* peakKb) {
  Relay relay;
  std::string rules;
  for (int k = 1; 2 * k <= GameMoveCount; ++k) {
    rules += (polyglot.empty() ? "on usermove #" : "on go #") + std::to_string(k) + ": print " +
             (polyglot.empty() ? "move " : "bestmove ") + gameMoves[2 * k - 1] + "\n";
  }
  std::unique_ptr<Adapter> adapter = MakeAdapter(polyglot, rules);
  if (!adapter->Ready()) return std::nullopt;
  std::string moves;
  long long cpuBefore = 0;
  for (int k = 1; 2 * k <= GameMoveCount; ++k) {
    if (k == 2) cpuBefore = CpuNanoseconds(adapter->Pid());
    moves += std::string(" ") + gameMoves[2 * k - 2];
    const auto start = Clock::now();
    if (!adapter->Move(k, moves)) {
      std::fprintf(stderr, "move %d: no answer\n", k);
      return std::nullopt;
    }
    const auto end = Clock::now();
    moves += std::string(" ") + gameMoves[2 * k - 1];
    if (k > 1) relay.ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  relay.cpuMicros = static_cast<double>(CpuNanoseconds(adapter->Pid()) - cpuBefore) /
                    static_cast<double>(relay.ms.size()) / 1000.0;
  *peakKb = std::max(*peakKb, PeakKilobytes(adapter->Pid()));
  return relay;
}

// The same moves sent to the fake engine itself, as kolvex sends them: the time its own part of
// the relay takes, below which no adapter can go.
std::optional<Relay> EngineAloneRelay() {
  e2e::TempDir dir;
  std::string rules;
  for (int k = 1; 2 * k <= GameMoveCount; ++k)
    rules += "on usermove #" + std::to_string(k) + ": print move " + gameMoves[2 * k - 1] + "\n";
  e2e::WriteTextFile(dir.File("engine.script"), rules);
  Program engine({e2e::FakeEngine(), dir.File("engine.script")}, dir.path());
  if (!engine.Started()) return std::nullopt;
  Relay relay;
  for (int k = 1; 2 * k <= GameMoveCount; ++k) {
    const auto start = Clock::now();
    engine.Write(std::string("time 6000\notim 6000\nusermove ") + gameMoves[2 * k - 2] + "\n");
    if (!engine.WaitForPrefix("move ", 10s)) return std::nullopt;
    const auto end = Clock::now();
    if (k > 1) relay.ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  engine.Write("quit\n");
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

// An engine's own handshake: launch to its done=1, sent "xboard" and "protover 2" at once, in
// ms; nothing when it sends none within 3 s.
std::optional<double> EngineHandshakeMs(const std::vector<std::string>& command) {
  e2e::TempDir dir;
  const auto start = Clock::now();
  Program engine(command, dir.path());
  if (!engine.Started()) return std::nullopt;
  engine.Write("xboard\nprotover 2\n");
  const bool done = engine.WaitForWord("done=1", 3s).has_value();
  const auto end = Clock::now();
  engine.Write("quit\n");
  if (!done) return std::nullopt;
  return std::chrono::duration<double, std::milli>(end - start).count();
}

// kolvex's "isready" to "readyok" in front of the engine, with the default InitTime, in ms.
std::optional<double> KolvexStartMs(const std::string& commandLine) {
  e2e::TempDir dir;
  e2e::WriteTextFile(dir.File("engine.eng"),
                     "[OPTIONS]\nProgram = " + commandLine + "\nLogfile = false\n");
  Program kolvex(KolvexCommand({dir.File("engine.eng")}), dir.path());
  if (!kolvex.Started()) return std::nullopt;
  kolvex.Write("uci\n");
  if (!kolvex.WaitForPrefix("uciok", 10s)) return std::nullopt;
  const auto start = Clock::now();
  kolvex.Write("isready\n");
  const bool ready = kolvex.WaitForPrefix("readyok", 70s).has_value();
  const auto end = Clock::now();
  kolvex.Write("quit\n");
  if (!ready) return std::nullopt;
  return std::chrono::duration<double, std::milli>(end - start).count();
}

void Row(const char* measure, const char* unit, double kolvex, std::optional<double> reference,
         const char* goal) {
  std::printf("  %-46s %9.2f %-3s", measure, kolvex, unit);
  if (reference) {
    std::printf(" %9.2f %-3s %6.3f", *reference, unit, kolvex / *reference);
  } else {
    std::printf(" %13s %6s", "-", "-");
  }
  std::printf("   %s\n", goal);
}

}  // namespace

int main(int argc, char** argv) {
  const int lines = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
  if (!GameIsLegal()) return 1;
  const std::string polyglot = FindPolyglot();
  std::printf("kolvex: %s\nfake engine: %s\nPolyglot: %s\n", e2e::KolvexBinary().c_str(),
              e2e::FakeEngine().c_str(),
              polyglot.empty() ? "not installed (apt-get install polyglot): no reference figures"
                               : polyglot.c_str());
  std::printf("medians of %d runs; thinking lines: %d a run\n\n", Runs, lines);
  std::printf("  %-46s %13s %13s %6s   %s\n", "measure", "kolvex", "Polyglot", "ratio", "goal");

  long long kolvexPeak = -1, polyglotPeak = -1;
  // kolvex and Polyglot take turns, so that a change in the machine's load falls on both.
  std::vector<double> san, coordinates, status, reference, alternating, referenceAlternating;
  std::vector<double> relayMs, referenceMs, relayCpu, referenceCpu, aloneMs;
  for (int run = 0; run < Runs; ++run) {
    const std::optional<double> k1 = MicrosPerLine("", {SanLine}, lines, &kolvexPeak);
    const std::optional<double> k2 = MicrosPerLine("", {CoordinateLine}, lines, &kolvexPeak);
    const std::optional<double> k3 = MicrosPerLine("", {StatusLine}, lines, &kolvexPeak);
    const std::optional<double> k4 =
        MicrosPerLine("", {SanLine, OtherSanLine}, lines, &kolvexPeak);
    const std::optional<Relay> relay = MoveRelay("", &kolvexPeak);
    if (!k1 || !k2 || !k3 || !k4 || !relay) {
      std::fprintf(stderr, "kolvex did not answer\n");
      return 1;
    }
    san.push_back(*k1);
    coordinates.push_back(*k2);
    status.push_back(*k3);
    alternating.push_back(*k4);
    relayMs.insert(relayMs.end(), relay->ms.begin(), relay->ms.end());
    relayCpu.push_back(relay->cpuMicros);
    if (const std::optional<Relay> alone = EngineAloneRelay())
      aloneMs.insert(aloneMs.end(), alone->ms.begin(), alone->ms.end());
    if (polyglot.empty()) continue;
    const std::optional<double> p = MicrosPerLine(polyglot, {UciInfoLine}, lines, &polyglotPeak);
    const std::optional<double> p2 =
        MicrosPerLine(polyglot, {UciInfoLine, OtherUciInfoLine}, lines, &polyglotPeak);
    const std::optional<Relay> referenceRelay = MoveRelay(polyglot, &polyglotPeak);
    if (!p || !p2 || !referenceRelay) {
      std::fprintf(stderr, "Polyglot did not answer\n");
      return 1;
    }
    reference.push_back(*p);
    referenceAlternating.push_back(*p2);
    referenceMs.insert(referenceMs.end(), referenceRelay->ms.begin(), referenceRelay->ms.end());
    referenceCpu.push_back(referenceRelay->cpuMicros);
  }
  auto median = [](const std::vector<double>& values) {
    return values.empty() ? std::nullopt : std::optional<double>(Median(values));
  };
  auto fastest = [](const std::vector<double>& values) {
    return values.empty() ? std::nullopt
                          : std::optional<double>(*std::min_element(values.begin(), values.end()));
  };
  Row("CPU per thinking line, 12-move SAN variation", "us", Median(san), median(reference),
      "ratio <= 0.05");
  Row("  two variations in turn, each read afresh", "us", Median(alternating),
      median(referenceAlternating), "");
  Row("CPU per thinking line, 12-move coordinates", "us", Median(coordinates), std::nullopt, "");
  Row("CPU per status line", "us", Median(status), std::nullopt, "");
  Row("move relay, median of 20 moves x runs", "ms", Median(relayMs), median(referenceMs),
      "ratio <= 0.8");
  Row("  fastest move", "ms", *fastest(relayMs), fastest(referenceMs), "");
  Row("  CPU per move", "us", Median(relayCpu), median(referenceCpu), "");
  if (!aloneMs.empty())
    std::printf("  %-46s %9.2f ms   (the fake engine driven directly: no adapter goes below)\n",
                "  the engine alone, median", Median(aloneMs));
  Row("peak resident memory (VmHWM), largest run", "MB", static_cast<double>(kolvexPeak) / 1024.0,
      polyglotPeak > 0 ? std::optional<double>(static_cast<double>(polyglotPeak) / 1024.0)
                       : std::nullopt,
      "ratio <= 0.6");

  std::printf("\nstart-up, \"isready\" to \"readyok\" with the default InitTime (median of %d),\n"
              "against the engine's own handshake (launch to done=1):\n",
              StartRuns);
  std::printf("  %-30s %12s %12s %10s   %s\n", "engine", "kolvex", "engine", "over", "goal");
  struct Engine {
    std::string name;
    std::vector<std::string> command;
  };
  std::vector<Engine> engines;
  e2e::TempDir scripts;
  for (int ms : {5, 20, 100}) {
    const std::string script = scripts.File("done" + std::to_string(ms));
    e2e::WriteTextFile(script, "on protover:\n  sleep " + std::to_string(ms) +
                                   "\n  print feature usermove=1 done=1\n");
    engines.push_back({"fake engine, done=1 after " + std::to_string(ms) + " ms",
                       {e2e::FakeEngine(), script}});
  }
  const std::vector<Engine> debian = {{"Fairy-Max", {"/usr/games/fairymax"}},
                                      {"GNU Chess", {"/usr/games/gnuchess"}},
                                      {"Phalanx", {"/usr/games/phalanx"}},
                                      {"Sjeng", {"/usr/games/sjeng"}},
                                      {"HoiChess", {"/usr/games/hoichess", "-x"}},
                                      {"Fairy-Stockfish", {"/usr/games/fairy-stockfish"}}};
  for (const Engine& engine : debian)
    if (access(engine.command[0].c_str(), X_OK) == 0) engines.push_back(engine);
  for (const Engine& engine : engines) {
    std::string commandLine;
    for (const std::string& word : engine.command) commandLine += (commandLine.empty() ? "" : " ") + word;
    std::vector<double> own, through;
    bool sendsDone = true;
    for (int run = 0; run < StartRuns; ++run) {
      const std::optional<double> handshake = EngineHandshakeMs(engine.command);
      if (!handshake) sendsDone = false;
      else own.push_back(*handshake);
      const std::optional<double> start = KolvexStartMs(commandLine);
      if (start) through.push_back(*start);
    }
    if (through.empty()) {
      std::printf("  %-30s %12s\n", engine.name.c_str(), "no readyok");
      continue;
    }
    const double kolvex = Median(through);
    if (!sendsDone || own.empty()) {
      std::printf("  %-30s %9.1f ms %12s %10s   (no done=1 given \"xboard\" and \"protover 2\" "
                  "at once: InitTime)\n",
                  engine.name.c_str(), kolvex, "-", "-");
      continue;
    }
    const double handshake = Median(own);
    std::printf("  %-30s %9.1f ms %9.1f ms %7.1f ms   <= 20 ms\n", engine.name.c_str(), kolvex,
                handshake, kolvex - handshake);
  }
  return 0;
}
