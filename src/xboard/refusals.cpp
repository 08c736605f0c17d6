/*
 * Keeps the refused command kinds as bits of one 64-bit word. Refuse records only what RefusalKept
 * lists, so Refused stays false for other kinds, such as a refused "new".
 */
#include "xboard/refusals.h"

namespace xboard {

namespace {

// Kind values must stay below 64, or the shift is undefined.
std::uint64_t Bit(Command::Kind kind) {
  return std::uint64_t{1} << static_cast<unsigned>(kind);
}

}  // namespace

bool RefusalKept(Command::Kind kind) {
  using K = Command::Kind;
  switch (kind) {
    case K::Post:
    case K::Undo:
    case K::White:
    case K::Black:
    case K::Analyze:
    case K::MoveNow:
    case K::Status:
    case K::Computer:
    case K::Hard:
    case K::Easy:
    case K::Time:
    case K::Otim:
    case K::Depth:
    case K::MoveTime:
    case K::Ping:
    case K::Setup:
    case K::Variant:
    case K::Exclude:
    case K::Include:
    case K::Nps:
      return true;
    default:
      return false;
  }
}

bool Refusals::Refuse(Command::Kind kind) {
  if (!RefusalKept(kind)) return false;
  bits_ |= Bit(kind);
  // The two halves of a root move list go together.
  if (kind == Command::Kind::Exclude) bits_ |= Bit(Command::Kind::Include);
  if (kind == Command::Kind::Include) bits_ |= Bit(Command::Kind::Exclude);
  return true;
}

bool Refusals::Refused(Command::Kind kind) const {
  return (bits_ & Bit(kind)) != 0;
}

void Refusals::MoveNowUnanswered() {
  // An engine that has once moved on "?" is not marked by a later silence.
  if (!moveNowAnswered_) Refuse(Command::Kind::MoveNow);
}

}  // namespace xboard
