// Every command the adapter sends to the engine, built here: the planners decide on typed
// commands, and the text is the protocol's.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "chess/board.h"
#include "xboard/variants.h"

namespace xboard {

struct Command {
  enum class Kind {
    New,
    Post,
    Force,
    Undo,
    White,
    Black,
    Go,
    Analyze,
    Exit,
    Xboard,
    MoveNow,  // "?"
    Status,   // "."
    Quit,
    Computer,
    Hard,  // pondering on
    Easy,  // pondering off
    Level,
    Time,
    Otim,
    Depth,     // "sd"
    MoveTime,  // "st"
    Move,
    Ping,
    Result,
    Variant,
    Setup,  // a position set-up: "setboard" or the edit sequence
    Exclude,  // "exclude MOVE" or "exclude all"
    Include,  // "include MOVE" or "include all"
    Nps,      // "nps RATE": the engine's clock counts nodes
    Line,   // a line the settings or the definition file give (option commands, pre-setup files)
  };
  Kind kind = Kind::Line;
  std::string text;  // as the engine reads it (the channel ends it with a line feed)
};

// The commands of one word: New to Easy.
Command Simple(Command::Kind kind);
// "level MPS BASE INC", BASE in minutes, or "level MPS 0:SS INC" when minutes is 0.
Command Level(std::int32_t mps, std::int32_t minutes, std::int32_t seconds, std::int32_t inc);
// "time" and "otim" in centiseconds, from milliseconds.
Command Time(std::int64_t ms);
Command Otim(std::int64_t ms);
Command Depth(std::int64_t plies);
Command MoveTime(std::int64_t seconds);
// A move in the engine's notation, with "usermove " when the engine asked for it.
Command Move(std::string_view move, bool usermove);
// The text of move, legal on board, as the engine reads it: SAN for an engine that asked for it
// (this also completes move), else coordinates, and castling in Chess960 in the engine's form.
std::string EngineMoveText(const chess::Board& board, chess::Move& move, bool san,
                           CastlingForm castling);
Command Ping(std::int64_t number);
Command Result(std::string_view result);
// "variant NAME": the next game is of that variant.
Command Variant(std::string_view name);
Command Setup(std::string text);
Command Line(std::string text);
// The root moves an engine with the exclude feature searches: "exclude all" and one "include"
// per move before the search, "include all" after it.
Command Exclude(std::string_view move);
Command Include(std::string_view move);
Command ExcludeAll();
Command IncludeAll();
Command Nps(std::int64_t nodesPerSecond);

// The kind of the command whose text starts with word (the first word of a line the adapter
// sent); Line for a word that is no command of ours (an option's command, or a move).
Command::Kind KindOfCommandWord(std::string_view word);

// Commands written together, one line each, for one write.
std::string Lines(std::initializer_list<Command> commands);

// The first words to an engine: "xboard", and "protover 2" for protocol 2, in one write.
std::string Hello(bool protocol2);
// What follows the handshake: a new game at a placeholder level, thinking output on.
inline constexpr const char* AfterHandshake = "new\nlevel 0 5 0\npost";
// Pondering on ("hard") or off ("hard" then "easy": some engines take only the pair).
std::string PonderMode(bool ponder);

}  // namespace xboard
