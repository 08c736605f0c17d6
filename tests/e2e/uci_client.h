// A test UCI client: drives a UCI program (kolvex, or stockfish as referee and opponent) over
// real pipes.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/process.h"

namespace e2e {

// A UCI program on two pipes, its output collected by a reader thread.
class UciProcess {
 public:
  UciProcess(const std::string& commandLine, const std::string& workDir);
  ~UciProcess();  // kills the program if it still runs, and reaps it
  UciProcess(const UciProcess&) = delete;
  UciProcess& operator=(const UciProcess&) = delete;

  bool Started() const { return child.id != platform::NoProcess; }
  void Send(const std::string& line);
  // The next line of output, or nothing after timeout or at the end of output.
  std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
  // Reads until a line starting with prefix and returns it; the lines before it are appended
  // to skipped. Nothing after timeout.
  std::optional<std::string> WaitForPrefix(const std::string& prefix,
                                           std::chrono::milliseconds timeout,
                                           std::vector<std::string>* skipped = nullptr);
  // Waits for the program to exit; false after timeout.
  bool WaitExit(int timeoutMs);

 private:
  void ReadOutput();

  platform::ChildProcess child;
  bool reaped = false;
  std::thread reader;
  std::mutex mutex;
  std::condition_variable arrived;
  std::deque<std::string> lines;
  bool ended = false;
};

// Stockfish: the legal moves of a position ("go perft 1") and a weak opponent.
class Stockfish {
 public:
  // In Chess960's rules (UCI_Chess960) when chess960: castling is the king taking its rook.
  explicit Stockfish(const std::string& workDir, bool chess960 = false);
  bool Ready() const { return ready; }
  // Coordinate moves legal after the moves from the start position.
  std::vector<std::string> LegalMoves(const std::vector<std::string>& moves);
  // Coordinate moves legal in the position of a "position" command.
  std::vector<std::string> LegalMovesIn(const std::string& position);
  // A move at "Skill Level" 0 in movetimeMs.
  std::string Reply(const std::vector<std::string>& moves, int movetimeMs);
  // The same in the position of a "position" command.
  std::string ReplyIn(const std::string& position, int movetimeMs);
  // The last "score mate N" of a search to depth in the position of a "position" command (N
  // moves to mate for the side to move, negative when it is mated), or nothing.
  std::optional<int> MateScore(const std::string& position, int depth);

 private:
  UciProcess process;
  bool ready = false;
};

// Why a game of program against stockfish cannot run here (a Windows build under Wine, or an
// engine not installed); empty when it can.
std::string WhyNoRealGame(const std::string& program);

// "position startpos" with the moves.
std::string PositionCommand(const std::vector<std::string>& moves);
// "position fen FEN" with the moves.
std::string PositionCommand(const std::string& fen, const std::vector<std::string>& moves);

// Whether text is a move in coordinate notation (e2e4, e7e8q).
bool IsCoordinateMove(const std::string& text);

// The words of a line.
std::vector<std::string> Words(const std::string& line);

}  // namespace e2e
