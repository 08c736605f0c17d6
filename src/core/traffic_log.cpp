/*
 * Stamps entries with the clock's time and holds them in memory from Start until the log's fate is
 * known. Open moves the held entries to the file, and later ones go straight there; DropBacklog
 * and Close discard them.
 */
#include "core/traffic_log.h"

#include <cstdio>

#include "platform/line_splitter.h"

namespace core {
namespace {

// 12045 ms with tag "C>" gives "12.045: C> ".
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

void TrafficLog::Start() {
  backlogActive_ = true;
  clock_.Start();
}

void TrafficLog::Line(std::string_view text, const char* tag) {
  if (!Active()) return;
  std::string stamp = Stamp(clock_.Elapsed(), tag);
  if (backlogActive_) {
    backlog_.push_back(stamp.append(text));
    return;
  }
  file_.Write(stamp.data(), static_cast<std::uint32_t>(stamp.size()), file_.Position());
  file_.WriteLine(std::string(text));
}

void TrafficLog::Open() {
  if (file_.IsOpen()) return;
  // Cleared before the file is tried: if opening fails, Active() turns false and logging stops
  // instead of filling memory.
  backlogActive_ = false;
  if (file_.Open("Kolvex.log", platform::TextFile::ReadWrite, true,
                 platform::TextFile::OpenAlways, false)) {
    // Held entries already carry the stamp of their arrival.
    for (const std::string& line : backlog_) file_.WriteLine(line);
  }
  backlog_.clear();
  backlog_.shrink_to_fit();
}

void TrafficLog::Close() {
  file_.Close();
  backlog_.clear();
  backlogActive_ = false;
}

void TrafficLog::DropBacklog() {
  // Once Open has run, this leaves the file logging untouched.
  if (!backlogActive_) return;
  backlogActive_ = false;
  backlog_.clear();
  backlog_.shrink_to_fit();
}

void TrafficLog::NoteLongGuiLine() {
  Line(LongLineText("GUI"), TagAdapter);
}

void TrafficLog::NoteLongEngineLine() {
  Line(LongLineText("engine"), TagEngineNote);
}

}  // namespace core
