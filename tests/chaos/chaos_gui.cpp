#include "chaos_gui.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../fakes/fake_engine_record.h"
#include "../fakes/seeded_random.h"
#include "pipe_process.h"
#include "referee.h"

namespace chaos {
namespace {

// Bounds no wait of the adapter's own comes near, with room for sanitizers and a loaded
// machine: "stop" is answered by the fourth move-timer tick at the latest; "isready" waits
// for an engine start (a second's handshake, InitTime, and up to a minute more for an engine
// that said "done=0"); "quit" waits three seconds for a thinking engine's move and five for a
// hard close.
constexpr long long StopBoundMs = 15000;
constexpr long long ReadyBoundMs = 90000;
constexpr long long QuitBoundMs = 30000;
constexpr long long EngineGoneBoundMs = 10000;
constexpr long long PatientWaitMs = 20000;
constexpr std::size_t TranscriptLines = 600;
constexpr std::size_t MaxGameLength = 300;

const char* const Fens[] = {
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "8/8/8/8/k2Pp2Q/8/8/3K4 b - d3 0 1",
    "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1",
    "R5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1",
    "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",
    "8/P1k5/K7/8/8/8/8/8 w - - 0 1",
    "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1",
    "2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1",
    "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
};

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  for (char c : line) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Adds to a sanitizer's options, keeping what the caller set.
void AddSanitizerOption(const char* variable, const std::string& option) {
  const char* old = std::getenv(variable);
  std::string value = old != nullptr && *old != '\0' ? std::string(old) + ":" + option : option;
  setenv(variable, value.c_str(), 1);
}

// What the GUI does next, by weight (per thousand): while it waits for a "bestmove", and
// while no search is outstanding; the patient GUI's weights leave "stop" and "ponderhit" out.
enum class Action {
  Wait,
  NewSearch,
  Position,
  Stop,
  DoubleStop,
  PonderHit,
  SetOption,
  IsReady,
  Junk,
  Uci,
  Quit
};
struct WeightedAction {
  Action action;
  int weight;
  int patientWeight;
};
const WeightedAction searchActions[] = {
    {Action::Wait, 600, 750},    {Action::Stop, 80, 0},     {Action::PonderHit, 50, 0},
    {Action::SetOption, 70, 80}, {Action::IsReady, 60, 60}, {Action::Junk, 70, 80},
    {Action::Uci, 30, 27},       {Action::Quit, 3, 3},      {Action::DoubleStop, 37, 0},
};
const WeightedAction idleActions[] = {
    {Action::NewSearch, 680, 730}, {Action::SetOption, 80, 80}, {Action::Junk, 60, 60},
    {Action::IsReady, 60, 60},     {Action::Stop, 30, 0},       {Action::PonderHit, 20, 0},
    {Action::Quit, 5, 5},          {Action::Uci, 25, 25},       {Action::Position, 40, 40},
};

template <std::size_t N>
Action Choose(fake::SeededRandom& random, const WeightedAction (&actions)[N], bool patient) {
  long long total = 0;
  for (const WeightedAction& a : actions) total += patient ? a.patientWeight : a.weight;
  long long pick = random.Range(0, total - 1);
  for (const WeightedAction& a : actions) {
    pick -= patient ? a.patientWeight : a.weight;
    if (pick < 0) return a.action;
  }
  return actions[0].action;
}

class Run : private fake::SeededRandom {
 public:
  explicit Run(const Options& options)
      : SeededRandom(options.seed), options_(options), referee_(options.workDir) {}

  Outcome Go();

 private:
  std::string Bool() { return Chance(0.5) ? "true" : "false"; }

  // --- the session ---
  void StartSession();
  void EndSession(int exitCode);
  void Quit();
  std::string File(const std::string& name) const { return options_.workDir + "/" + name; }
  bool EngineDied() const;
  int EnginePid() const;
  bool RealEngine() const { return !options_.engineDefinition.empty(); }
  void NoteEnginePids();
  void CheckSanitizerLogs();

  // --- traffic ---
  void Send(const std::string& line);
  // Reads and checks the adapter's lines for ms; false when the session ended meanwhile.
  bool Pump(long long ms);
  void OnLine(const std::string& line);
  void OnBestMove(const std::string& line, const std::vector<std::string>& words);
  void OnInfo(const std::string& line, const std::vector<std::string>& words);
  void CheckBounds();
  void Fail(const std::string& what);
  // The GUI's last "stop" or "ponderhit" that may have asked for output nobody waits for,
  // for the failure report.
  void NoteStopOrPonderHit(const std::string& command);

  // --- the GUI's actions ---
  void Step();
  void Do(Action action);
  void NewSearch();
  void ChoosePosition();
  std::string GoCommand(bool& ponder, bool& infinite);
  void Stop();
  void PonderHit();
  void IsReady();
  void SetOption();
  void Junk();

  std::string Position() const { return Referee::Extend(base_, moves_); }
  const std::vector<std::string>& Legal(const std::string& position) {
    const std::vector<std::string>& legal = referee_.LegalMoves(position);
    if (!referee_.Ready()) Fail("the referee (stockfish) stopped answering");
    return legal;
  }

  const Options& options_;
  Referee referee_;
  Outcome outcome_;
  bool failed_ = false;
  std::deque<std::string> transcript_;
  long long started_ = NowMs();

  std::unique_ptr<PipeProcess> kolvex_;
  std::vector<int> enginePids_;  // a real engine's processes seen (a restart makes another)
  bool quitSent_ = false;
  long long quitAt_ = 0;
  int readyPending_ = 0;
  long long readySince_ = 0;

  // The search the GUI waits for: its position, when "stop" went out, and when the GUI's
  // patience ends.
  bool outstanding_ = false;
  bool ponderSearch_ = false;
  bool infiniteSearch_ = false;
  std::string goPosition_;  // of the last "go" of this session; empty before it
  long long stopAt_ = -1;
  long long patienceEnds_ = 0;

  std::string lastStopNote_;
  int lastStopStep_ = 0;

  std::string base_ = "position startpos";
  std::vector<std::string> moves_;
  std::string lastBest_;
};

void Run::Fail(const std::string& what) {
  if (failed_) return;
  failed_ = true;
  outcome_.failure = what;
  if (outstanding_ && ponderSearch_) outcome_.failure += " (during \"go ponder\")";
  if (!lastStopNote_.empty())
    outcome_.failure += " (the GUI's last stop or ponderhit, " +
                        std::to_string(outcome_.steps - lastStopStep_) +
                        " steps before: " + lastStopNote_ + ")";
  outcome_.transcript = File("transcript.txt");
  std::ofstream out(outcome_.transcript, std::ios::binary);
  out << "seed " << options_.seed << ", step " << outcome_.steps << ", session "
      << outcome_.sessions << ": " << what << "\n";
  for (const std::string& line : transcript_) out << line << "\n";
}

void Run::Send(const std::string& line) {
  transcript_.push_back(std::to_string(NowMs() - started_) + " > " + line);
  if (transcript_.size() > TranscriptLines) transcript_.pop_front();
  if (kolvex_) kolvex_->Send(line);
}

bool Run::EngineDied() const {
  std::ifstream record(File("engine.record"), std::ios::binary);
  for (std::string line; std::getline(record, line);)
    if (line.rfind("note ", 0) == 0 && line.find("chaos dies") != std::string::npos) return true;
  return false;
}

int Run::EnginePid() const {
  return fake::ReadRecord(File("engine.record")).pid;
}

void Run::CheckSanitizerLogs() {
  for (const auto& entry : std::filesystem::directory_iterator(options_.workDir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("sanitizer", 0) != 0) continue;
    std::ifstream in(entry.path());
    std::string text, line;
    for (int i = 0; i < 12 && std::getline(in, line); ++i) text += line + "\n";
    Fail("a sanitizer reported (" + entry.path().string() + "):\n" + text);
    return;
  }
}

void Run::StartSession() {
  ++outcome_.sessions;
  const std::uint64_t engineSeed = Next();
  const bool terminateHard = Chance(0.3);
  std::string definition;
  if (RealEngine()) {
    std::ifstream in(options_.engineDefinition, std::ios::binary);
    definition.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    definition += "\n[OPTIONS]\n";
  } else {
    std::string script = "chaos " + std::to_string(engineSeed) + "\n";
    // An engine that may outlive its input needs the hard termination to end.
    if (terminateHard && Chance(0.5)) script += "ignore eof\n";
    WriteTextFile(File("engine.script"), script);
    std::filesystem::remove(File("engine.record"));
    definition = "[ENGINE]\nName = Chaos\n[OPTIONS]\n";
    definition += "Program = " + options_.fakeEngine + " " + File("engine.script") + " " +
                  File("engine.record") + "\n";
    definition += "InitTime = " + std::to_string(Range(0, 1)) + "\n";
  }
  definition += std::string("TerminateHard = ") + (terminateHard ? "true" : "false") + "\n";
  definition += "Ponder = " + Bool() + "\nUseUndo = " + Bool() + "\nAnalyze = " + Bool() + "\n";
  // A real engine takes positions the way it announced (HoiChess quits on "edit").
  if (!RealEngine())
    definition += "Edit = " + Pick(std::vector<std::string>{"setboard", "edit", "cb-edit"}) + "\n";
  if (!RealEngine() && Chance(0.1)) definition += "Protocol = 1\n";
  if (Chance(0.2)) definition += "ShowThinkingMove = true\n";
  if (Chance(0.2)) definition += "WhiteScore = true\n";
  if (Chance(0.2)) definition += "Computer = true\n";
  if (Chance(0.3)) definition += "AddHintMove = true\n";
  // A Delay paces every line to the engine: a search's commands then take a while to arrive.
  if (Chance(0.3)) definition += "Delay = " + std::to_string(Range(1, 30)) + "\n";
  if (options_.adapterLog) definition += "Logfile = true\n";
  if (!RealEngine())
    definition +=
        "[EXTRAS]\nThreads = cores %i|spin|1|1|8\nMode = %s|check|true|easy|hard\n"
        "Style = style %s|combo|Normal|Solid|Normal|Risky\n"
        "Book = <readfile> %s|combo|none|none|book\nClear Hash = new|button\n"
        "Personality = personality %s|string\n";
  WriteTextFile(File("chaos.eng"), definition);
  WriteTextFile(File("book.txt"), "; a pre-setup file\nst 1\nsd 4\n");

  transcript_.push_back("--- session " + std::to_string(outcome_.sessions) +
                        (RealEngine() ? ", engine " + options_.engineDefinition
                                      : ", engine seed " + std::to_string(engineSeed)));
  kolvex_ = std::make_unique<PipeProcess>(
      std::vector<std::string>{options_.kolvex, File("chaos.eng")}, options_.workDir);
  quitSent_ = false;
  lastStopNote_.clear();
  readyPending_ = 0;
  outstanding_ = false;
  goPosition_.clear();
  stopAt_ = -1;
  lastBest_.clear();
  enginePids_.clear();
  if (Chance(0.9)) Send("uci");
  IsReady();
  // A GUI starts no search before its first "readyok".
  while (!failed_ && kolvex_ && readyPending_ > 0)
    if (!Pump(50)) break;
}

void Run::NoteEnginePids() {
  if (!kolvex_ || !RealEngine()) return;
  for (int pid : ChildrenOf(kolvex_->Pid()))
    if (std::find(enginePids_.begin(), enginePids_.end(), pid) == enginePids_.end())
      enginePids_.push_back(pid);
}

void Run::EndSession(int exitCode) {
  // 1 says the engine failed the adapter: it died before "quit" (after "quit" was sent while the
  // adapter was already ending, either code is right); 0 is every other end.
  const bool died = !RealEngine() && EngineDied();
  const bool codeRight = died ? (exitCode == 1 || (quitSent_ && exitCode == 0)) : exitCode == 0;
  if (!codeRight) Fail("the adapter's exit code is " + std::to_string(exitCode));
  if (!quitSent_) {
    if (!RealEngine() && EngineDied()) {
      ++outcome_.engineDeaths;
    } else {
      Fail("the adapter ended before \"quit\" while its engine lived");
    }
  }
  std::vector<int> pids = enginePids_;
  if (!RealEngine()) pids = {EnginePid()};
  for (int pid : pids) {
    if (pid <= 0) continue;
    const long long deadline = NowMs() + EngineGoneBoundMs;
    while (ProcessAlive(pid) && NowMs() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (ProcessAlive(pid))
      Fail("the engine process " + std::to_string(pid) + " is left after the adapter ended");
  }
  CheckSanitizerLogs();
  kolvex_.reset();
}

void Run::Quit() {
  Send("quit");
  quitSent_ = true;
  quitAt_ = NowMs();
  while (!failed_ && kolvex_) Pump(100);
}

bool Run::Pump(long long ms) {
  using std::chrono::milliseconds;
  const long long deadline = NowMs() + ms;
  while (!failed_ && kolvex_) {
    const long long left = std::max(0LL, std::min(deadline - NowMs(), 50LL));
    if (std::optional<std::string> line = kolvex_->ReadLine(milliseconds(left))) {
      OnLine(*line);
    } else if (kolvex_->OutputEnded() || left == 0) {
      // The output has ended, or the time is up: has the adapter gone?
      if (std::optional<int> code =
              kolvex_->WaitExit(milliseconds(kolvex_->OutputEnded() ? 20 : 0))) {
        // What it printed while it ended is checked too.
        while (std::optional<std::string> rest = kolvex_->ReadLine(milliseconds(0))) OnLine(*rest);
        EndSession(*code);
        return false;
      }
    }
    CheckBounds();
    if (NowMs() >= deadline) return true;
  }
  return kolvex_ != nullptr;
}

void Run::CheckBounds() {
  const long long now = NowMs();
  if (outstanding_ && stopAt_ >= 0 && now - stopAt_ > StopBoundMs)
    Fail("no \"bestmove\" within " + std::to_string(StopBoundMs) + " ms of \"stop\"");
  if (readyPending_ > 0 && now - readySince_ > ReadyBoundMs)
    Fail("no \"readyok\" within " + std::to_string(ReadyBoundMs) + " ms: the adapter hangs");
  if (quitSent_ && now - quitAt_ > QuitBoundMs)
    Fail("the adapter has not ended " + std::to_string(QuitBoundMs) + " ms after \"quit\"");
}

void Run::OnLine(const std::string& line) {
  transcript_.push_back(std::to_string(NowMs() - started_) + " < " + line.substr(0, 400));
  if (transcript_.size() > TranscriptLines) transcript_.pop_front();
  const std::vector<std::string> words = Words(line);
  if (words.empty()) return;
  if (words[0] == "bestmove") {
    OnBestMove(line, words);
  } else if (words[0] == "info") {
    OnInfo(line, words);
  } else if (line == "readyok" && readyPending_ > 0) {
    --readyPending_;
    readySince_ = NowMs();
    // The engine runs now (again, after a restart): its process is one to see gone at the end.
    NoteEnginePids();
  }
}

void Run::NoteStopOrPonderHit(const std::string& command) {
  lastStopStep_ = outcome_.steps;
  if (!outstanding_)
    lastStopNote_ = "\"" + command + "\" with no search outstanding";
  else if (command == "ponderhit" && !ponderSearch_)
    lastStopNote_ = "\"ponderhit\" during a search that was not pondering";
  else
    lastStopNote_ = "\"" + command + "\" during the search, which its bestmove may have crossed";
}

void Run::OnBestMove(const std::string& line, const std::vector<std::string>& words) {
  ++outcome_.bestMoves;
  if (!outstanding_) {
    Fail("a \"bestmove\" without a \"go\": " + line);
    return;
  }
  // UCI's order: "go ponder" ends with "ponderhit" or "stop", "go infinite" with "stop" only.
  if (ponderSearch_ && stopAt_ < 0) {
    Fail("\"" + line + "\" for \"go ponder\" before \"ponderhit\" or \"stop\"");
    return;
  }
  if (infiniteSearch_ && stopAt_ < 0) {
    Fail("\"" + line + "\" for \"go infinite\" before \"stop\"");
    return;
  }
  const std::string move = words.size() > 1 ? words[1] : "";
  const std::vector<std::string>& legal = Legal(goPosition_);
  if (legal.empty() && move != "0000")
    Fail("\"" + line + "\" where no move exists, after " + goPosition_);
  if (!legal.empty() && !Contains(legal, move))
    Fail("\"" + line + "\" is not legal after " + goPosition_);
  outstanding_ = false;
  lastBest_ = move;
}

void Run::OnInfo(const std::string& line, const std::vector<std::string>& words) {
  for (std::size_t i = 1; i + 1 < words.size(); ++i) {
    if (words[i] != "pv" && words[i] != "currmove") continue;
    if (goPosition_.empty()) {
      Fail("a " + words[i] + " before any \"go\": " + line);
      return;
    }
    if (words[i] == "currmove") {
      ++outcome_.pvMoves;
      if (!Contains(Legal(goPosition_), words[i + 1]))
        Fail("currmove " + words[i + 1] + " is not legal after " + goPosition_ + ": " + line);
      continue;
    }
    std::vector<std::string> played;
    for (std::size_t k = i + 1; k < words.size() && !failed_; ++k) {
      ++outcome_.pvMoves;
      const std::string position = Referee::Extend(goPosition_, played);
      if (!Contains(Legal(position), words[k])) {
        Fail("pv move " + words[k] + " is not legal after " + position + ": " + line);
        return;
      }
      played.push_back(words[k]);
    }
    return;
  }
}

// --- the GUI's actions ---

void Run::IsReady() {
  Send("isready");
  if (readyPending_ == 0) readySince_ = NowMs();
  ++readyPending_;
}

void Run::Stop() {
  Send("stop");
  NoteStopOrPonderHit("stop");
  if (outstanding_ && stopAt_ < 0) stopAt_ = NowMs();
}

void Run::PonderHit() {
  Send("ponderhit");
  NoteStopOrPonderHit("ponderhit");
  ponderSearch_ = false;
  patienceEnds_ = NowMs() + Range(0, 2000);
}

void Run::ChoosePosition() {
  const long long kind = Range(0, 99);
  if (kind < 45) {
    // The game goes on: the engine's move, then the GUI's own.
    if (!lastBest_.empty() && Contains(Legal(Position()), lastBest_)) moves_.push_back(lastBest_);
    const std::vector<std::string>& legal = Legal(Position());
    if (!legal.empty() && Chance(0.9)) moves_.push_back(Pick(legal));
  } else if (kind < 55) {
    for (long long n = Range(1, 3); n > 0 && !moves_.empty(); --n) moves_.pop_back();
  } else if (kind < 65) {
    base_ =
        std::string("position fen ") + Fens[Range(0, static_cast<long long>(std::size(Fens)) - 1)];
    moves_.clear();
  } else if (kind < 72) {
    base_ = "position startpos";
    moves_.clear();
  } else if (kind < 80) {
    base_ = "position startpos";
    moves_.clear();
    for (long long n = Range(0, 40); n > 0; --n) {
      const std::vector<std::string>& legal = Legal(Position());
      if (legal.empty()) break;
      moves_.push_back(Pick(legal));
    }
  }
  if (moves_.size() > MaxGameLength) moves_.clear();
  lastBest_.clear();
}

std::string Run::GoCommand(bool& ponder, bool& infinite) {
  ponder = infinite = false;
  auto clock = [&](long long low, long long high) {
    std::string text =
        " wtime " + std::to_string(Range(low, high)) + " btime " + std::to_string(Range(low, high));
    if (Chance(0.5))
      text += " winc " + std::to_string(Range(0, 2000)) + " binc " + std::to_string(Range(0, 2000));
    if (Chance(0.2)) text += " movestogo " + std::to_string(Range(1, 40));
    return text;
  };
  long long kind = Range(0, 99);
  if (options_.patient && kind >= 62 && kind < 86) kind = Range(86, 99);
  if (kind < 30) return "go" + clock(1000, 300000);
  if (kind < 42) return "go" + clock(1, 500);
  if (kind < 46) return "go wtime 99999999999 btime 99999999999";
  if (kind < 48) return "go wtime 99999999999999999999 btime -99999999999999999999 winc -5";
  if (kind < 56)
    return "go movetime " + std::to_string(Chance(0.8) ? Range(1, 1500) : Range(1, 99999999));
  if (kind < 62) return "go depth " + std::to_string(Range(1, 30));
  if (kind < 74) {
    infinite = true;
    return "go infinite";
  }
  if (kind < 86) {
    ponder = true;
    return "go ponder" + clock(1000, 300000);
  }
  if (kind < 89) return "go";
  if (kind < 92) return "go nodes " + std::to_string(Range(1, 100000));
  if (kind < 94) return "go mate " + std::to_string(Range(1, 5));
  if (kind < 97) {
    const std::vector<std::string>& legal = Legal(Position());
    return "go searchmoves " + (legal.empty() ? std::string("e2e4") : Pick(legal)) + " wtime 5000";
  }
  return "go wtime abc btime " + std::to_string(Range(-100, 100)) + " depth";
}

void Run::NewSearch() {
  ChoosePosition();
  bool ponder = false, infinite = false;
  std::string go = GoCommand(ponder, infinite);
  if (ponder) {
    // The GUI ponders on a reply it predicts: its position holds that move already.
    const std::vector<std::string>& legal = Legal(Position());
    if (!legal.empty()) moves_.push_back(Pick(legal));
  }
  if (Chance(0.1)) Send(Referee::Extend("position startpos", {}));  // a jump the GUI took back
  Send(Position());
  goPosition_ = Position();
  outstanding_ = true;
  ponderSearch_ = ponder;
  infiniteSearch_ = infinite;
  stopAt_ = -1;
  patienceEnds_ = NowMs() + (infinite || ponder ? Range(0, 1500) : Range(0, 3000));
  // A patient GUI waits well past the engine's longest thought before it gives up and quits.
  if (options_.patient) patienceEnds_ = NowMs() + PatientWaitMs;
  ++outcome_.searches;
  Send(go);
}

void Run::SetOption() {
  const std::vector<std::string> options = {
      "Hash value " + std::to_string(Range(1, 256)),
      "Ponder value " + Bool(),
      "ShowThinkingMove value " + Bool(),
      "WhiteScore value " + Bool(),
      "UseUndo value " + Bool(),
      "Analyze value " + Bool(),
      "Computer value " + Bool(),
      "OwnBook value " + Bool(),
      "LevelExtend value " + Pick(std::vector<std::string>{"Progressive", "Strict", "Failsafe"}),
      RealEngine() ? std::string("Edit value setboard")
                   : "Edit value " + Pick(std::vector<std::string>{"setboard", "edit", "cb-edit"}),
      "Delay value " + std::to_string(Chance(0.5) ? Range(0, 3) : Range(0, 30)),
      "AddHintMove value " + Bool(),
      "Protocol value " + std::to_string(RealEngine() ? 2 : Range(1, 2)),
      "InitTime value " + std::to_string(Range(0, 1)),
      "InitString value " + (RealEngine() ? std::string("<empty>")
                                          : Pick(std::vector<std::string>{"easy", "st 1\\nsd 3",
                                                                          "<empty>"})),
      "HashCommand value memory %i",
      "Threads value " + std::to_string(Range(-3, 12)),
      "Mode value " + Bool(),
      "Style value " + Pick(std::vector<std::string>{"Solid", "1", "7", "Aggressive"}),
      "Clear Hash",
      "Personality value " + Pick(std::vector<std::string>{"<empty>", "calm", "a b  c"}),
      "Book value " + Pick(std::vector<std::string>{"none", "book", "1", "../book"}),
      // A hash outside the range the adapter announces reaches the engine as it stands
      // ("memory -5"), and Phalanx dies of it: only the fake engine gets one.
      RealEngine() ? "Hash value 16" : "Hash value -5",
      RealEngine() ? "Hash value 256" : "Hash value 99999999999999999999",
      "Delay value abc",
      "Ponder value <empty>",
      "Nonexistent value 1",
      "Hash value",
  };
  // Left out: Program, Help (starts a document viewer), Logfile (the run's option), Priority
  // and RunIdle (the machine is shared), TerminateHard (the engine's temper was chosen with
  // it); for a real engine also Protocol 1, an InitString and another Edit than setboard
  // (Fairy-Max, which has none, gets edit all the same), which would set it up wrong.
  Send("setoption name " + Pick(options));
}

void Run::Junk() {
  const std::vector<std::string> known = {
      "ucinewgame", "debug on",    "register later", "GO",    "Stop", "stop now",
      "uci extra",  "isready now", "quit now",       "xyzzy", "",     "   ",
      "\t\t",       "setoption",   "setoption name", "QUIT",  "Uci",  "go\x01"};
  std::string line;
  const long long kind = Range(0, 9);
  if (kind < 5) {
    line = Pick(known);
  } else {
    const long long length = kind < 8 ? Range(1, 80) : Range(300, 20000);
    for (long long i = 0; i < length; ++i) {
      char c = static_cast<char>(Next() & 0xff);
      if (c == '\n') c = ' ';
      line += c;
    }
  }
  // Junk must not be a command the GUI means: those are actions of their own.
  const std::vector<std::string> words = Words(line);
  const std::string first = words.empty() ? "" : words[0];
  if (first == "go" || first == "position" || first == "ponderhit" || first == "setoption" ||
      (words.size() == 1 &&
       (first == "stop" || first == "quit" || first == "isready" || first == "uci")))
    line = "x" + line;
  Send(line);
}

void Run::Do(Action action) {
  switch (action) {
    case Action::Wait:
      Pump(Range(2, 80));
      return;
    case Action::NewSearch:
      NewSearch();
      break;
    case Action::Position:
      ChoosePosition();
      Send(Position());
      break;
    case Action::Stop:
      Stop();
      break;
    case Action::DoubleStop:
      Stop();
      Stop();
      break;
    case Action::PonderHit:
      PonderHit();
      break;
    case Action::SetOption:
      SetOption();
      break;
    case Action::IsReady:
      IsReady();
      break;
    case Action::Junk:
      Junk();
      break;
    case Action::Uci:
      Send("uci");
      break;
    case Action::Quit:
      Quit();
      return;
  }
  Pump(Range(0, 30));
}

void Run::Step() {
  ++outcome_.steps;
  if (!kolvex_) {
    StartSession();
    return;
  }
  if (!outstanding_) {
    Do(Choose(*this, idleActions, options_.patient));
    return;
  }
  // The GUI's patience runs out: it stops the search (or, pondering, may find its move
  // played); the patient GUI, which never stops, gives up and quits.
  if (stopAt_ < 0 && NowMs() >= patienceEnds_) {
    if (options_.patient)
      Do(Action::Quit);
    else
      Do(ponderSearch_ && Chance(0.6) ? Action::PonderHit : Action::Stop);
    return;
  }
  Do(Choose(*this, searchActions, options_.patient));
}

Outcome Run::Go() {
  if (!referee_.Ready()) {
    outcome_.failure = "stockfish, the referee, does not answer";
    return outcome_;
  }
  while (!failed_ && outcome_.steps < options_.steps) Step();
  if (!failed_ && kolvex_) Quit();
  if (!failed_) CheckSanitizerLogs();
  outcome_.passed = !failed_;
  if (kolvex_) {
    // A failed run leaves its session as it stands: the adapter is killed, and with it gone an
    // engine that ignores the end of its input would live on.
    kolvex_.reset();
    const int pid = EnginePid();
    if (pid > 0 && ProcessAlive(pid)) kill(pid, SIGKILL);
  }
  return outcome_;
}

}  // namespace

Outcome RunChaos(const Options& options) {
  std::filesystem::create_directories(options.workDir);
  // Sanitizer reports of the adapter and the engine go to files the run looks for.
  const std::string logPath = "log_path=" + options.workDir + "/sanitizer";
  AddSanitizerOption("ASAN_OPTIONS", logPath);
  AddSanitizerOption("TSAN_OPTIONS", logPath);
  AddSanitizerOption("UBSAN_OPTIONS", logPath);
  Run run(options);
  return run.Go();
}

std::string ReplayCommand(const std::string& program, const Options& options) {
  return program + " --seed " + std::to_string(options.seed) + " --steps " +
         std::to_string(options.steps) + (options.patient ? " --patient" : "") +
         (options.engineDefinition.empty() ? "" : " --definition " + options.engineDefinition);
}

}  // namespace chaos
