#include "core/traffic_log.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "platform/stop_watch.h"
#include "platform/text_file.h"
#include "platform/worker_thread.h"

namespace core {
namespace {

struct TrafficLog {
  platform::StopWatch clock;
  platform::TextFile logFile;
  std::vector<std::string> backlog;
  bool backlogActive = false;
  std::recursive_mutex logLock;
};

TrafficLog& Log() {
  static TrafficLog log;
  return log;
}

std::string Stamp(std::uint32_t ms, const char* tag) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%u.%03u: %s ", ms / 1000, ms % 1000, tag);
  return buffer;
}

std::string LongLineText(const char* from) {
  return std::string("line from the ") + from + " longer than " +
         std::to_string(platform::MaxLineBytes) + " bytes: the rest of it is dropped";
}

}  // namespace

void StartTrafficLog() {
  TrafficLog& log = Log();
  std::lock_guard guard(log.logLock);
  log.backlogActive = true;
  log.clock.Start();
}

void LogLine(std::string_view text, const char* tag) {
  TrafficLog& log = Log();
  std::lock_guard guard(log.logLock);
  if (!log.backlogActive && !log.logFile.IsOpen()) return;
  std::string stamp = Stamp(log.clock.Elapsed(), tag);
  if (log.backlogActive) {
    log.backlog.push_back(stamp.append(text));
    return;
  }
  log.logFile.Write(stamp.data(), static_cast<std::uint32_t>(stamp.size()), log.logFile.Position());
  log.logFile.WriteLine(std::string(text));
}

void OpenLogFile() {
  TrafficLog& log = Log();
  std::lock_guard guard(log.logLock);
  if (log.logFile.IsOpen()) return;
  log.backlogActive = false;
  if (log.logFile.Open("Kolvex.log", platform::TextFile::ReadWrite, true,
                       platform::TextFile::OpenAlways, false)) {
    for (const std::string& line : log.backlog) log.logFile.WriteLine(line);
  }
  log.backlog.clear();
  log.backlog.shrink_to_fit();
}

void CloseLogFile() {
  TrafficLog& log = Log();
  std::lock_guard guard(log.logLock);
  log.logFile.Close();
  log.backlog.clear();
  log.backlogActive = false;
}

void DropBacklog() {
  TrafficLog& log = Log();
  std::lock_guard guard(log.logLock);
  if (!log.backlogActive) return;
  log.backlogActive = false;
  log.backlog.clear();
  log.backlog.shrink_to_fit();
}

bool LogFileIsOpen() {
  TrafficLog& log = Log();
  std::lock_guard guard(log.logLock);
  return log.logFile.IsOpen();
}

void NoteLongGuiLine(std::uint32_t) {
  LogLine(LongLineText("GUI"), TagAdapter);
}

void NoteLongEngineLine(std::uint32_t) {
  LogLine(LongLineText("engine"), TagEngineNote);
}

}  // namespace core
