// The commands an engine has refused ("Error (unknown command): X" and the like), kept for the
// rest of the session so that the adapter takes its other way and never sends them again; and
// what it has shown of "?" by its conduct.
#pragma once

#include <cstdint>
#include <string_view>

#include "xboard/commands.h"

namespace xboard {

class Refusals {
 public:
  // Records a refusal of a command of that kind; false (and nothing recorded) for the kinds no
  // other way exists for (new, force, go, moves, level, ...): those are refused only now.
  bool Refuse(Command::Kind kind);
  bool Refused(Command::Kind kind) const;
  // The engine moved latencyMs after "?", within the watch: it honours it, and its silence some
  // other time is no refusal.
  void MoveNowAnswered(std::int64_t latencyMs = 0) {
    moveNowAnswered_ = true;
    if (latencyMs > moveNowLatency_) moveNowLatency_ = latencyMs;
  }
  // The longest it has taken to move on "?", or -1 when it never has.
  std::int64_t MoveNowLatency() const { return moveNowAnswered_ ? moveNowLatency_ : -1; }
  // The engine stayed silent after "?" while it thought: unless it has answered "?" before,
  // that is its refusal.
  void MoveNowUnanswered();
  bool MoveNowKnownToWork() const { return moveNowAnswered_ && !Refused(Command::Kind::MoveNow); }

 private:
  std::uint64_t bits_ = 0;
  bool moveNowAnswered_ = false;
  std::int64_t moveNowLatency_ = 0;
};

// Whether a refusal of kind is kept for the session: the commands the adapter can do without.
bool RefusalKept(Command::Kind kind);

}  // namespace xboard
