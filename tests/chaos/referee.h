// Stockfish as the referee of the chaos runs: the legal moves of a position, from "go perft 1".
#pragma once

#include <map>
#include <string>
#include <vector>

#include "pipe_process.h"

namespace chaos {

class Referee {
 public:
  explicit Referee(const std::string& workDir);
  bool Ready() const { return ready_; }
  // The legal moves in coordinates after position (a whole "position" command); answers are
  // kept, since the same positions come again and again.
  const std::vector<std::string>& LegalMoves(const std::string& position);
  // The position command of position followed by moves.
  static std::string Extend(const std::string& position, const std::vector<std::string>& moves);

 private:
  // Reads until a line starting with prefix; the lines before it go to skipped.
  bool WaitFor(const std::string& prefix, std::vector<std::string>* skipped = nullptr);

  PipeProcess stockfish_;
  bool ready_ = false;
  std::map<std::string, std::vector<std::string>> known_;
};

}  // namespace chaos
