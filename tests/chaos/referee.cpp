#include "referee.h"

#include <chrono>
#include <optional>

namespace chaos {

using namespace std::chrono_literals;

namespace {

constexpr std::size_t MaxKnown = 50000;

}  // namespace

Referee::Referee(const std::string& workDir) : stockfish_("/usr/games/stockfish", workDir) {
  if (!stockfish_.Started()) return;
  stockfish_.Send("uci");
  if (!stockfish_.WaitForPrefix("uciok", 20s)) return;
  stockfish_.Send("isready");
  ready_ = stockfish_.WaitForPrefix("readyok", 20s).has_value();
}

const std::vector<std::string>& Referee::LegalMoves(const std::string& position) {
  auto found = known_.find(position);
  if (found != known_.end()) return found->second;
  if (known_.size() >= MaxKnown) known_.clear();
  std::vector<std::string>& legal = known_[position];
  stockfish_.Send(position);
  stockfish_.Send("go perft 1");
  std::vector<std::string> lines;
  if (!stockfish_.WaitForPrefix("Nodes searched", 20s, &lines)) {
    ready_ = false;
    return legal;
  }
  for (const std::string& line : lines) {
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos && e2e::IsCoordinateMove(line.substr(0, colon)))
      legal.push_back(line.substr(0, colon));
  }
  return legal;
}

std::string Referee::Extend(const std::string& position, const std::vector<std::string>& moves) {
  std::string text = position;
  if (moves.empty()) return text;
  if (text.find(" moves") == std::string::npos) text += " moves";
  for (const std::string& move : moves) text += " " + move;
  return text;
}

}  // namespace chaos
