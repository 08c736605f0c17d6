/*
 * Runs a UCI program as a child process and turns its output into answers a test can use. A reader
 * thread splits the output pipe into lines and queues them under a mutex, while the calling thread
 * sends commands and takes lines off the queue until one starts with the expected prefix. The
 * chess queries built on this send a position, then a go command, and parse what comes back. They
 * must run one at a time, because an answer is recognised only by its prefix.
 */
#include "uci_client.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "harness.h"
#include "platform/os_io.h"

namespace e2e {

UciProcess::UciProcess(const std::string& commandLine, const std::string& workDir) {
  if (!platform::StartProcess(commandLine, workDir, 32, child)) return;
  // Started last, in the body: reader is declared before the mutex and queue that the thread uses,
  // so those must be constructed first.
  reader = std::thread([this] { ReadOutput(); });
}

UciProcess::~UciProcess() {
  if (!Started()) return;
  // Closing its input ends a UCI program politely; a kill is the last resort.
  platform::CloseHandle(child.inputWrite);
  child.inputWrite = platform::NoHandle;
  if (!WaitExit(5000)) {
    platform::TerminateProcess(child);
    platform::ReapProcess(child);
    reaped = true;
  }
  // The thread reads from outputRead until the output ends, so it must be joined before that
  // handle is closed.
  reader.join();
  platform::CloseHandle(child.outputRead);
}

void UciProcess::Send(const std::string& line) {
  if (child.inputWrite == platform::NoHandle) return;
  std::string text = line + "\n";
  platform::WriteAll(child.inputWrite, text.data(), text.size());
}

void UciProcess::ReadOutput() {
  char buffer[4096];
  // Outlives each read, so a line split across two reads is put together: "ready" then "ok\n"
  // queues "readyok".
  std::string partial;
  for (;;) {
    long long n = platform::ReadBytes(child.outputRead, buffer, sizeof buffer);
    if (n <= 0) break;
    // Locked only after the read returns; holding the mutex during a blocking read would stall
    // ReadLine past its timeout.
    std::lock_guard<std::mutex> lock(mutex);
    for (long long i = 0; i < n; ++i) {
      char c = buffer[i];
      if (c == '\r') continue;
      if (c != '\n') {
        partial += c;
        continue;
      }
      lines.push_back(partial);
      partial.clear();
    }
    arrived.notify_all();
  }
  std::lock_guard<std::mutex> lock(mutex);
  // Wakes a waiting ReadLine at once when the output ends, instead of leaving it to run out its
  // timeout.
  ended = true;
  arrived.notify_all();
}

std::optional<std::string> UciProcess::ReadLine(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex);
  arrived.wait_for(lock, timeout, [this] { return !lines.empty() || ended; });
  // Tests the queue, not ended, so lines queued before the program exited are still delivered.
  if (lines.empty()) return std::nullopt;
  std::string line = lines.front();
  lines.pop_front();
  return line;
}

std::optional<std::string> UciProcess::WaitForPrefix(const std::string& prefix,
                                                     std::chrono::milliseconds timeout,
                                                     std::vector<std::string>* skipped) {
  // One deadline covers all the lines read: with a 10 s timeout, a line skipped after 4 s leaves 6
  // s for the rest.
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Zero is let through, so a line already queued can still be taken without waiting.
    if (left.count() < 0) return std::nullopt;
    std::optional<std::string> line = ReadLine(left);
    if (!line) return std::nullopt;
    if (line->rfind(prefix, 0) == 0) return line;
    if (skipped) skipped->push_back(*line);
  }
}

bool UciProcess::WaitExit(int timeoutMs) {
  if (!Started()) return true;
  // A child is waited for successfully only once; later calls, the destructor's included, reuse
  // the remembered result.
  if (reaped) return true;
  reaped = platform::WaitForProcessExit(child, timeoutMs);
  return reaped;
}

Stockfish::Stockfish(const std::string& workDir, bool chess960)
    : process("/usr/games/stockfish", workDir) {
  using namespace std::chrono_literals;
  process.Send("uci");
  if (!process.WaitForPrefix("uciok", 10s)) return;
  if (chess960) process.Send("setoption name UCI_Chess960 value true");
  process.Send("setoption name Skill Level value 0");
  process.Send("setoption name Threads value 1");
  // The readyok comes after the options above have been handled; without it, or without uciok,
  // ready stays false.
  process.Send("isready");
  ready = process.WaitForPrefix("readyok", 10s).has_value();
}

std::vector<std::string> Stockfish::LegalMoves(const std::vector<std::string>& moves) {
  return LegalMovesIn(PositionCommand(moves));
}

std::vector<std::string> Stockfish::LegalMovesIn(const std::string& position) {
  using namespace std::chrono_literals;
  process.Send(position);
  process.Send("go perft 1");
  std::vector<std::string> lines;
  std::vector<std::string> legal;
  // Perft prints one "e2e4: 1" line per move and then the total, which ends the wait. A timeout
  // gives an empty list, just as a position without legal moves does.
  if (!process.WaitForPrefix("Nodes searched", 10s, &lines)) return legal;
  for (const std::string& line : lines) {
    std::size_t colon = line.find(':');
    // Other output may hold a colon too, so the text before it must also look like a move.
    if (colon != std::string::npos && IsCoordinateMove(line.substr(0, colon)))
      legal.push_back(line.substr(0, colon));
  }
  return legal;
}

std::string Stockfish::Reply(const std::vector<std::string>& moves, int movetimeMs) {
  return ReplyIn(PositionCommand(moves), movetimeMs);
}

std::string Stockfish::ReplyIn(const std::string& position, int movetimeMs) {
  using namespace std::chrono_literals;
  process.Send(position);
  process.Send("go movetime " + std::to_string(movetimeMs));
  // The wait is fixed at 10 s, so movetimeMs has to stay well below 10000. From "bestmove e2e4
  // ponder e7e5" the result is "e2e4"; a timeout gives an empty string.
  std::optional<std::string> line = process.WaitForPrefix("bestmove ", 10s);
  return line ? Words(*line).at(1) : std::string();
}

std::optional<int> Stockfish::MateScore(const std::string& position, int depth) {
  using namespace std::chrono_literals;
  process.Send(position);
  process.Send("go depth " + std::to_string(depth));
  std::vector<std::string> lines;
  if (!process.WaitForPrefix("bestmove", 30s, &lines)) return std::nullopt;
  std::optional<int> mate;
  for (const std::string& line : lines) {
    const std::vector<std::string> words = Words(line);
    // Later lines overwrite earlier ones, so the deepest report wins: "score mate 3" followed by
    // "score mate 2" gives 2.
    for (std::size_t i = 0; i + 2 < words.size(); ++i)
      if (words[i] == "score" && words[i + 1] == "mate") mate = std::atoi(words[i + 2].c_str());
  }
  return mate;
}

std::string WhyNoRealGame(const std::string& program) {
  if (UnderWine())
    return "Debian's engines are Linux programs; the Windows build runs Windows engines";
  // program is looked up as a file, so it must be a bare path without arguments.
  if (!std::filesystem::exists(program) || !std::filesystem::exists("/usr/games/stockfish"))
    return "engine not installed";
  return "";
}

std::string PositionCommand(const std::vector<std::string>& moves) {
  std::string text = "position startpos";
  // The word is left out when no moves follow; e2e4 and e7e5 give "position startpos moves e2e4
  // e7e5".
  if (!moves.empty()) text += " moves";
  for (const std::string& move : moves) text += " " + move;
  return text;
}

std::string PositionCommand(const std::string& fen, const std::vector<std::string>& moves) {
  std::string text = "position fen " + fen;
  if (!moves.empty()) text += " moves";
  for (const std::string& move : moves) text += " " + move;
  return text;
}

bool IsCoordinateMove(const std::string& text) {
  auto file = [](char c) { return c >= 'a' && c <= 'h'; };
  auto rank = [](char c) { return c >= '1' && c <= '8'; };
  // The length is checked first, so the indexing below stays in range.
  if (text.size() != 4 && text.size() != 5) return false;
  if (!file(text[0]) || !rank(text[1]) || !file(text[2]) || !rank(text[3])) return false;
  return text.size() == 4 || std::string("qrbn").find(text[4]) != std::string::npos;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

}  // namespace e2e
