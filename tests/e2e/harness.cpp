/*
 * Starts programs for the tests, talks to them and looks at what is running. A Kolvex object
 * spawns the binary with pipes on its input and output: what is sent passes through SendRaw, what
 * comes back passes through Fill, and both tell the ledger, whose faults become test failures in
 * the destructor. ReadLine, WaitFor and WaitExit are all built on Fill, so output is read only
 * while one of them runs. RunProgram is the one-shot counterpart, which collects output in files
 * and returns it at the end. The environment decides which binaries run and whether they go
 * through Wine, and the process queries read /proc.
 */
#include "harness.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

// Both spawns pass this on, so a child inherits the test's whole environment.
extern char** environ;

namespace e2e {

std::string ReadProcFile(const std::string& path) {
  std::string content;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return content;
  char block[4096];
  for (;;) {
    const ssize_t got = read(fd, block, sizeof block);
    if (got <= 0) {
      // What was read before the failure is dropped, so callers get no half of a file to parse.
      if (got < 0) content.clear();
      break;
    }
    content.append(block, static_cast<std::size_t>(got));
  }
  close(fd);
  return content;
}


namespace {

// A variable that is set but empty counts as unset and gives the fallback.
std::string FromEnvironment(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : fallback;
}

// The argument vector posix_spawn takes: the words, then a null pointer.
std::vector<char*> ArgumentPointers(std::vector<std::string>& words) {
  // The pointers lead into the strings of words, so words must outlive them and stay unchanged
  // until the spawn has returned.
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

std::string KolvexBinary() {
  return FromEnvironment("KOLVEX_E2E_BINARY", KOLVEX_BINARY);
}
std::string FakeEngine() {
  return FromEnvironment("KOLVEX_E2E_FAKE_ENGINE", KOLVEX_FAKE_ENGINE);
}

std::string ProbeBinary() {
  return FromEnvironment("KOLVEX_E2E_PROBE_BINARY", KOLVEX_PROBE_BINARY);
}

// Splits at white space with no quoting: "nice -n 5" gives three words, and a path with a blank in
// it would give two. Unset gives no words, and the binary then runs directly.
std::vector<std::string> BinaryPrefix() {
  std::vector<std::string> words;
  std::istringstream in(FromEnvironment("KOLVEX_E2E_PREFIX", ""));
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Looks at the file name of each word, so "/usr/bin/wine64" counts, and so does wine behind
// another program, as in "nice wine".
bool UnderWine() {
  for (const std::string& word : BinaryPrefix())
    if (std::filesystem::path(word).filename().string().rfind("wine", 0) == 0) return true;
  return false;
}

std::string SeenByKolvex(const std::string& path) {
  // Only absolute paths are rewritten; a relative one comes back as it is, even under Wine.
  if (!UnderWine() || path.empty() || path[0] != '/') return path;
  std::string windows = "Z:" + path;
  for (char& c : windows)
    if (c == '/') c = '\\';
  return windows;
}

std::string StartAtClass() {
  return FromEnvironment("KOLVEX_E2E_START_AT_CLASS", "");
}

std::string ReportExit() {
  return FromEnvironment("KOLVEX_E2E_REPORT_EXIT", "");
}

namespace {

// Fairy-Max's files for the build under test; empty when they are not there.
std::vector<std::filesystem::path> FairyMaxFiles() {
  namespace fs = std::filesystem;
  if (!UnderWine()) {
    if (!fs::exists("/usr/games/fairymax")) return {};
    return {"/usr/games/fairymax"};
  }
  const fs::path folder = FromEnvironment("KOLVEX_E2E_FAIRYMAX", "");
  if (folder.empty() || !fs::exists(folder / "fairymax.exe") || !fs::exists(folder / "fmax.ini"))
    return {};
  // The program must stay first: CopyFairyMax returns the path of files[0] as the one to run.
  return {folder / "fairymax.exe", folder / "fmax.ini"};
}

}  // namespace

std::string SharedTool(const std::string& name) {
  return (std::filesystem::path(KOLVEX_SOURCE_DIR).parent_path() / "shared" / "tools" / name)
      .string();
}

std::string FairyMaxMissing() {
  if (!FairyMaxFiles().empty()) return "";
  return UnderWine() ? "KOLVEX_E2E_FAIRYMAX names no folder with fairymax.exe and fmax.ini"
                     : "/usr/games/fairymax is not installed";
}

std::string CopyFairyMax(const std::string& directory) {
  namespace fs = std::filesystem;
  const std::vector<fs::path> files = FairyMaxFiles();
  if (files.empty()) return "";
  fs::create_directories(fs::path(directory));
  for (const fs::path& file : files)
    fs::copy_file(file, fs::path(directory) / file.filename(),
                  fs::copy_options::overwrite_existing);
  return directory + "/" + files[0].filename().string();
}

std::vector<int> RunningPrograms(const std::string& name) {
  std::vector<int> found;
  for (int pid : ChildrenOf(getpid())) {
    const std::string line = ReadProcFile("/proc/" + std::to_string(pid) + "/cmdline");
    // In /proc the words of a command line are separated by null bytes. The length 2 is needed
    // because the literal " \0" would otherwise end at its null byte and leave only the blank to
    // cut at. With no separator found, the whole line is the first word.
    std::string first = line.substr(0, line.find_first_of(std::string(" \0", 2)));
    // The size check comes before the subtraction, which would wrap round for a first word shorter
    // than name. The match is on the end alone: "/tmp/a/kolvex.exe" fits "kolvex.exe".
    if (ProcessAlive(pid) && first.size() >= name.size() &&
        first.compare(first.size() - name.size(), name.size(), name) == 0)
      found.push_back(pid);
  }
  return found;
}

bool SameWithSystemReason(const std::string& actual, const std::string& expected) {
  if (!UnderWine()) return actual == expected;
  const std::size_t words = expected.rfind(": ");
  if (words == std::string::npos) return actual == expected;
  const std::string reason = expected.substr(words + 2);
  bool posixWords = false;
  for (const char* known : {"No such file or directory", "Not a directory", "Permission denied",
                            "Is a directory"})
    if (reason.rfind(known, 0) == 0) posixWords = true;
  // Only the reasons listed above may differ in wording; a message that ends in anything else must
  // match exactly, under Wine too.
  if (!posixWords) return actual == expected;
  const std::string head = expected.substr(0, words + 2);
  // With "x: Not a directory\n" expected, the head is "x: ", and "x: Bad path.\n" passes: same
  // head, same last character. At least two characters must follow the head, so "x: \n" with no
  // reason fails.
  return actual.size() > head.size() + 1 && actual.compare(0, head.size(), head) == 0 &&
         actual.back() == expected.back();
}

TempDir::TempDir() {
  std::string templ = (std::filesystem::temp_directory_path() / "kolvex-e2e-XXXXXX").string();
  // mkdtemp replaces the six X in place, so it needs a writable copy that ends in a null byte.
  std::vector<char> buffer(templ.begin(), templ.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = buffer.data();
}

TempDir::~TempDir() {
  // With an error code remove_all reports a failure instead of throwing, which a destructor must
  // not do.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void WriteTextFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

// A file that cannot be opened reads as empty, the same as an empty one.
std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string current;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(current);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  // Text after the last line feed counts as a line, but a final line feed adds no empty one:
  // "a\n\nb" and "a\n\nb\n" both give "a", "" and "b".
  if (!current.empty()) lines.push_back(current);
  return lines;
}

Kolvex::Kolvex(const std::vector<std::string>& args, const std::string& workDir,
               const std::vector<std::string>& prefix, const std::vector<std::string>& launcher,
               const std::string& binary) {
  // A kolvex that has exited must fail our writes, not kill the test with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  int toChild[2], fromChild[2];
  // Close-on-exec keeps our pipe ends out of every program started. A child holding a copy of the
  // input's write end would keep kolvex from seeing the end of its input. The copies dup2 makes on
  // 0, 1 and 2 do not carry the flag, so the child keeps those.
  if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  std::string errorTemplate =
      (std::filesystem::temp_directory_path() / "kolvex-e2e-stderr-XXXXXX").string();
  int errorFd = mkostemp(errorTemplate.data(), O_CLOEXEC);
  if (errorFd < 0) throw std::runtime_error("mkostemp failed");
  errorPath_ = errorTemplate;
  // Each program runs the one after it, so the order matters: prefix, BinaryPrefix(), the exit
  // reporter, launcher, binary, args. The first word is the one spawned.
  std::vector<std::string> argv = prefix;
  for (const auto& word : BinaryPrefix()) argv.push_back(word);
  if (UnderWine() && !ReportExit().empty()) argv.push_back(ReportExit());
  argv.insert(argv.end(), launcher.begin(), launcher.end());
  argv.push_back(binary.empty() ? KolvexBinary() : binary);
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv = ArgumentPointers(argv);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errorFd, 2);
  posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, cargv[0], &actions, nullptr, cargv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The child has its own copies by now. If ours of the output's write end stayed open, Fill would
  // never see the end of output after the child exits.
  close(toChild[0]);
  close(fromChild[1]);
  close(errorFd);
  if (rc != 0) {
    unlink(errorPath_.c_str());
    throw std::runtime_error("spawn failed");
  }
  pid_ = pid;
  in_ = toChild[1];
  out_ = fromChild[0];
}

// Closing the input first gives kolvex the chance to leave by itself within 200 ms. After that it
// is killed, and the blocking waitpid reaps it so that no zombie remains. The ledger is asked
// last, when it has heard of the closed input and of the output read during the wait.
Kolvex::~Kolvex() {
  CloseInput();
  if (!exitCode_ && pid_ > 0) {
    if (!WaitExit(std::chrono::milliseconds(200))) {
      kill(pid_, SIGKILL);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
  }
  if (out_ >= 0) close(out_);
  unlink(errorPath_.c_str());
  for (const std::string& fault : ledger_.Faults()) ADD_FAILURE() << "best-move promise: " << fault;
}

std::string Kolvex::StandardError() const {
  return ReadTextFile(errorPath_);
}

void Kolvex::Send(const std::string& line) {
  SendRaw(line + "\n");
}

void Kolvex::SendRaw(const std::string& bytes) {
  // Once the input is closed, nothing is written and the ledger hears nothing.
  if (in_ < 0) return;
  // The ledger takes whole lines, so an unfinished one waits in sentPartial_ for a later call: "go
  // inf" and then "inite\n" are recorded once, as "go infinite". Recording does not depend on the
  // write below succeeding.
  for (char c : bytes) {
    if (c != '\n') {
      sentPartial_ += c;
      continue;
    }
    ledger_.Sent(sentPartial_);
    sentPartial_.clear();
  }
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  // A pipe may take only part of the bytes, so the rest is offered again. A signal's interruption
  // is retried; any other failure, such as a child that has exited, ends the call silently.
  while (left > 0) {
    ssize_t n = write(in_, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    left -= static_cast<std::size_t>(n);
  }
}

void Kolvex::CloseInput() {
  if (in_ >= 0) close(in_);
  // The -1 makes a second call harmless, and there is one whenever a test closes the input before
  // the destructor does.
  in_ = -1;
  ledger_.InputClosed();
}

// Waits once and reads at most one block. True means that bytes came, not that a line is complete:
// "readyok\nbest" adds the line "readyok" and leaves "best" in pending_ for the next block.
bool Kolvex::Fill(std::chrono::milliseconds timeout) {
  if (eof_) return false;
  pollfd p{out_, POLLIN, 0};
  int ready = poll(&p, 1, static_cast<int>(timeout.count()));
  if (ready <= 0) return false;
  char buffer[4096];
  ssize_t n = read(out_, buffer, sizeof buffer);
  // When the child's end is closed, poll reports the pipe as ready and read gives 0. An unfinished
  // last line then stays in pending_ and does not reach lines_.
  if (n <= 0) {
    eof_ = true;
    ledger_.OutputEnded();
    return false;
  }
  pending_.append(buffer, static_cast<std::size_t>(n));
  std::size_t pos;
  while ((pos = pending_.find('\n')) != std::string::npos) {
    lines_.push_back(pending_.substr(0, pos));
    ledger_.Received(lines_.back());
    pending_.erase(0, pos + 1);
  }
  return true;
}

std::optional<std::string> Kolvex::ReadLine(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  // Lines already split off are handed out first, without looking at the clock or at the end of
  // output. nextLine_ only moves forward, and lines_ keeps what was read for Lines().
  while (nextLine_ >= lines_.size()) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || eof_) return std::nullopt;
    Fill(left);
  }
  return lines_[nextLine_++];
}

std::optional<std::string> Kolvex::WaitFor(const std::function<bool(const std::string&)>& pred,
                                           std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // The one deadline covers all lines together. After it has passed, a zero time-out still lets
    // ReadLine hand over lines that were already read, so these are tested too. Lines that pred
    // refuses are used up.
    auto line = ReadLine(left.count() > 0 ? left : std::chrono::milliseconds(0));
    if (!line) return std::nullopt;
    if (pred(*line)) return line;
  }
}

std::optional<std::string> Kolvex::WaitForPrefix(const std::string& prefix,
                                                 std::chrono::milliseconds timeout) {
  return WaitFor([&](const std::string& l) { return l.rfind(prefix, 0) == 0; }, timeout);
}

std::optional<int> Kolvex::WaitExit(std::chrono::milliseconds timeout) {
  // A child can be reaped only once, so the code is kept and later calls answer from it.
  if (exitCode_) return exitCode_;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    int status = 0;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      // A death by signal is told the way shells do it: SIGKILL, number 9, gives 137.
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return exitCode_;
    }
    // The deadline is checked after waitpid, so even a zero time-out notices a child that has
    // already exited.
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    // Keep draining output so a chatty child never blocks on a full pipe.
    Fill(std::chrono::milliseconds(10));
  }
}

ProgramResult RunProbe(const std::vector<std::string>& args, const std::string& workDir,
                       std::chrono::milliseconds timeout) {
  std::vector<std::string> argv = BinaryPrefix();
  if (UnderWine() && !ReportExit().empty()) argv.push_back(ReportExit());
  argv.push_back(ProbeBinary());
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv, workDir, timeout);
}

ProgramResult RunProgram(const std::vector<std::string>& words, const std::string& workDir,
                         std::chrono::milliseconds timeout) {
  TempDir outputs;
  // With files instead of pipes the program cannot block on output nobody reads, and this function
  // need only wait for it. The directory goes away on return, after both files have been read.
  const std::string out = outputs.File("out"), err = outputs.File("err");
  std::vector<std::string> argv = words;
  std::vector<char*> cargv = ArgumentPointers(argv);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, cargv[0], &actions, nullptr, cargv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("spawn failed");

  ProgramResult result;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      // Reaps the killed program and leaves exitCode empty; what it had written until then is
      // still returned.
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  result.out = ReadTextFile(out);
  // A Windows build writes its messages with carriage returns.
  for (char c : ReadTextFile(err))
    if (c != '\r') result.err += c;
  return result;
}

bool ProcessAlive(int pid) {
  const std::string content = ReadProcFile("/proc/" + std::to_string(pid) + "/stat");
  // The file reads "42 (name) S 17 ...", and the name may itself hold blanks and parentheses, so
  // only the last ")" ends it reliably. The state letter stands two characters further on. A
  // process that is gone reads as empty and counts as not alive.
  const std::size_t close = content.rfind(')');
  return close != std::string::npos && close + 2 < content.size() && content[close + 2] != 'Z';
}

std::vector<int> ChildrenOf(int pid) {
  std::vector<int> children;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return children;
  while (dirent* entry = readdir(proc)) {
    int candidate = std::atoi(entry->d_name);
    // atoi gives 0 for entries that are no process ids, such as "self".
    if (candidate <= 0) continue;
    const std::string content = ReadProcFile(std::string("/proc/") + entry->d_name + "/stat");
    const std::size_t close = content.rfind(')');
    // The process ended between the listing and the read.
    if (close == std::string::npos) continue;
    std::istringstream rest(content.substr(close + 2));
    char state;
    int parent;
    rest >> state >> parent;
    // Zombies are included here, since the state is read but not looked at; RunningPrograms sorts
    // them out with ProcessAlive.
    if (parent == pid) children.push_back(candidate);
  }
  closedir(proc);
  return children;
}

}  // namespace e2e
