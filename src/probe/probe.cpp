#include "probe/probe.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "config/definition_writer.h"
#include "config/usage.h"
#include "core/runtime.h"
#include "engine/engine_link.h"
#include "engine/engine_process.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/os_io.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/text.h"
#include "probe/definition_text.h"
#include "probe/probe_steps.h"
#include "xboard/commands.h"
#include "xboard/features.h"

namespace probe {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How long past its "st" an engine may think before it is told "?", and then how long it has.
constexpr milliseconds MoveWait{ThinkSeconds * 2000 + 5000};
constexpr milliseconds MoveNowWait{3000};
constexpr milliseconds PongWait{3000};
constexpr milliseconds UciWait{2000};

void Report(const std::string& message) {
  std::fprintf(stderr, "kolvex-probe: %s\n", message.c_str());
}

enum class Next { Line, TimedOut, Ended };

// The engine as the adapter runs it: its process, its output read line by line, its input
// written without blocking, all on the probe's one thread.
class Engine {
 public:
  // False with why set when the program cannot be started.
  bool Start(const std::string& commandLine, std::string& why) {
    platform::StartFailure failure;
    if (process_.Launch(commandLine, {}, &failure) == 0) {
      why = failure.reason.empty() ? "the system gave no reason" : failure.reason;
      return false;
    }
    loop_.AddReader(process_.TakeOutput());
    io_.engine.Attach(loop_, loop_.AddWriter(process_.TakeInput()));
    return true;
  }

  void Send(const std::string& text) { io_.engine.Send(text); }
  const platform::ProgramFile& Program() const { return process_.Program(); }

  // The next line before deadline. Feature lines are answered here, whenever they come, as the
  // adapter answers them; features holds those of a line that was one.
  Next Read(Clock::time_point deadline, std::string& line, std::vector<xboard::Feature>& features) {
    Next next = Take(deadline, line);
    features.clear();
    if (next == Next::Line && platform::Token(line, 1) == "feature") {
      features = xboard::ReadFeatures(line);
      xboard::Capabilities ignored;
      for (const xboard::Feature& feature : features) Send(xboard::ApplyFeature(ignored, feature));
    }
    return next;
  }

  // How many lines the engine wrote before "quit", and after it.
  int LinesRead() const { return linesRead_; }
  int LinesAfterQuit() const { return linesAfterQuit_; }
  // Whether it wrote a line only a UCI engine writes.
  bool WroteUciLine() const { return wroteUciLine_; }

  // Tells a running engine to quit, and gives it 5 s before it is killed.
  void Quit() {
    if (!process_.IsRunning()) return;
    Send(xboard::Simple(xboard::Command::Kind::Quit).text);
    const std::int64_t start = platform::NowMs();
    bool inputOpen = true;
    for (;;) {
      const bool exited = platform::TryReapProcess(process_.Child());
      const std::int64_t since = platform::NowMs() - start;
      switch (engine::NextEndStep(false, exited, inputOpen, io_.engine.WritesPending(),
                                  static_cast<std::uint32_t>(since))) {
        case engine::EndStep::Done:
          DrainOutput();
          return;
        case engine::EndStep::Kill:
          platform::TerminateProcess(process_.Child());
          platform::WaitForProcessExit(process_.Child(),
                                       static_cast<int>(engine::KilledExitWaitMs));
          DrainOutput();
          return;
        case engine::EndStep::CloseInput:
          io_.engine.Detach();
          inputOpen = false;
          break;
        case engine::EndStep::Wait:
          CountLinesAfterQuit();
          loop_.Wait(engine::EndPollMs);
          break;
      }
    }
  }

 private:
  // What it says while it ends is counted only: an engine whose output is buffered says
  // everything now. Whether its output has ended.
  bool CountLinesAfterQuit() {
    platform::LoopEvent unread;
    while (loop_.Take(unread)) {
      if (unread.kind == platform::LoopEvent::End)
        ended_ = true;
      else if (unread.kind == platform::LoopEvent::Line && !platform::Trim(unread.text).empty())
        ++linesAfterQuit_;
    }
    return ended_;
  }

  // An engine that has exited may still have lines in the pipe (a busy machine reads them
  // late): they are read to the end of its output, for a bounded time.
  void DrainOutput() {
    const std::int64_t until = platform::NowMs() + OutputDrainMs;
    while (!CountLinesAfterQuit()) {
      const std::int64_t left = until - platform::NowMs();
      if (left <= 0) return;
      loop_.Wait(std::min<std::int64_t>(left, engine::EndPollMs));
    }
  }
  static constexpr std::int64_t OutputDrainMs = 2000;

  Next Take(Clock::time_point deadline, std::string& line) {
    platform::LoopEvent event;
    for (;;) {
      while (loop_.Take(event)) {
        if (event.kind == platform::LoopEvent::End) {
          ended_ = true;
          continue;
        }
        if (event.kind != platform::LoopEvent::Line) continue;
        line = platform::Trim(event.text);
        if (line.empty()) continue;
        ++linesRead_;
        if (IsUciLine(line)) wroteUciLine_ = true;
        return Next::Line;
      }
      if (ended_) return Next::Ended;
      const Clock::time_point now = Clock::now();
      if (now >= deadline) return Next::TimedOut;
      loop_.Wait(std::chrono::duration_cast<milliseconds>(deadline - now).count() + 1);
    }
  }

  platform::EventLoop loop_;
  core::Runtime io_;  // its log is never opened: the probe keeps no traffic log
  engine::EngineProcessRecord process_;
  bool ended_ = false;
  int linesRead_ = 0;
  int linesAfterQuit_ = 0;
  bool wroteUciLine_ = false;
};

std::int64_t MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
}

// "xboard" and "protover 2" as the adapter sends them, then the features until the wait ends.
// False when the engine ended meanwhile.
bool AwaitFeatures(Engine& engine, Findings& findings) {
  engine.Send(xboard::Hello(true));
  const Clock::time_point start = Clock::now();
  std::string line;
  std::vector<xboard::Feature> features;
  while (findings.handshake.done1Ms < 0) {
    const Clock::time_point end = start + milliseconds(FeatureWaitEnd(findings.handshake));
    const Next next = engine.Read(end, line, features);
    if (next == Next::Ended) return false;
    if (next == Next::TimedOut) return true;
    for (const xboard::Feature& feature : features) {
      NoteFeature(findings.handshake, feature, MsSince(start));
      findings.features.push_back(feature);
    }
  }
  return true;
}

// An engine that announced no feature may be a UCI engine: one that answers "uci" with its id
// lines and "uciok" needs no adapter. A WinBoard engine at most refuses the word. False when the
// engine ended meanwhile.
bool AskUci(Engine& engine) {
  engine.Send("uci");
  const Clock::time_point end = Clock::now() + UciWait;
  std::string line;
  std::vector<xboard::Feature> features;
  for (;;) {
    const Next next = engine.Read(end, line, features);
    if (next != Next::Line) return next == Next::TimedOut;
    if (line == "uciok") return true;
  }
}

// After the engine's move, what it still prints about that game comes before the "pong".
// False when the engine ended.
bool AwaitPong(Engine& engine, int number) {
  engine.Send(xboard::Ping(number).text);
  const Clock::time_point end = Clock::now() + PongWait;
  std::string line;
  std::vector<xboard::Feature> features;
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
  std::vector<xboard::Feature> features;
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
      engine.Send(xboard::Simple(xboard::Command::Kind::MoveNow).text);
      movedNowAsked = true;
      end = Clock::now() + MoveNowWait;
      continue;
    }
    if (IsMoveLine(line)) break;
    // Before it thinks, a refusal is one of the set-up: the engine would think on another
    // position than the one it is scored for.
    if (!scored && IsSetupRefusal(line)) {
      why = "the engine refused the " + std::string(position.what) + " position: " + line;
      engine.Send(xboard::Simple(xboard::Command::Kind::Force).text);
      return false;
    }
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

// Offers castling in a Chess960 game in each form until the engine takes one. An engine that
// asked for SAN gets O-O from the adapter anyway, and one that cannot play Chess960 nothing.
void MeasureCastlingForm(Engine& engine, Findings& findings) {
  CastlingFindings& castling = findings.castling;
  if (!WhyNoChess960(findings.features).empty() || FeatureValue(findings.features, "san") == "1")
    return;
  castling.measured = true;
  const bool ping = FeatureValue(findings.features, "ping") == "1";
  std::string refused;
  int pong = 100;
  for (xboard::CastlingForm form : castlingForms) {
    engine.Send(CastlingCommands(form, findings.features));
    Clock::time_point end = Clock::now() + MoveWait;
    bool moveNowAsked = false, said = false, taken = false, ended = false;
    std::string line;
    std::vector<xboard::Feature> features;
    for (;;) {
      const Next next = engine.Read(end, line, features);
      if (next == Next::Ended) {
        ended = true;
        break;
      }
      if (next == Next::TimedOut) {
        if (moveNowAsked) break;
        engine.Send(xboard::Simple(xboard::Command::Kind::MoveNow).text);
        moveNowAsked = true;
        end = Clock::now() + MoveNowWait;
        continue;
      }
      if (IsRefusal(line, CastlingText(form))) said = true;
      if (IsMoveLine(line)) {
        taken = !said && AnswersTheCastling(MoveOfLine(line));
        break;
      }
    }
    if (taken) {
      castling.found = true;
      castling.form = form;
      return;
    }
    refused += (refused.empty() ? "" : ", ") + CastlingText(form);
    if (ended || (ping && !AwaitPong(engine, ++pong))) {
      castling.why = "the engine ended when it was offered castling as " + CastlingText(form);
      return;
    }
  }
  castling.why = "the engine took none of " + refused + " as castling in a Chess960 game";
}

// The C library's words for errno after a stream failed; a stream that failed without a word
// from the system is said to have failed.
std::string ReasonOf(int error) {
  return error != 0 ? std::generic_category().message(error) : "the write failed";
}

// FILE, written whole or not at all: the text goes to a file beside it that then replaces it.
class OutputFile {
 public:
  explicit OutputFile(const std::string& name)
      : name_(platform::FileSystemPath(name)),
        partial_(platform::FileSystemPath(name + ".partial")) {}
  ~OutputFile() {
    if (!open_) return;
    out_.close();  // Windows removes no file that is still open
    std::error_code ignored;
    std::filesystem::remove(partial_, ignored);
  }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Made before the engine runs, so that an unwritable FILE is found out at once. False with
  // the system's reason in why.
  bool Open(std::string& why) {
    errno = 0;
    out_.open(partial_, std::ios::binary | std::ios::trunc);
    open_ = out_.is_open();
    if (!open_) why = ReasonOf(errno);
    return open_;
  }
  bool Commit(const std::string& text, std::string& why) {
    errno = 0;
    out_ << text;
    out_.close();
    if (!out_) {
      why = ReasonOf(errno);
      return false;
    }
    std::error_code error;
    std::filesystem::rename(partial_, name_, error);
    if (error) {
      why = error.message();
      return false;
    }
    open_ = false;
    return true;
  }

 private:
  std::filesystem::path name_;
  std::filesystem::path partial_;
  std::ofstream out_;
  bool open_ = false;
};

bool WriteToStandardOutput(const std::string& text) {
  return platform::WriteAll(platform::StdOutput(), text.data(), text.size());
}

// The command line the definition file names: the program as ProgramAsWritten has it.
bool WrittenCommandLine(const Arguments& arguments, const platform::ProgramFile& program,
                        std::string& out) {
  std::string here;
  std::string definition;
  if (!platform::FullPath(".", here)) return false;
  if (!arguments.outputFile.empty() && !platform::FullPath(arguments.outputFile, definition))
    return false;
  const PathStyle style{platform::PathSeparator(), platform::PathSeparator() == '\\'};
  std::vector<std::string> words = arguments.words;
  words[0] = ProgramAsWritten(words[0], program.path, here, definition, style);
  return platform::QuoteCommandLine(words, out) && config::ReadsBackFromOptionsLine(out);
}

// Why what was probed is no WinBoard engine the adapter can run, from what it wrote and whether
// it lived through the handshake: empty when it is one.
std::string WhyNoWinBoardEngine(const Engine& engine, bool handshakeDone) {
  const std::string uci = "this looks like a UCI engine: it needs no adapter";
  if (engine.WroteUciLine()) return "the program answered \"uci\" with \"id\" or \"uciok\": " + uci;
  if (!handshakeDone) return "the engine ended during the handshake";
  if (engine.LinesRead() > 0) return "";
  if (engine.LinesAfterQuit() > 0)
    return "the engine's replies came only after \"quit\": its output to a pipe is buffered, so "
           "every search would end without its move (GNU Chess does this with -x or --xboard: "
           "leave them out)";
  return "the engine gave no feature and no reply at all: " + uci;
}

// The probe after its arguments; what went wrong, or empty when the file is written.
std::string Run(const Arguments& arguments) {
  Findings findings;
  const std::string& program = arguments.words[0];
  std::string given;
  if (!platform::QuoteCommandLine(arguments.words, given) ||
      !config::ReadsBackFromOptionsLine(given))
    return "the command line holds white space a definition file cannot keep";
  std::string launched;
  if (!engine::BuildEngineCommandLine(given, false, "", 0, launched))
    return "the command line is longer than the adapter's 259 characters";
  findings.programName = ProgramFileName(program);

  std::string why;
  std::unique_ptr<OutputFile> output;
  if (!arguments.outputFile.empty()) {
    output = std::make_unique<OutputFile>(arguments.outputFile);
    if (!output->Open(why)) return "cannot write " + arguments.outputFile + ": " + why;
  }

  Engine engine;
  if (!engine.Start(launched, why)) return "cannot start " + program + ": " + why;
  std::string written;
  if (!WrittenCommandLine(arguments, engine.Program(), findings.commandLine) ||
      !engine::BuildEngineCommandLine(findings.commandLine, false, "", 0, written)) {
    engine.Quit();
    return "the command line naming " + engine.Program().path +
           " is longer than the adapter's 259 characters";
  }
  bool handshakeDone = AwaitFeatures(engine, findings);
  if (handshakeDone && !findings.handshake.anyFeature) handshakeDone = AskUci(engine);
  if (handshakeDone && !engine.WroteUciLine()) {
    MeasureMateScores(engine, findings);
    MeasureCastlingForm(engine, findings);
  }
  engine.Quit();
  const std::string notAnEngine = WhyNoWinBoardEngine(engine, handshakeDone);
  if (!notAnEngine.empty()) return notAnEngine;

  const std::string text = DefinitionText(findings);
  if (output != nullptr) {
    if (!output->Commit(text, why)) return "cannot write " + arguments.outputFile + ": " + why;
  } else if (!WriteToStandardOutput(text)) {
    return "cannot write to standard output: " + platform::LastErrorText();
  }
  return "";
}

}  // namespace

int RunProbe(const std::vector<std::string>& words) {
  platform::IgnoreBrokenPipes();
  // "--help" and "--version" start no engine; a program of such a name is "./--help".
  const config::InfoRequest request = config::ReadInfoRequest(words);
  if (request != config::InfoRequest::None) {
    if (WriteToStandardOutput(config::InfoText(request, "kolvex-probe"))) return 0;
    Report("cannot write to standard output: " + platform::LastErrorText());
    return 1;
  }
  Arguments arguments;
  if (!ReadArguments(words, arguments)) {
    Report("usage: kolvex-probe [-o FILE] PROGRAM [ARGUMENTS...] (kolvex-probe --help says more)");
    return 1;
  }
  const std::string failure = Run(arguments);
  if (failure.empty()) return 0;
  Report(failure);
  return 1;
}

}  // namespace probe
