#include "xboard/engine_lines.h"

#include "platform/text.h"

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
  if (line.starts_with("Illegal move")) return {K::IllegalMove, std::string(IllegalMoveText(line))};
  if (first == "stat01:") return {K::Status, {}};
  return {};
}

}  // namespace xboard
