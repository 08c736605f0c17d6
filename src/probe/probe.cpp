#include "probe/probe.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "config/definition_writer.h"
#include "core/adapter_state.h"
#include "core/channels.h"
#include "engine/engine_process.h"
#include "engine/engine_startup.h"
#include "engine/feature_reader.h"
#include "platform/os_io.h"
#include "platform/process.h"
#include "platform/text.h"
#include "probe/definition_text.h"
#include "probe/probe_steps.h"

namespace probe {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How long past its "st" an engine may think before it is told "?", and then how long it has.
constexpr milliseconds MoveWait{ThinkSeconds * 2000 + 5000};
constexpr milliseconds MoveNowWait{3000};
constexpr milliseconds PongWait{3000};
// The engine's end is seen by the reader without a line: the wait looks at it this often.
constexpr milliseconds EndCheck{50};

void Report(const std::string& message) {
  std::fprintf(stderr, "kolvex-probe: %s\n", message.c_str());
}

// The engine's lines, queued by the engine reader for the probe's one thread.
struct Inbox {
  std::mutex mutex;
  std::condition_variable arrived;
  std::deque<std::string> lines;
};

Inbox& EngineLines() {
  static Inbox inbox;
  return inbox;
}

bool QueueEngineLine(const std::string& line, std::uint32_t) {
  std::string trimmed = platform::Trim(line);
  if (trimmed.empty()) return true;
  Inbox& inbox = EngineLines();
  {
    std::lock_guard<std::mutex> guard(inbox.mutex);
    inbox.lines.push_back(std::move(trimmed));
  }
  inbox.arrived.notify_one();
  return true;
}

enum class Next { Line, TimedOut, Ended };

// The engine as the adapter runs it: its process, its reader, its input channel.
class Engine {
 public:
  bool Start(const std::string& commandLine) {
    if (engine::EngineProcess.Launch(commandLine) == 0) return false;
    platform::WorkerThread& reader = core::Adapter().engineReader;
    reader.source = engine::EngineProcess.OutputRead();
    reader.context = 0;
    reader.lineHandler = QueueEngineLine;
    reader.Start(0);
    return true;
  }

  void Send(const std::string& text) { core::SendToEngine(text); }

  // The next line before deadline. Feature lines are answered here, whenever they come, as the
  // adapter answers them; features holds those of a line that was one.
  Next Read(Clock::time_point deadline, std::string& line, std::vector<engine::Feature>& features) {
    Next next = Take(deadline, line);
    features.clear();
    if (next == Next::Line && platform::Token(line, 1) == "feature") {
      features = engine::ReadFeatures(line);
      for (const engine::Feature& feature : features) Send("accepted " + feature.name);
    }
    return next;
  }

  // Tells a running engine to quit, and gives it 5 s before it is killed.
  void Quit() {
    if (engine::EngineProcess.IsRunning()) {
      Send("quit");
      engine::EngineProcess.Close(false);
    }
    core::Adapter().engineReader.Stop();
  }

 private:
  static Next Take(Clock::time_point deadline, std::string& line) {
    Inbox& inbox = EngineLines();
    std::unique_lock<std::mutex> lock(inbox.mutex);
    for (;;) {
      if (!inbox.lines.empty()) {
        line = std::move(inbox.lines.front());
        inbox.lines.pop_front();
        return Next::Line;
      }
      // The reader queues a line before its loop can end, and only under the lock.
      if (core::Adapter().engineReader.HasEnded()) return Next::Ended;
      const Clock::time_point now = Clock::now();
      if (now >= deadline) return Next::TimedOut;
      inbox.arrived.wait_for(lock, std::min<Clock::duration>(deadline - now, EndCheck));
    }
  }
};

std::int64_t MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
}

// "xboard" and "protover 2" as the adapter sends them, then the features until the wait ends.
// False when the engine ended meanwhile.
bool AwaitFeatures(Engine& engine, Findings& findings) {
  engine.Send("xboard\nprotover 2");
  const Clock::time_point start = Clock::now();
  std::string line;
  std::vector<engine::Feature> features;
  while (findings.handshake.done1Ms < 0) {
    const Clock::time_point end = start + milliseconds(FeatureWaitEnd(findings.handshake));
    const Next next = engine.Read(end, line, features);
    if (next == Next::Ended) return false;
    if (next == Next::TimedOut) return true;
    for (const engine::Feature& feature : features) {
      NoteFeature(findings.handshake, feature, MsSince(start));
      findings.features.push_back(feature);
    }
  }
  return true;
}

// After the engine's move, what it still prints about that game comes before the "pong".
// False when the engine ended.
bool AwaitPong(Engine& engine, int number) {
  engine.Send("ping " + std::to_string(number));
  const Clock::time_point end = Clock::now() + PongWait;
  std::string line;
  std::vector<engine::Feature> features;
  for (;;) {
    const Next next = engine.Read(end, line, features);
    if (next != Next::Line) return next == Next::TimedOut;
    if (platform::Token(line, 1) == "pong" && platform::Token(line, 2) == std::to_string(number))
      return true;
  }
}

// The score of the engine's last thinking line before its move in one mate position. False
// when it gave none; why then says so, and ended whether the engine is gone.
bool ThinkOn(Engine& engine, const MatePosition& position, const Findings& findings,
             std::int64_t& score, std::string& why, bool& ended) {
  engine.Send(ThinkCommands(position.fen, findings.features));
  Clock::time_point end = Clock::now() + MoveWait;
  bool movedNowAsked = false;
  bool scored = false;
  std::string line;
  std::vector<engine::Feature> features;
  for (;;) {
    const Next next = engine.Read(end, line, features);
    if (next == Next::Ended) {
      why = std::string("the engine ended while it thought on the ") + position.what;
      ended = true;
      return false;
    }
    if (next == Next::TimedOut) {
      if (movedNowAsked) {
        why = std::string("the engine did not move in the ") + position.what;
        return false;
      }
      engine.Send("?");
      movedNowAsked = true;
      end = Clock::now() + MoveNowWait;
      continue;
    }
    if (IsMoveLine(line)) break;
    std::int64_t lineScore = 0;
    if (ReadThinkingScore(line, lineScore)) {
      score = lineScore;
      scored = true;
    }
  }
  if (!scored) why = std::string("the engine moved in the ") + position.what + " without thinking";
  return scored;
}

void MeasureMateScores(Engine& engine, Findings& findings) {
  MateScores& mate = findings.mate;
  const bool ping = FeatureValue(findings.features, "ping") == "1";
  bool ended = false;
  for (const MatePosition& position : matePositions) {
    if (!ThinkOn(engine, position, findings, mate.scores[mate.count], mate.why, ended)) break;
    ++mate.count;
    if (ping && !AwaitPong(engine, mate.count)) {
      mate.why = "the engine ended after the " + std::string(position.what);
      ended = true;
      break;
    }
  }
  if (ended) Report(mate.why + "; the file has no MateScore");
}

// FILE, written whole or not at all: the text goes to a file beside it that then replaces it.
class OutputFile {
 public:
  explicit OutputFile(std::string name) : name_(std::move(name)), partial_(name_ + ".partial") {}
  ~OutputFile() {
    if (!open_) return;
    out_.close();  // Windows removes no file that is still open
    std::error_code ignored;
    std::filesystem::remove(partial_, ignored);
  }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Made before the engine runs, so that an unwritable FILE is found out at once.
  bool Open() {
    out_.open(partial_, std::ios::binary | std::ios::trunc);
    open_ = out_.is_open();
    return open_;
  }
  bool Commit(const std::string& text) {
    out_ << text;
    out_.close();
    if (!out_) return false;
    std::error_code error;
    std::filesystem::rename(partial_, name_, error);
    if (error) return false;
    open_ = false;
    return true;
  }

 private:
  std::string name_;
  std::string partial_;
  std::ofstream out_;
  bool open_ = false;
};

bool WriteToStandardOutput(const std::string& text) {
  return platform::WriteAll(platform::StdOutput(), text.data(), text.size());
}

// The probe after its arguments; what went wrong, or empty when the file is written.
std::string Run(const Arguments& arguments) {
  Findings findings;
  const std::string& program = arguments.words[0];
  if (!platform::QuoteCommandLine(arguments.words, findings.commandLine) ||
      !config::ReadsBackFromOptionsLine(findings.commandLine))
    return "the command line holds white space a definition file cannot keep";
  std::string launched;
  if (!engine::BuildEngineCommandLine(findings.commandLine, false, "", 0, launched))
    return "the command line is longer than the adapter's 259 characters";
  findings.programName = ProgramFileName(program);
  findings.cores = std::thread::hardware_concurrency();

  std::unique_ptr<OutputFile> output;
  if (!arguments.outputFile.empty()) {
    output = std::make_unique<OutputFile>(arguments.outputFile);
    if (!output->Open()) return "cannot write " + arguments.outputFile;
  }

  Engine engine;
  if (!engine.Start(launched)) return "cannot start " + program;
  const bool handshakeDone = AwaitFeatures(engine, findings);
  if (handshakeDone) MeasureMateScores(engine, findings);
  engine.Quit();
  if (!handshakeDone) return "the engine ended during the handshake";

  const std::string text = DefinitionText(findings);
  if (output != nullptr) {
    if (!output->Commit(text)) return "cannot write " + arguments.outputFile;
  } else if (!WriteToStandardOutput(text)) {
    return "cannot write to standard output";
  }
  return "";
}

}  // namespace

int RunProbe(int argc, char** argv) {
  platform::IgnoreBrokenPipes();
  Arguments arguments;
  if (!ReadArguments(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), arguments)) {
    Report("usage: kolvex-probe [-o FILE] PROGRAM [ARGUMENTS...]");
    return 1;
  }
  const std::string failure = Run(arguments);
  if (failure.empty()) return 0;
  Report(failure);
  return 1;
}

}  // namespace probe
