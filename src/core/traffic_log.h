// The time-stamped traffic log "Kolvex.log" with its start-up backlog.
#pragma once

#include <cstdint>
#include <string_view>

namespace core {

// Log tags.
inline constexpr const char* TagAdapter = "** Adapter:";
inline constexpr const char* TagGuiIn = "C>";
inline constexpr const char* TagGuiOut = "C<";
inline constexpr const char* TagEngineIn = "S>";
inline constexpr const char* TagEngineOut = "S<";
inline constexpr const char* TagEngineNote = "S-";
inline constexpr const char* TagPreSetup = "--";

// Starts the clock and the backlog; the first thing start-up does.
void StartTrafficLog();

// Appends one entry "%d.%03d: TAG text"; does nothing but take the lock when logging is off.
void LogLine(std::string_view text, const char* tag);

void OpenLogFile();   // Logfile switched on
void CloseLogFile();  // Logfile switched off, and at shutdown
void DropBacklog();   // the first "isready"
bool LogFileIsOpen();

// The readers' notes on a line cut to platform::MaxLineBytes (the context is not used).
void NoteLongGuiLine(std::uint32_t context);
void NoteLongEngineLine(std::uint32_t context);

}  // namespace core
