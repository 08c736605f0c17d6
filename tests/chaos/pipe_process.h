// A program on two pipes for the chaos runs (kolvex, and stockfish as referee): lines in,
// lines out, its exit code. POSIX only, like the chaos runs.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace chaos {

class PipeProcess {
 public:
  // Starts argv (the program first, looked up on PATH) in workDir; standard error is dropped.
  PipeProcess(const std::vector<std::string>& argv, const std::string& workDir);
  // Closes its input and gives it a moment to end; then kills and reaps it.
  ~PipeProcess();
  PipeProcess(const PipeProcess&) = delete;
  PipeProcess& operator=(const PipeProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  int Pid() const { return pid_; }
  void Send(const std::string& line);  // a line feed is appended; a failed write is ignored
  // The next line of output (carriage returns dropped), or nothing after timeout or at the end.
  std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
  bool OutputEnded() const { return ended_ && pending_.empty(); }
  // The exit code once it has exited (128 + the signal when a signal ended it), or nothing.
  std::optional<int> WaitExit(std::chrono::milliseconds timeout);

 private:
  bool Fill(int timeoutMs);
  int pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string partial_;
  std::vector<std::string> pending_;
  std::size_t next_ = 0;
  bool ended_ = false;
  std::optional<int> exitCode_;
};

// Whether a process with this id exists and is not a zombie.
bool ProcessAlive(int pid);
// The ids of a process's children (from /proc), none when it is gone.
std::vector<int> ChildrenOf(int pid);
void WriteTextFile(const std::string& path, const std::string& content);

}  // namespace chaos
