/*
 * Turns typed values into the text the engine reads, paired with a kind so that callers can decide
 * on the command without parsing it. The builders keep no state and write nothing to the engine;
 * the order of sending is the caller's. Moves take two steps: EngineMoveText picks the notation
 * from the board and the engine's features, then Move adds the prefix if wanted. KindOfCommandWord
 * goes the other way, from a first word back to a kind, so its table has to agree with the words
 * built here.
 */
#include "xboard/commands.h"

#include <cstdio>

namespace xboard {

namespace {

Command Numbered(Command::Kind kind, const char* word, std::int64_t number) {
  return {kind, std::string(word) + " " + std::to_string(number)};
}

}  // namespace

Command Simple(Command::Kind kind) {
  using K = Command::Kind;
  switch (kind) {
    case K::New:
      return {kind, "new"};
    case K::Post:
      return {kind, "post"};
    case K::Force:
      return {kind, "force"};
    case K::Undo:
      return {kind, "undo"};
    case K::White:
      return {kind, "white"};
    case K::Black:
      return {kind, "black"};
    case K::Go:
      return {kind, "go"};
    case K::Analyze:
      return {kind, "analyze"};
    case K::Exit:
      return {kind, "exit"};
    case K::Xboard:
      return {kind, "xboard"};
    case K::MoveNow:
      return {kind, "?"};
    case K::Status:
      return {kind, "."};
    case K::Quit:
      return {kind, "quit"};
    case K::Computer:
      return {kind, "computer"};
    case K::Hard:
      return {kind, "hard"};
    case K::Easy:
      return {kind, "easy"};
    default:
      break;
  }
  // A kind that needs an argument, such as Level or Ping, gives an empty Line here; its own
  // builder must be used.
  return {K::Line, ""};
}

Command Level(std::int32_t mps, std::int32_t minutes, std::int32_t seconds, std::int32_t inc) {
  char text[64];
  // Seconds count only when minutes is 0: (40, 0, 5, 0) gives "level 40 0:05 0", while (40, 5, 30,
  // 0) gives "level 40 5 0" and drops the 30.
  if (minutes == 0) {
    std::snprintf(text, sizeof text, "level %d 0:%02d %d", static_cast<int>(mps),
                  static_cast<int>(seconds), static_cast<int>(inc));
  } else {
    std::snprintf(text, sizeof text, "level %d %d %d", static_cast<int>(mps),
                  static_cast<int>(minutes), static_cast<int>(inc));
  }
  return {Command::Kind::Level, text};
}

Command Time(std::int64_t ms) {
  // The division truncates toward zero: 12345 ms is sent as 1234, and anything under 10 ms as 0.
  return Numbered(Command::Kind::Time, "time", ms / 10);
}

Command Otim(std::int64_t ms) {
  return Numbered(Command::Kind::Otim, "otim", ms / 10);
}

Command Depth(std::int64_t plies) {
  return Numbered(Command::Kind::Depth, "sd", plies);
}

Command MoveTime(std::int64_t seconds) {
  return Numbered(Command::Kind::MoveTime, "st", seconds);
}

Command Move(std::string_view move, bool usermove) {
  return {Command::Kind::Move, (usermove ? "usermove " : "") + std::string(move)};
}

std::string EngineMoveText(const chess::Board& board, chess::Move& move, bool san,
                           CastlingForm castling) {
  char buffer[chess::MoveTextBufferSize];
  // SAN comes first, so castlingForm has no effect on an engine that reads SAN, even in Chess960.
  // WriteMove also fills in move, which is why it is not const.
  if (san) return board.WriteMove(move, buffer, 1);
  // Only castling in a Chess960 game goes on to the switch; castling in a standard game is written
  // as plain coordinates.
  if (!board.chess960 || !(move.flags & chess::Castle))
    return chess::MoveToCoordinates(move, buffer);
  switch (castling) {
    case CastlingForm::KingTakesRook:
      return chess::MoveToCoordinates(move, buffer, chess::CastlingText::KingTakesRook);
    case CastlingForm::KingToSquare:
      return chess::MoveToCoordinates(move, buffer, chess::CastlingText::KingToSquare);
    case CastlingForm::CastlingNotation:
      break;
  }
  return chess::CastleOf(move).kingSide ? "O-O" : "O-O-O";
}

Command Ping(std::int64_t number) {
  return Numbered(Command::Kind::Ping, "ping", number);
}

Command Result(std::string_view result) {
  return {Command::Kind::Result, "result " + std::string(result)};
}

Command Variant(std::string_view name) {
  return {Command::Kind::Variant, "variant " + std::string(name)};
}

Command Setup(std::string text) {
  return {Command::Kind::Setup, std::move(text)};
}

Command Line(std::string text) {
  return {Command::Kind::Line, std::move(text)};
}

Command Exclude(std::string_view move) {
  return {Command::Kind::Exclude, "exclude " + std::string(move)};
}

Command Include(std::string_view move) {
  return {Command::Kind::Include, "include " + std::string(move)};
}

Command ExcludeAll() {
  return Exclude("all");
}

Command IncludeAll() {
  return Include("all");
}

Command Nps(std::int64_t nodesPerSecond) {
  return Numbered(Command::Kind::Nps, "nps", nodesPerSecond);
}

// ReadEngineLine uses this to tell a refused command from a rejected move: in "Illegal move: sd 5"
// the word "sd" gives Depth, so the line is a refusal, while "e2e4" gives Line and stays an
// illegal move. A new command word missing from the table would be read as a move there. The match
// is exact and case-sensitive.
Command::Kind KindOfCommandWord(std::string_view word) {
  using K = Command::Kind;
  struct Entry {
    std::string_view word;
    K kind;
  };
  // The first word of every command the adapter builds; a move never reads as one of them.
  static constexpr Entry words[] = {
      {"new", K::New},         {"post", K::Post},       {"force", K::Force},
      {"undo", K::Undo},       {"white", K::White},     {"black", K::Black},
      {"go", K::Go},           {"analyze", K::Analyze}, {"exit", K::Exit},
      {"xboard", K::Xboard},   {"?", K::MoveNow},       {".", K::Status},
      {"quit", K::Quit},       {"computer", K::Computer}, {"hard", K::Hard},
      {"easy", K::Easy},       {"level", K::Level},     {"time", K::Time},
      {"otim", K::Otim},       {"sd", K::Depth},        {"st", K::MoveTime},
      {"usermove", K::Move},   {"ping", K::Ping},       {"result", K::Result},
      {"setboard", K::Setup},  {"edit", K::Setup},      {"exclude", K::Exclude},
      {"include", K::Include}, {"nps", K::Nps},       {"variant", K::Variant},
  };
  for (const Entry& entry : words)
    if (entry.word == word) return entry.kind;
  return K::Line;
}

std::string Hello(bool protocol2) {
  return protocol2 ? "xboard\nprotover 2" : "xboard";
}

std::string Lines(std::initializer_list<Command> commands) {
  std::string text;
  for (const Command& command : commands) {
    // The separator goes between commands only, and a text that already ends in a line feed gets
    // no second one, which would send an empty line. The last command is left as it is.
    if (!text.empty() && text.back() != '\n') text += '\n';
    text += command.text;
  }
  return text;
}

std::string PonderMode(bool ponder) {
  using K = Command::Kind;
  // The order matters: "easy" comes last, so the pair leaves pondering off.
  return ponder ? Simple(K::Hard).text : Lines({Simple(K::Hard), Simple(K::Easy)});
}

}  // namespace xboard
