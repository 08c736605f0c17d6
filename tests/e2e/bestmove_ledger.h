// The promise a UCI GUI relies on, kept for every whole-process session: each "go" gets exactly
// one legal "bestmove" (with a legal ponder move, if any), no "bestmove" comes without a "go",
// and a "go ponder" or "go infinite" is answered only after "ponderhit" or "stop". A position
// with a move that is not legal where it stands is answered "bestmove 0000", at once, and so is
// one kolvex says it cannot give its engine ("info string Chess960 not played"). Positions and
// moves are read in Chess960's rules while the GUI has UCI_Chess960 on.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "chess/board.h"

namespace e2e {

class BestMoveLedger {
 public:
  // Each line the GUI side sent to kolvex, in order.
  void Sent(const std::string& line);
  // Each line kolvex printed, in order.
  void Received(const std::string& line);
  // The GUI side closed kolvex's input: like "quit", it waits for nothing more.
  void InputClosed() { guiLeft = true; }
  // kolvex's output has ended: a search still unanswered is a fault unless the GUI left first.
  void OutputEnded();
  // What went wrong, one line per fault, in the order found.
  const std::vector<std::string>& Faults() const { return faults; }

 private:
  struct Search {
    std::string go;        // the go line
    std::string position;  // the position line it was sent for
    bool known = true;     // the position could be replayed (every move legal)
    bool refused = false;  // a move of it is not legal where it stands
    chess::Board board;    // the position to answer for
    bool waitsForStop = false;
  };
  void Check(const Search& search, const std::string& bestmove);
  void Fault(const std::string& what, const Search& search);

  std::string positionLine;  // none yet: the standard start position
  bool chess960 = false;     // UCI_Chess960 was set (and not refused)
  std::deque<Search> outstanding;
  bool guiLeft = false;  // "quit" sent or input closed
  std::vector<std::string> faults;
};

}  // namespace e2e
