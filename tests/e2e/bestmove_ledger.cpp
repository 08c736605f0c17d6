/*
 * Replays both sides of a UCI session and records, as text, each point where the answers break the
 * protocol. Sent stores the latest position line and, on "go", replays it into a Search queued in
 * outstanding; Received takes the oldest Search off the queue for a "bestmove", and Check judges
 * the moves on its board. Lines must be fed in the order they were exchanged, since options,
 * "stop" and the queue all act on what came before.
 */
#include "bestmove_ledger.h"

#include <string_view>

#include "chess/move.h"
#include "chess/move_generator.h"

namespace e2e {

namespace {

// Words as UCI separates them: runs of the six white-space bytes.
std::vector<std::string> Split(const std::string& line) {
  static constexpr std::string_view white = " \t\n\r\v\f";
  std::vector<std::string> words;
  std::size_t at = 0;
  while (true) {
    at = line.find_first_not_of(white, at);
    if (at == std::string::npos) return words;
    // After the last word find_first_of gives npos, the largest value, so min falls back to the
    // line's end: "go" ends at 2.
    const std::size_t end = std::min(line.find_first_of(white, at), line.size());
    words.push_back(line.substr(at, end - at));
    at = end;
  }
}

bool Has(const std::vector<std::string>& words, const char* word) {
  for (const std::string& w : words)
    if (w == word) return true;
  return false;
}

int LegalCount(const chess::Board& position) {
  chess::Board board = position;
  chess::MoveList legal;
  chess::MoveGenerator generator;
  generator.GenerateLegal(board, legal);
  return legal.count;
}

// The legal move text names in coordinates exactly as UCI writes it, or the empty move.
chess::Move CoordinateMove(const chess::Board& board, const std::string& text) {
  // Four characters for e2e4, five with a promotion letter as in e7e8n.
  if (text.size() < 4 || text.size() > 5) return chess::Move();
  const chess::Move move = board.ReadMove(text.c_str());
  char buffer[chess::CoordinateBufferSize];
  // Writing the move back and comparing lets through only the spelling WriteCoordinates gives,
  // whatever other forms ReadMove accepts.
  if (move.IsEmpty() || text != board.WriteCoordinates(move, buffer)) return chess::Move();
  return move;
}

}  // namespace

void BestMoveLedger::Sent(const std::string& line) {
  const std::vector<std::string> words = Split(line);
  if (words.empty()) return;
  const std::string& first = words[0];
  if (words.size() == 1 && first == "quit") guiLeft = true;
  // Releases every queued search, not just the newest.
  if ((words.size() == 1 && first == "stop") || first == "ponderhit") {
    for (Search& search : outstanding) search.waitsForStop = false;
  }
  if (first == "position") positionLine = line;
  if (first == "setoption" && words.size() == 5 && words[1] == "name" &&
      words[2] == "UCI_Chess960" && words[3] == "value")
    chess960 = !words[4].empty() && (words[4][0] == 't' || words[4][0] == 'T');
  if (first != "go") return;

  Search search;
  search.go = line;
  search.position = positionLine.empty() ? "(none)" : positionLine;
  search.waitsForStop = Has(words, "ponder") || Has(words, "infinite");
  const std::vector<std::string> position = Split(positionLine);
  // Stands when no position was sent or it says "startpos"; a FEN replaces it below. The option is
  // applied at "go", not when the position line came.
  search.board.ReadFen(chess::StartFen, chess960);
  std::size_t i = 1;
  if (i < position.size() && position[i] == "fen") {
    std::string fen;
    for (++i; i < position.size() && position[i] != "moves"; ++i) fen += position[i] + " ";
    search.board.ReadFen(fen.c_str(), chess960);
  } else if (i < position.size() && position[i] == "startpos") {
    ++i;
  }
  if (i < position.size() && position[i] == "moves") {
    // Stops at the first move that cannot be played: in "startpos moves e2e4 e2e4" the second has
    // no pawn left on e2.
    for (++i; i < position.size() && !search.refused; ++i) {
      chess::Move move = search.board.ReadMove(position[i].c_str());
      search.refused = move.IsEmpty() || !search.board.PlayMove(move);
    }
  } else if (i < position.size()) {
    // Words that are neither part of the position nor "moves": the answer's move goes unjudged,
    // but its count and timing still matter.
    search.known = false;
  }
  if (search.refused) search.waitsForStop = false;  // answered at once, as any refused search
  // The search is queued even after this fault, so two "go" lines still pair with two answers.
  if (!outstanding.empty() && !guiLeft)
    Fault("\"go\" sent before the last one was answered", search);
  outstanding.push_back(search);
}

void BestMoveLedger::Received(const std::string& line) {
  const std::vector<std::string> words = Split(line);
  if (line.rfind("info string UCI_Chess960 refused", 0) == 0) chess960 = false;
  // kolvex gives no Chess960 game to an engine that cannot play it: that search is refused.
  if (line.rfind("info string Chess960 not played", 0) == 0 && !outstanding.empty()) {
    outstanding.back().refused = true;
    outstanding.back().waitsForStop = false;
  }
  if (words.empty() || words[0] != "bestmove") return;
  if (outstanding.empty()) {
    faults.push_back("\"" + line + "\" answers no \"go\"");
    return;
  }
  // A copy, because pop_front destroys the element.
  const Search search = outstanding.front();
  outstanding.pop_front();
  if (search.waitsForStop) Fault("\"" + line + "\" came before \"stop\" or \"ponderhit\"", search);
  Check(search, line);
}

void BestMoveLedger::OutputEnded() {
  if (guiLeft) return;
  for (const Search& search : outstanding) Fault("kolvex ended with no \"bestmove\"", search);
  outstanding.clear();
}

void BestMoveLedger::Check(const Search& search, const std::string& bestmove) {
  if (!search.known) return;
  const std::vector<std::string> words = Split(bestmove);
  if (words.size() < 2) return Fault("\"" + bestmove + "\" names no move", search);
  if (search.refused) {
    // The whole line is compared, so a ponder move after 0000 is a fault too.
    if (bestmove != "bestmove 0000")
      Fault("\"" + bestmove + "\" for a position with a move that is not legal", search);
    return;
  }
  const int legal = LegalCount(search.board);
  // The null move is right only in mate or stalemate.
  if (words[1] == "0000") {
    if (legal > 0) Fault("\"" + bestmove + "\" with legal moves on the board", search);
    return;
  }
  chess::Move move = CoordinateMove(search.board, words[1]);
  if (move.IsEmpty()) return Fault("\"" + bestmove + "\" is not a legal move", search);
  if (words.size() == 2) return;
  // The ponder move is the other side's reply, so it is looked up after the bestmove: e7e5 is
  // legal only once e2e4 is played.
  chess::Board after = search.board;
  after.PlayMove(move);
  if (words.size() != 4 || words[2] != "ponder" || CoordinateMove(after, words[3]).IsEmpty())
    Fault("\"" + bestmove + "\" has no legal ponder move", search);
}

void BestMoveLedger::Fault(const std::string& what, const Search& search) {
  faults.push_back(what + " (\"" + search.go + "\" after \"" + search.position + "\")");
}

}  // namespace e2e
