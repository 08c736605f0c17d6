#include "xboard/engine_lines.h"

#include "platform/text.h"
#include "xboard/commands.h"

namespace xboard {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

void TrimView(std::string_view& text) {
  while (!text.empty() && platform::IsWhiteSpace(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && platform::IsWhiteSpace(text.back()))
    text.remove_suffix(1);
}

// The word of text from at, and at moved past it; empty at the end.
std::string_view NextWord(std::string_view text, std::size_t& at) {
  while (at < text.size() && platform::IsWhiteSpace(text[at])) ++at;
  const std::size_t start = at;
  while (at < text.size() && !platform::IsWhiteSpace(text[at])) ++at;
  return text.substr(start, at - start);
}

// "Illegal move" as the protocol reads it, also in lower case, and GNU Chess's "Invalid move".
bool IsIllegalMoveLine(std::string_view line) {
  return line.starts_with("Illegal move") || line.starts_with("illegal move") ||
         line.starts_with("Invalid move");
}

// The command text of an "Error (TYPE): COMMAND" line that refuses a command, or nothing.
bool ReadErrorRefusal(std::string_view line, std::string_view& command) {
  static constexpr std::string_view refusals[] = {
      "Error (unknown command):", "Error (unkown command):", "Error (command not legal now):",
      "Error (command not implemented):"};
  for (std::string_view start : refusals) {
    if (!line.starts_with(start)) continue;
    command = line.substr(start.size());
    TrimView(command);
    return !command.empty();
  }
  return false;
}

}  // namespace

std::string_view IllegalMoveText(std::string_view line) {
  std::string_view rest = line.substr(std::string_view("Illegal move").size());
  TrimView(rest);
  if (!rest.empty() && rest.front() == '(') {
    const std::size_t close = rest.find(')');
    rest = close == std::string_view::npos ? std::string_view() : rest.substr(close + 1);
    TrimView(rest);
  }
  if (!rest.empty() && rest.front() == ':') rest.remove_prefix(1);
  TrimView(rest);
  if (rest.starts_with("usermove ")) {
    rest.remove_prefix(std::string_view("usermove ").size());
    TrimView(rest);
  }
  return rest;
}

EngineLine ReadEngineLine(std::string_view line) {
  using K = EngineLine::Kind;
  std::size_t at = 0;
  const std::string_view first = NextWord(line, at);
  if (first.empty()) return {};
  // Thinking lines come by thousands: they are told apart by their first words alone.
  if (IsDigit(first[0]) || first[0] == '.') {
    if (first == "1-0" || first == "0-1") return {K::Decisive, {}};
    if (first == "1/2-1/2") return {K::Draw, {}};
    if (NextWord(line, at) != "...") return {};
    return {K::Move, std::string(NextWord(line, at))};
  }
  std::size_t next = at;
  const std::string_view second = NextWord(line, next);
  if (first == "move") return {K::Move, std::string(second)};
  if (first == "Hint:") return {K::Hint, std::string(second)};
  // "resign" alone or with a comment, "resign { refuses own move }"; not "resign now".
  if (first == "resign" && (second.empty() || second[0] == '{')) return {K::Resignation, {}};
  if (first == "feature") return {K::Feature, {}};
  if (first == "pong") return {K::Pong, std::string(second)};
  if (IsIllegalMoveLine(line)) {
    const std::string_view named = IllegalMoveText(line);
    std::size_t wordEnd = 0;
    const std::string_view word = NextWord(named, wordEnd);
    if (!word.empty() && KindOfCommandWord(word) != Command::Kind::Line &&
        KindOfCommandWord(word) != Command::Kind::Move)
      return {K::Refusal, std::string(named)};
    return {K::IllegalMove, std::string(named)};
  }
  if (std::string_view refused; first == "Error" && ReadErrorRefusal(line, refused))
    return {K::Refusal, std::string(refused)};
  if (first == "stat01:") return {K::Status, {}};
  return {};
}

}  // namespace xboard
