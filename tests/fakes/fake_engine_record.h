// Reading what the fake engine recorded, for whole-process tests.
#pragma once

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fake {

struct Received {
  long long rel = 0;  // ms since the engine started
  long long abs = 0;  // CLOCK_MONOTONIC ms (steady_clock on Linux)
  std::string text;
};

// The process facts of a "start" or "facts" line.
struct Facts {
  int cores = 0;  // at launch only
  int pid = 0;
  int nice = 0;
  long long priorityClass = 0;  // Windows only
  int threadPriority = 0;       // Windows only
  std::string cwd;
};

inline Facts ReadFacts(const std::string& line, std::istringstream& words) {
  Facts facts;
  std::string field;
  while (words >> field) {
    if (field.rfind("cores=", 0) == 0) facts.cores = std::atoi(field.c_str() + 6);
    if (field.rfind("pid=", 0) == 0) facts.pid = std::atoi(field.c_str() + 4);
    if (field.rfind("nice=", 0) == 0) facts.nice = std::atoi(field.c_str() + 5);
    if (field.rfind("class=", 0) == 0) facts.priorityClass = std::atoll(field.c_str() + 6);
    if (field.rfind("thread=", 0) == 0) facts.threadPriority = std::atoi(field.c_str() + 7);
    if (field.rfind("cwd=", 0) == 0) {
      facts.cwd = line.substr(line.find(" cwd=") + 5);
      break;
    }
  }
  return facts;
}

struct Record {
  bool started = false;
  // The processors the system reports to a program (under Wine, all of the machine's, whatever
  // the process's affinity).
  int cores = 0;
  int pid = 0;
  int nice = 0;                 // at launch
  long long priorityClass = 0;  // at launch, Windows only
  int threadPriority = 0;       // at launch, Windows only
  std::string cwd;
  std::vector<Facts> facts;  // from the action "facts", in order
  long long startAbs = 0;
  std::vector<Received> lines;
  bool eof = false;

  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const Received& r : lines) texts.push_back(r.text);
    return texts;
  }
  // The first line with this text (from index from on), or nullptr.
  const Received* Find(const std::string& text, std::size_t from = 0) const {
    for (std::size_t i = from; i < lines.size(); ++i)
      if (lines[i].text == text) return &lines[i];
    return nullptr;
  }
};

inline long long MonotonicMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

inline Record ReadRecord(const std::string& path) {
  Record record;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string kind;
    long long rel = 0, abs = 0;
    words >> kind >> rel >> abs;
    if (kind == "recv") {
      // The text is everything after the third blank, kept byte for byte.
      std::size_t at = line.find(' ', line.find(' ', 5) + 1);
      record.lines.push_back({rel, abs, at == std::string::npos ? "" : line.substr(at + 1)});
    } else if (kind == "start") {
      record.started = true;
      record.startAbs = abs;
      Facts facts = ReadFacts(line, words);
      record.cores = facts.cores;
      record.pid = facts.pid;
      record.nice = facts.nice;
      record.priorityClass = facts.priorityClass;
      record.threadPriority = facts.threadPriority;
      record.cwd = facts.cwd;
    } else if (kind == "facts") {
      record.facts.push_back(ReadFacts(line, words));
    } else if (kind == "eof") {
      record.eof = true;
    }
  }
  return record;
}

// Polls the record until it satisfies done, or the time-out; the last record read.
inline Record WaitForRecord(const std::string& path, const std::function<bool(const Record&)>& done,
                            std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    Record record = ReadRecord(path);
    if (done(record) || std::chrono::steady_clock::now() >= deadline) return record;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace fake
