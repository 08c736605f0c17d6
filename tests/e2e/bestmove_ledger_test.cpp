// The ledger every whole-process session is held to: it must see each way a "bestmove" can be
// wrong, and pass a sound session.
#include "bestmove_ledger.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// One scripted session and the number of faults the ledger must find in it.
struct LedgerCase {
  // Also the test's name suffix, so it must be unique and made of characters gtest allows in
  // names.
  const char* name;
  // "> " a line sent to kolvex, "< " a line from it, "eof" its output ended, "close" the GUI
  // side closed its input.
  std::vector<std::string> events;
  // An exact count; the wording of the faults is not compared.
  int faults;
};

// gtest finds this by argument-dependent lookup and shows the case's name instead of the struct's
// raw bytes.
void PrintTo(const LedgerCase& c, std::ostream* os) {
  *os << c.name;
}

// Fool's mate: White is to move, in check, with no legal move, so 0000 is the right answer.
const char* const Mate = "> position startpos moves f2f3 e7e5 g2g4 d8h4";

// Many cases differ from a neighbour in one detail, to pin one rule: e7e8 fails where e7e8n
// passes. TwoAnswers counts one fault because the first answer empties the queue, so d2d4, though
// legal, answers nothing. GoBeforeTheAnswer also counts one: the early "go" is the fault, and both
// answers then find a search. Chess960Refused passes with e1g1 because the refusal turns the
// option off again before the "go".
const LedgerCase ledgerCases[] = {
    {"OneAnswer", {"> position startpos", "> go wtime 1000 btime 1000", "< bestmove e2e4"}, 0},
    {"PonderMove", {"> position startpos", "> go", "< bestmove e2e4 ponder e7e5"}, 0},
    {"BeforeAnyPosition", {"> go", "< bestmove g1f3"}, 0},
    {"WrongSideBeforeAnyPosition", {"> go", "< bestmove e7e5"}, 1},
    {"NoGo", {"> position startpos", "< bestmove e2e4"}, 1},
    {"TwoAnswers", {"> position startpos", "> go", "< bestmove e2e4", "< bestmove d2d4"}, 1},
    {"IllegalMove", {"> position startpos moves e2e4", "> go", "< bestmove e2e4"}, 1},
    {"IllegalPonderMove", {"> position startpos", "> go", "< bestmove e2e4 ponder e2e4"}, 1},
    {"NotCoordinates", {"> position startpos", "> go", "< bestmove Nf3"}, 1},
    {"PromotionWithoutLetter",
     {"> position fen 8/4P3/8/8/8/8/k7/4K3 w - -", "> go", "< bestmove e7e8"},
     1},
    {"PromotionWithLetter",
     {"> position fen 8/4P3/8/8/8/8/k7/4K3 w - -", "> go", "< bestmove e7e8n"},
     0},
    {"NullMoveInMate", {Mate, "> go", "< bestmove 0000"}, 0},
    {"NullMoveWithMovesLeft", {"> position startpos", "> go", "< bestmove 0000"}, 1},
    {"MoveInMate", {Mate, "> go", "< bestmove e2e4"}, 1},
    {"InfiniteAfterStop", {"> go infinite", "> stop", "< bestmove e2e4"}, 0},
    {"InfiniteBeforeStop", {"> go infinite", "< bestmove e2e4", "> stop"}, 1},
    {"PonderHit",
     {"> position startpos moves e2e4 e7e5", "> go ponder", "> ponderhit", "< bestmove g1f3"},
     0},
    {"PonderBeforePonderHit",
     {"> position startpos moves e2e4 e7e5", "> go ponder", "< bestmove g1f3"},
     1},
    {"GoBeforeTheAnswer", {"> go", "> go", "< bestmove e2e4", "< bestmove e2e4"}, 1},
    {"EndedUnanswered", {"> go", "eof"}, 1},
    {"QuitUnanswered", {"> go", "> quit", "eof"}, 0},
    {"ClosedUnanswered", {"> go", "close", "eof"}, 0},
    {"AnsweredAfterQuit", {"> go", "> quit", "< bestmove e2e4", "eof"}, 0},
    // A move that is not legal where it stands: the position is answered 0000 at once.
    {"RefusedPosition", {"> position startpos moves e2e4 e2e4", "> go", "< bestmove 0000"}, 0},
    {"RefusedPositionSearched",
     {"> position startpos moves e2e4 e2e4", "> go", "< bestmove e7e5"},
     1},
    {"RefusedPonderAtOnce",
     {"> position startpos moves e2e5", "> go ponder", "< bestmove 0000"},
     0},
    // Chess960: castling as the king taking its rook, in X-FEN positions.
    {"Chess960Castling",
     {"> setoption name UCI_Chess960 value true",
      "> position fen 1r1k3r/8/8/8/8/8/8/1R1K3R w KQkq - 0 1", "> go", "< bestmove d1h1"},
     0},
    {"Chess960CastlingAsKingStep",
     {"> setoption name UCI_Chess960 value true",
      "> position fen 1r1k3r/8/8/8/8/8/8/1R1K3R w KQkq - 0 1", "> go", "< bestmove d1g1"},
     1},
    {"StandardCastlingAsKingTakesRook",
     {"> position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "> go", "< bestmove e1h1"},
     1},
    {"Chess960NotPlayed",
     {"> setoption name UCI_Chess960 value true",
      "> position fen 1r1k3r/8/8/8/8/8/8/1R1K3R w KQkq - 0 1", "> go",
      "< info string Chess960 not played: no", "< bestmove 0000"},
     0},
    {"Chess960Refused",
     {"> setoption name UCI_Chess960 value true", "< info string UCI_Chess960 refused: no",
      "> position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "> go", "< bestmove e1g1"},
     0},
};

class Ledger : public testing::TestWithParam<LedgerCase> {};

// Plays one case into a fresh ledger. In InfiniteBeforeStop, "go infinite" queues a waiting
// search, the bestmove arrives while it still waits and adds one fault, e2e4 itself is legal and
// adds none, and the late "stop" finds an empty queue: one in all.
TEST_P(Ledger, CountsTheFaults) {
  const LedgerCase& c = GetParam();
  e2e::BestMoveLedger ledger;
  for (const std::string& event : c.events) {
    // substr(2) drops the direction mark and its space. An event in none of the four forms does
    // nothing.
    if (event.rfind("> ", 0) == 0) ledger.Sent(event.substr(2));
    if (event.rfind("< ", 0) == 0) ledger.Received(event.substr(2));
    // An unanswered "go" becomes a fault only here, so a case about a missing answer must end with
    // "eof".
    if (event == "eof") ledger.OutputEnded();
    if (event == "close") ledger.InputClosed();
  }
  // On a mismatch the fault texts are printed, which tells which rule fired.
  EXPECT_EQ(static_cast<int>(ledger.Faults().size()), c.faults)
      << testing::PrintToString(ledger.Faults());
}

// Names each test after its case, so a failure reads as TwoAnswers rather than an index.
INSTANTIATE_TEST_SUITE_P(Transcripts, Ledger, testing::ValuesIn(ledgerCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
