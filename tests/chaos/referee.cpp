/*
 * Drives one chess engine process over its pipes and turns its text replies into lists of legal
 * moves. The constructor shakes hands ("uci", then "isready") before any position is sent, and
 * each question is read to its closing line, so the next reply starts clean. Answers are cached by
 * the exact command text.
 */
#include "referee.h"

#include <chrono>
#include <optional>

namespace chaos {

using namespace std::chrono_literals;

namespace {

constexpr std::size_t MaxKnown = 50000;

// A line of "go perft 1" for one move: the move, a colon, a blank and its count.
bool IsPerftLine(const std::string& line, std::size_t colon) {
  // "e2e4: 1" has its colon at 4 and "e7e8q: 1" at 5; a blank before the colon marks other output.
  if (colon < 4 || colon > 5 || line.find(' ') < colon || colon + 2 >= line.size()) return false;
  return line.find_first_not_of("0123456789", colon + 2) == std::string::npos;
}

}  // namespace

Referee::Referee(const std::string& workDir) : stockfish_({"/usr/games/stockfish"}, workDir) {
  if (!stockfish_.Started()) return;
  stockfish_.Send("uci");
  if (!WaitFor("uciok")) return;
  stockfish_.Send("isready");
  ready_ = WaitFor("readyok");
}

bool Referee::WaitFor(const std::string& prefix, std::vector<std::string>* skipped) {
  // One deadline covers the whole wait, so a steady flow of other lines cannot stretch it.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    std::optional<std::string> line = stockfish_.ReadLine(left);
    if (!line) return false;
    if (line->rfind(prefix, 0) == 0) return true;
    if (skipped) skipped->push_back(*line);
  }
}

const std::vector<std::string>& Referee::LegalMoves(const std::string& position) {
  auto found = known_.find(position);
  if (found != known_.end()) return found->second;
  // Clearing ends every reference handed out earlier; plain insertion into the map leaves them
  // valid.
  if (known_.size() >= MaxKnown) known_.clear();
  std::vector<std::string>& legal = known_[position];
  stockfish_.Send(position);
  stockfish_.Send("go perft 1");
  std::vector<std::string> lines;
  if (!WaitFor("Nodes searched", &lines)) {
    // The empty list also stands for mate or stalemate; Ready() turning false tells a failure
    // apart.
    ready_ = false;
    return legal;
  }
  for (const std::string& line : lines) {
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos && IsPerftLine(line, colon))
      legal.push_back(line.substr(0, colon));
  }
  return legal;
}

std::string Referee::Extend(const std::string& position, const std::vector<std::string>& moves) {
  std::string text = position;
  // Without moves the text stays unchanged, and so does its cache key.
  if (moves.empty()) return text;
  if (text.find(" moves") == std::string::npos) text += " moves";
  for (const std::string& move : moves) text += " " + move;
  return text;
}

}  // namespace chaos
