// The time-stamped traffic log "Kolvex.log" with its start-up backlog.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/stop_watch.h"
#include "platform/text_file.h"

namespace core {

// Log tags.
inline constexpr const char* TagAdapter = "** Adapter:";
inline constexpr const char* TagGuiIn = "C>";
inline constexpr const char* TagGuiOut = "C<";
inline constexpr const char* TagEngineIn = "S>";
inline constexpr const char* TagEngineOut = "S<";
inline constexpr const char* TagEngineNote = "S-";
inline constexpr const char* TagPreSetup = "--";

class TrafficLog {
 public:
  // Starts the clock and the backlog: lines are held in memory until the Logfile setting is
  // decided.
  void Start();

  // Appends one entry "%d.%03d: TAG text"; does nothing when logging is off.
  void Line(std::string_view text, const char* tag);
  bool Active() const { return backlogActive_ || file_.IsOpen(); }

  void Open();          // Logfile switched on
  void Close();         // Logfile switched off, and at the end
  void DropBacklog();   // the first "isready"
  bool IsOpen() const { return file_.IsOpen(); }

  // The readers' notes on a line cut to platform::MaxLineBytes.
  void NoteLongGuiLine();
  void NoteLongEngineLine();

 private:
  platform::StopWatch clock_;
  platform::TextFile file_;
  std::vector<std::string> backlog_;
  bool backlogActive_ = false;
};

}  // namespace core
