// What a line the engine prints is, as the protocol defines its lines.
#pragma once

#include <string>
#include <string_view>

namespace xboard {

struct EngineLine {
  enum class Kind {
    Move,         // "move X", or the old form "12. ... X"; text is X
    Hint,         // "Hint: X"; text is X
    Resignation,  // "resign", alone or with a comment
    Decisive,     // "1-0" or "0-1" with any comment
    Draw,         // "1/2-1/2" with any comment
    Feature,      // "feature ..."
    Pong,         // "pong N"; text is N
    IllegalMove,  // "Illegal move ..."; text is the move it names, or empty
    // The engine refused a command: "Error (unknown command): X" (also spelled "unkown"),
    // "Error (command not legal now): X", "Error (command not implemented): X" (HoiChess), or an
    // "Illegal move: X" / "Invalid move: X" whose X is a command of ours ("Illegal move: sd 5");
    // text is X.
    Refusal,
    Status,       // "stat01: ..."
    Other,        // a thinking line, or anything else the engine says
  };
  Kind kind = Kind::Other;
  std::string text;
};

// Reads a trimmed line.
EngineLine ReadEngineLine(std::string_view line);

// The text an "Illegal move" (or "illegal move", "Invalid move") line names: "Illegal move: e2e4", "Illegal move (in check): Nf3",
// "Illegal move: usermove e2e4" all name the move; empty when it names nothing.
std::string_view IllegalMoveText(std::string_view line);

}  // namespace xboard
