// A scripted WinBoard engine for whole-process tests.
//
// Usage: fake_engine SCRIPT [RECORD]
//
// Every line received on standard input is appended to RECORD at once (flushed), with the
// milliseconds since the engine started and the absolute milliseconds of the system's monotonic
// clock (CLOCK_MONOTONIC on Linux), so that tests can measure the adapter's timing and
// correlate it with their own clock:
//
//   start REL ABS cores=N pid=PID nice=N cwd=DIR
//                                       written once at launch: the processors the system
//                                       reports to a program, and the process's facts (on
//                                       Windows "pid=PID class=C thread=T cwd=DIR": the
//                                       priority class and main-thread priority)
//   facts REL ABS pid=PID nice=N cwd=DIR    the same facts again, written by the action "facts"
//   recv REL ABS TEXT                       one per line received (line feed removed)
//   eof REL ABS                             standard input closed
//
// The script is a text file of lines; "#" starts a comment line, blank lines are ignored.
//
// Settings (one per line):
//   ignore quit            "quit" does not end the engine (its rule still runs)
//   ignore eof             the end of standard input does not end the engine
//   crash after N lines    the engine dies (exit code 1, no goodbye) right after recording
//                          the Nth line it received
//   deaf after WORD        the engine stops reading its input for good once it has received
//                          a line whose first word is WORD: its input pipe fills up, and it
//                          sees neither "quit" nor the end of input
//   chaos SEED             the engine misbehaves at random, driven by SEED (chaos_engine.h);
//                          the script's rules are not used, "ignore eof" lets it outlive its
//                          input, and it writes "note REL ABS TEXT" lines to RECORD
//
// Rules: a trigger line ending in ":" followed by indented action lines, or a trigger with
// one action after its ":" on the same line.
//   at-start:              runs once at launch, before any line's rule
//   on WORD:               runs for every received line whose first word is WORD
//   on WORD #N:            runs instead of "on WORD:" for the Nth such line (counting from 1)
//   on *:                  runs for a line whose first word has no rule of its own
// Several rules for the same trigger run in script order. By default "quit" (after its rule)
// and the end of input end the engine with exit code 0.
//
// Actions:
//   print TEXT             writes TEXT and a line feed to standard output
//   raw TEXT               writes TEXT without a line feed (prompts)
//   stderr TEXT            writes TEXT and a line feed to standard error
//   sleep MS               waits MS milliseconds; lines received meanwhile run their rules
//   wait-for WORD MS       like sleep, but ends early at a line whose first word is WORD;
//                          that line is consumed (its own rule does not run)
//   busy MS                waits MS milliseconds without reading: lines received meanwhile
//                          run their rules afterwards, in order (an engine deep in thought)
//   facts                  records the process facts of the start line again (priorities
//                          as they are now)
//   threads N              starts N more threads that idle until the engine ends (an engine
//                          with search threads)
//   exit CODE              ends the engine with that exit code
//   crash                  dies at once with exit code 1
//   fault                  dies of an access violation (a write through a null pointer)
// In TEXT, "$0" is the whole received line, "$1".."$9" its words after the first, "$$" a
// dollar sign; the escapes \n \r \t \\ and \xHH are decoded.
//
// Example:
//   at-start: print tellics say hello
//   on protover:
//     print feature myname="Fake 1" done=0
//     sleep 5000
//     print feature done=1
//   on go: print move e2e4
//   on go #2:
//     wait-for ? 10000
//     print move d2d4
//   on ping: print pong $1
//
// To extend it: add a verb to RunAction, or a setting to ParseSetting.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "chaos_engine.h"
#include "fake_os.h"

namespace {

using fake::ExitNow;
using fake::MonotonicMs;

struct Rule {
  int occurrence = 0;  // 0: every line with the word
  std::vector<std::string> actions;
};

struct Script {
  bool ignoreQuit = false;
  bool ignoreEof = false;
  long long crashAfter = 0;
  std::string deafAfter;
  std::optional<std::uint64_t> chaosSeed;
  std::vector<std::string> atStart;
  std::map<std::string, std::vector<Rule>> rules;
};

const long long startMs = MonotonicMs();

void Record(const std::string& kind, const std::string& text) {
  long long now = MonotonicMs();
  std::string line = kind + " " + std::to_string(now - startMs) + " " + std::to_string(now);
  if (!text.empty()) line += " " + text;
  fake::AppendRecord(line + "\n");
}

std::string Trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  std::size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> words;
  std::istringstream in(s);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::string FirstWord(const std::string& s) {
  auto words = Words(s);
  return words.empty() ? std::string() : words[0];
}

// The trigger of a rule line ("on go #2" or "at-start"), or nothing for a setting.
bool ParseTrigger(const std::string& trigger, Script& script, std::vector<std::string>*& target) {
  auto words = Words(trigger);
  if (words.size() == 1 && words[0] == "at-start") {
    target = &script.atStart;
    return true;
  }
  if (words.size() < 2 || words.size() > 3 || words[0] != "on") return false;
  Rule rule;
  if (words.size() == 3) {
    if (words[2].size() < 2 || words[2][0] != '#') return false;
    rule.occurrence = std::atoi(words[2].c_str() + 1);
  }
  auto& list = script.rules[words[1]];
  list.push_back(rule);
  target = &list.back().actions;
  return true;
}

bool ParseSetting(const std::string& line, Script& script) {
  auto words = Words(line);
  if (words.size() == 2 && words[0] == "ignore" && words[1] == "quit") {
    script.ignoreQuit = true;
  } else if (words.size() == 2 && words[0] == "ignore" && words[1] == "eof") {
    script.ignoreEof = true;
  } else if (words.size() == 4 && words[0] == "crash" && words[1] == "after" &&
             words[3] == "lines") {
    script.crashAfter = std::atoll(words[2].c_str());
  } else if (words.size() == 3 && words[0] == "deaf" && words[1] == "after") {
    script.deafAfter = words[2];
  } else if (words.size() == 2 && words[0] == "chaos") {
    script.chaosSeed = std::strtoull(words[1].c_str(), nullptr, 10);
  } else {
    return false;
  }
  return true;
}

bool LoadScript(const char* path, Script& script) {
  std::ifstream in(path);
  if (!in) return false;
  std::vector<std::string>* target = nullptr;
  for (std::string raw; std::getline(in, raw);) {
    std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    bool indented = raw[0] == ' ' || raw[0] == '\t';
    if (indented && target != nullptr) {
      target->push_back(line);
      continue;
    }
    target = nullptr;
    // A trigger ends at the first colon; "on ?: print move e2e4" holds its action inline.
    std::size_t colon = line.find(':');
    if (colon != std::string::npos) {
      std::vector<std::string>* rule = nullptr;
      if (ParseTrigger(line.substr(0, colon), script, rule)) {
        std::string inline_action = Trim(line.substr(colon + 1));
        if (!inline_action.empty()) rule->push_back(inline_action);
        target = rule;
        continue;
      }
    }
    if (!ParseSetting(line, script)) {
      std::fprintf(stderr, "fake_engine: bad script line: %s\n", line.c_str());
      return false;
    }
  }
  return true;
}

// Lines from the reader thread; nullopt marks the end of input.
class LineQueue {
 public:
  void Push(std::optional<std::string> line) {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(std::move(line));
    ready_.notify_one();
  }
  // False on time-out; deadline < 0 waits forever.
  bool Pop(std::optional<std::string>& line, long long deadline) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (lines_.empty()) {
      if (deadline < 0) {
        ready_.wait(lock);
      } else {
        long long left = deadline - MonotonicMs();
        if (left <= 0) return false;
        ready_.wait_for(lock, std::chrono::milliseconds(left));
      }
    }
    line = std::move(lines_.front());
    lines_.pop_front();
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::optional<std::string>> lines_;
};

Script script;
LineQueue queue;
std::map<std::string, int> seen;

[[noreturn]] void IdleForEver() {
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

void ReadInput() {
  std::string pending;
  char buffer[4096];
  long long count = 0;
  bool deaf = false;
  while (!deaf) {
    long long n = fake::ReadInput(buffer, sizeof buffer);
    if (n <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(n));
    std::size_t lf;
    // A deaf engine reads nothing after its word, not even what came in the same read: a
    // "quit" close behind it must stay unread, however late the engine got to its input.
    while (!deaf && (lf = pending.find('\n')) != std::string::npos) {
      std::string line = pending.substr(0, lf);
      pending.erase(0, lf + 1);
      Record("recv", line);
      if (script.crashAfter > 0 && ++count == script.crashAfter) ExitNow(1);
      deaf = !script.deafAfter.empty() && FirstWord(line) == script.deafAfter;
      queue.Push(line);
    }
  }
  if (deaf) IdleForEver();
  Record("eof", "");
  queue.Push(std::nullopt);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Expand(const std::string& text, const std::string& received) {
  auto words = Words(received);
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '$' && i + 1 < text.size()) {
      char d = text[i + 1];
      if (d == '$') {
        out += '$';
        ++i;
        continue;
      }
      if (d >= '0' && d <= '9') {
        std::size_t k = static_cast<std::size_t>(d - '0');
        if (k == 0)
          out += received;
        else if (k < words.size())
          out += words[k];
        ++i;
        continue;
      }
    }
    if (c == '\\' && i + 1 < text.size()) {
      char d = text[i + 1];
      if (d == 'n' || d == 'r' || d == 't' || d == '\\') {
        out += d == 'n' ? '\n' : d == 'r' ? '\r' : d == 't' ? '\t' : '\\';
        ++i;
        continue;
      }
      if (d == 'x' && i + 3 < text.size() && HexDigit(text[i + 2]) >= 0 &&
          HexDigit(text[i + 3]) >= 0) {
        out += static_cast<char>(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3]));
        i += 3;
        continue;
      }
    }
    out += c;
  }
  return out;
}

void HandleLine(const std::string& line, int depth);

// Waits until the deadline, running the rules of lines that arrive; true when a line with the
// awaited first word arrived (and was consumed). Deeply nested waits only sleep.
bool ProcessUntil(long long deadline, const std::string& awaited, int depth) {
  if (depth > 8) {
    long long left = deadline - MonotonicMs();
    if (left > 0) std::this_thread::sleep_for(std::chrono::milliseconds(left));
    return false;
  }
  std::optional<std::string> line;
  while (queue.Pop(line, deadline)) {
    if (!line) {
      if (!script.ignoreEof) ExitNow(0);
      continue;
    }
    if (!awaited.empty() && FirstWord(*line) == awaited) return true;
    HandleLine(*line, depth + 1);
  }
  return false;
}

void RunAction(const std::string& action, const std::string& received, int depth) {
  std::size_t space = action.find(' ');
  std::string verb = action.substr(0, space);
  std::string rest = space == std::string::npos ? std::string() : action.substr(space + 1);
  if (verb == "print") {
    fake::WriteStream(1, Expand(rest, received) + "\n");
  } else if (verb == "raw") {
    fake::WriteStream(1, Expand(rest, received));
  } else if (verb == "stderr") {
    fake::WriteStream(2, Expand(rest, received) + "\n");
  } else if (verb == "sleep") {
    ProcessUntil(MonotonicMs() + std::atoll(rest.c_str()), "", depth);
  } else if (verb == "busy") {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoll(rest.c_str())));
  } else if (verb == "wait-for") {
    auto words = Words(rest);
    if (words.size() == 2)
      ProcessUntil(MonotonicMs() + std::atoll(words[1].c_str()), words[0], depth);
  } else if (verb == "facts") {
    Record("facts", fake::ProcessFacts());
  } else if (verb == "threads") {
    for (long long n = std::atoll(rest.c_str()); n > 0; --n) std::thread(IdleForEver).detach();
  } else if (verb == "exit") {
    ExitNow(std::atoi(rest.c_str()));
  } else if (verb == "crash") {
    ExitNow(1);
  } else if (verb == "fault") {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
  } else {
    std::fprintf(stderr, "fake_engine: unknown action: %s\n", action.c_str());
  }
}

void RunActions(const std::vector<std::string>& actions, const std::string& received, int depth) {
  for (const std::string& action : actions) RunAction(action, received, depth);
}

void HandleLine(const std::string& line, int depth) {
  std::string word = FirstWord(line);
  int count = ++seen[word];
  auto it = script.rules.find(word);
  if (it == script.rules.end()) it = script.rules.find("*");
  if (it != script.rules.end()) {
    bool numbered = false;
    for (const Rule& rule : it->second) numbered = numbered || rule.occurrence == count;
    for (const Rule& rule : it->second)
      if (rule.occurrence == (numbered ? count : 0)) RunActions(rule.actions, line, depth);
  }
  if (word == "quit" && !script.ignoreQuit) ExitNow(0);
}

}  // namespace

// Every way out is ExitNow: the reader thread may be blocked in a read, and all output is
// written unbuffered, so there is nothing to flush.
int main(int argc, char** argv) {
  if (argc < 2 || !LoadScript(argv[1], script)) {
    std::fprintf(stderr, "usage: fake_engine SCRIPT [RECORD]\n");
    return 2;
  }
  if (argc >= 3 && fake::OpenRecord(argv[2]))
    Record("start", "cores=" + std::to_string(std::thread::hardware_concurrency()) + " " +
                        fake::ProcessFacts());
  // Input is read and recorded from the start, also while at-start sleeps.
  std::thread(ReadInput).detach();
  if (script.chaosSeed) {
    fake::ChaosIo io;
    io.next = [](std::optional<std::string>& line, long long deadline) {
      return queue.Pop(line, deadline);
    };
    io.note = [](const std::string& text) { Record("note", text); };
    io.mayIgnoreEof = script.ignoreEof;
    fake::RunChaosEngine(*script.chaosSeed, io);
  }
  RunActions(script.atStart, "", 0);
  std::optional<std::string> line;
  for (;;) {
    queue.Pop(line, -1);
    if (!line) {
      if (!script.ignoreEof) ExitNow(0);
      IdleForEver();
    }
    HandleLine(*line, 0);
  }
}
