// What the fake engine needs from its operating system.
#pragma once

#include <cstddef>
#include <string>

namespace fake {

// Milliseconds of the system's monotonic clock (CLOCK_MONOTONIC on Linux, the performance
// counter on Windows).
long long MonotonicMs();

// Reads standard input: bytes read, or 0 at its end or on an error.
long long ReadInput(char* buffer, std::size_t n);

// Writes all of text to standard output (stream 1) or standard error (stream 2), unbuffered and
// untranslated.
void WriteStream(int stream, const std::string& text);

// Opens the record file for appending; false when it cannot be opened.
bool OpenRecord(const std::string& path);
void AppendRecord(const std::string& text);

// What the start line tells about the process: "pid=PID nice=N cwd=DIR" on Linux,
// "pid=PID class=C thread=T cwd=DIR" on Windows (its priority class and main-thread priority).
std::string ProcessFacts();

// Ends the process at once: the reader thread may be blocked in a read.
[[noreturn]] void ExitNow(int code);

}  // namespace fake
