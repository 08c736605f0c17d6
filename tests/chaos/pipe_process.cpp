/*
 * Starts a child program with its standard input and output on pipes, exchanges whole lines with
 * it, and collects its exit code. Fill is the one place that reads the child's output: it cuts
 * bytes into lines and queues them in pending_, from which ReadLine hands them out. WaitExit calls
 * it too, so lines that arrive during a wait stay queued for a later ReadLine. The free functions
 * below inspect other processes through Linux's /proc and write a file.
 */
#include "pipe_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>

extern char** environ;

namespace chaos {

PipeProcess::PipeProcess(const std::vector<std::string>& argv, const std::string& workDir) {
  // An adapter that has ended must fail our writes, not end the run with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  // Close-on-exec keeps the child from inheriting the parent's ends; holding the write end of its
  // own input, it would never see end of file. The copies dup2 makes on 0 and 1 stay open.
  int toChild[2], fromChild[2];
  if (pipe2(toChild, O_CLOEXEC) != 0) return;
  if (pipe2(fromChild, O_CLOEXEC) != 0) {
    close(toChild[0]);
    close(toChild[1]);
    return;
  }
  std::vector<std::string> words = argv;
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // This runs before the exec, so a relative program path containing a slash is resolved from
  // workDir.
  posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, pointers[0], &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With our copy of the output's write end still open, read would never report that the child has
  // ended.
  close(toChild[0]);
  close(fromChild[1]);
  if (rc != 0) {
    close(toChild[1]);
    close(fromChild[0]);
    return;
  }
  pid_ = pid;
  in_ = toChild[1];
  out_ = fromChild[0];
}

// Closing the input first gives the child an end of file to leave on; SIGKILL follows only after
// 500 ms, and the last waitpid leaves no zombie.
PipeProcess::~PipeProcess() {
  if (in_ >= 0) close(in_);
  if (pid_ > 0 && !exitCode_ && !WaitExit(std::chrono::milliseconds(500))) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (out_ >= 0) close(out_);
}

void PipeProcess::Send(const std::string& line) {
  if (in_ < 0) return;
  const std::string text = line + "\n";
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(in_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

bool PipeProcess::Fill(int timeoutMs) {
  if (ended_) return false;
  pollfd p{out_, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) return false;
  char buffer[65536];
  const ssize_t n = read(out_, buffer, sizeof buffer);
  if (n <= 0) {
    ended_ = true;
    return false;
  }
  for (ssize_t i = 0; i < n; ++i) {
    const char c = buffer[i];
    if (c == '\r') continue;
    if (c != '\n') {
      partial_ += c;
      continue;
    }
    // A line may span reads: "ready" and then "ok\n" queue one "readyok".
    pending_.push_back(std::move(partial_));
    partial_.clear();
  }
  return true;
}

std::optional<std::string> PipeProcess::ReadLine(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (next_ >= pending_.size()) {
    pending_.clear();
    next_ = 0;
    // Recomputed each round, since a Fill may bring only part of a line.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (ended_ || left.count() <= 0) return std::nullopt;
    Fill(static_cast<int>(left.count()));
  }
  return std::move(pending_[next_++]);
}

std::optional<int> PipeProcess::WaitExit(std::chrono::milliseconds timeout) {
  // A child can be reaped only once, so the first result is kept.
  if (exitCode_ || pid_ <= 0) return exitCode_;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // Death by a signal gives 128 plus its number, as in a shell: SIGKILL (9) gives 137.
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return exitCode_;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    // Keep reading, so that a chatty program never blocks on a full pipe while it ends.
    if (!Fill(10)) usleep(2000);
  }
}

bool ProcessAlive(int pid) {
  // Plain system calls: the process may end while its file is read, and a stream would throw.
  std::string content;
  const int fd = open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char block[1024];
  ssize_t got;
  while ((got = read(fd, block, sizeof block)) > 0) content.append(block, static_cast<std::size_t>(got));
  close(fd);
  if (got < 0) return false;
  // The name in parentheses may itself contain ')', so the last one counts; the state letter
  // stands two characters on. In "42 (a) b) Z 1" that is Z, a zombie, which counts as ended.
  const std::size_t close = content.rfind(')');
  return close != std::string::npos && close + 2 < content.size() && content[close + 2] != 'Z';
}

// Lists direct children started by the main thread; empty if the process is gone.
std::vector<int> ChildrenOf(int pid) {
  std::vector<int> children;
  std::ifstream list("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  for (int child; list >> child;) children.push_back(child);
  return children;
}

void WriteTextFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

}  // namespace chaos
