// The fake engine's chaos mode: a WinBoard engine that misbehaves at random, driven by a seed.
//
// It follows the game it is told (new, setboard, edit, moves in SAN or coordinates with or
// without "usermove", undo, remove, force, go, analyze, exit, ?, ., ping) and plays legal
// moves most of the time, but a seed decides its temper and every one of its misdeeds: it
// announces its features in any order and over several lines, answers late, ignores "?" or
// "quit", prints garbage bytes, very long lines, thinking lines with illegal variations,
// illegal or late moves, moves nobody asked for, hints, results and resignations at any time,
// "Illegal move" complaints, and sometimes dies. The same seed gives the same temper and the
// same choices; what comes out also depends on when the adapter's lines arrive.
//
// Before it dies it records "note REL ABS chaos dies"; when it ignores "quit" it records
// "note REL ABS chaos ignores quit". With the script setting "ignore eof" it may also outlive
// the end of its input (an engine only a hard termination ends); otherwise it ends there.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace fake {

struct ChaosIo {
  // The next line received (nullopt at the end of input); false when deadline (monotonic ms)
  // passed first.
  std::function<bool(std::optional<std::string>& line, long long deadline)> next;
  // Writes a "note" line to the record.
  std::function<void(const std::string& text)> note;
  bool mayIgnoreEof = false;
};

[[noreturn]] void RunChaosEngine(std::uint64_t seed, const ChaosIo& io);

}  // namespace fake
