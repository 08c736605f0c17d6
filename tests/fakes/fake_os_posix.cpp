/*
 * Goes straight to the system calls with no buffer between, so written text needs no flush before
 * ExitNow; the only shared state is the descriptor OpenRecord leaves for AppendRecord.
 */
#include <fcntl.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include "fake_os.h"

namespace fake {
namespace {

int recordFd = -1;

void WriteFd(int fd, const std::string& text) {
  std::size_t done = 0;
  // write may accept only part of the text, so each pass resumes after the bytes already taken.
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

long long MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Truncates: 2 s and 345678901 ns give 2000 + 345 = 2345.
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

long long ReadInput(char* buffer, std::size_t n) {
  ssize_t got = read(0, buffer, n);
  return got > 0 ? got : 0;
}

void WriteStream(int stream, const std::string& text) {
  // Streams 1 and 2 are already the descriptor numbers.
  WriteFd(stream, text);
}

bool OpenRecord(const std::string& path) {
  // O_APPEND keeps earlier contents and puts each write at the file's end.
  recordFd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  return recordFd >= 0;
}

void AppendRecord(const std::string& text) {
  if (recordFd >= 0) WriteFd(recordFd, text);
}

std::string ProcessFacts() {
  char cwd[4096];
  std::string dir = getcwd(cwd, sizeof cwd) != nullptr ? cwd : "?";
  return "pid=" + std::to_string(getpid()) +
         " nice=" + std::to_string(getpriority(PRIO_PROCESS, 0)) + " cwd=" + dir;
}

void ExitNow(int code) {
  // Unlike exit, runs no atexit handlers or static destructors.
  _exit(code);
}

}  // namespace fake
