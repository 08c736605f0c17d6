// Moves, hints, results, rejections and pongs: the engine's answers to the search.
#include <string_view>

#include "chess/board.h"
#include "chess/move.h"
#include "chess/move_generator.h"
#include "engine/engine_link.h"
#include "platform/text.h"
#include "search/game_record.h"

namespace engine {

namespace {

using search::SearchState;
using search::SearchStateRecord;

// The GUI still waits for the "bestmove" of its last "go".
bool SearchOutstanding(const SearchStateRecord& s) {
  return !s.searchFinished;
}

// After the move timer's fallback the engine got "new" and "ping N": whatever it prints before
// "pong N" belongs to the game it was told to leave.
bool BeforeAwaitedPong(const SearchStateRecord& s) {
  return s.awaitedPong != 0;
}

// A move, result or rejection that answers a search the adapter has already answered itself.
bool AnswerIsLate(const SearchStateRecord& s) {
  return BeforeAwaitedPong(s) || !SearchOutstanding(s);
}

// The GUI waits, but the engine was asked for nothing: while the GUI ponders, or analyses a
// position with no legal move. A move then is for the side it does not play, or from a game the
// GUI has left, and would answer on the wrong board.
bool MoveUnasked(const SearchStateRecord& s) {
  return SearchOutstanding(s) && s.searchState != SearchState::Thinking &&
         s.searchState != SearchState::Analysing;
}

void StopSearchTimers(SearchStateRecord& s) {
  s.searchClock.Stop();
  s.statusPoll = search::StatusPoll::Off;
  s.moveNowCountdown = 0;
}

std::string Coordinates(const chess::Move& move) {
  char buffer[chess::CoordinateBufferSize];
  return chess::MoveToCoordinates(move, buffer);
}

// The move of after's legal list equal to candidate, or the empty move. pvSecond may come from
// an older variation, so it is looked up among the legal moves instead of being played.
chess::Move LegalMoveLike(const chess::Board& after, const chess::Move& candidate) {
  if (candidate.IsEmpty()) return chess::Move();
  chess::Board board = after;
  chess::MoveGenerator generator;
  chess::MoveList legal;
  generator.GenerateLegal(board, legal);
  int index = legal.Find(candidate);
  return index < legal.count ? legal.moves[index] : chess::Move();
}

// After the fallback of an engine without ping its first move is the abandoned search's when it
// is legal there: nothing else tells the two searches apart.
bool OwedToTheAbandonedSearch(SearchStateRecord& s, const std::string& text) {
  if (!s.lateMoveOwed) return false;
  s.lateMoveOwed = false;
  return !search::CurrentPosition(s.abandonedGame).ReadMove(text.c_str()).IsEmpty();
}

void ClearEngineMoves(SearchStateRecord& s) {
  s.hintMove.Clear();
  s.pvFirst.Clear();
  s.pvSecond.Clear();
  s.ponderMove.Clear();
}

// A rejection names a move the last search start sent, or names nothing right after a move.
// Phalanx answers "sd 5" with "Illegal move: sd 5", which rejects no move.
bool RejectsOurMove(const SearchStateRecord& s, std::string_view named) {
  if (named.empty()) return s.moveSentLast;
  for (const std::string& sent : s.movesSent)
    if (sent == named) return true;
  return false;
}

}  // namespace

// "move" and the old form "12. ... Nf3" read as it.
void EngineLink::HandleMove(const std::string& text, const std::string& line) {
  SearchStateRecord& s = search_.state;
  if (OwedToTheAbandonedSearch(s, text) || AnswerIsLate(s)) {
    config_.io.log.Line("late move, not reported", core::TagEngineNote);
    return;
  }
  if (MoveUnasked(s)) {
    config_.io.log.Line("move nobody asked for, not reported", core::TagEngineNote);
    // The engine's game has moved on without us: the next search starts a new one.
    s.engineGameUnknown = true;
    return;
  }
  StopSearchTimers(s);
  chess::Board position = EnginePosition();
  chess::Move move = position.ReadMove(text.c_str());

  std::string reply;
  if (move.IsEmpty()) {
    config_.io.log.Line("illegal move", core::TagEngineIn);
    // Not the engine's line, which is no UCI; one line a tester can count.
    reply = "info string Kolvex answers for the engine: " + IllegalMoveReason(line, position);
  } else {
    s.engineGame.moves.push_back(move);
    reply = "bestmove " + Coordinates(move);
  }

  s.ponderMove.Clear();
  if (!move.IsEmpty() && chess::SameMove(move, s.pvFirst)) {
    chess::Move played = move;
    position.PlayMove(played);
    chess::Move ponder = LegalMoveLike(position, s.pvSecond);
    if (!ponder.IsEmpty()) {
      reply += " ponder " + Coordinates(ponder);
      s.ponderMove = ponder;
    }
    s.pvFirst.Clear();
    s.pvSecond.Clear();
  }
  config_.io.gui.Send(reply);
  s.hintMove.Clear();
  s.searchState = SearchState::Idle;
  s.searchFinished = true;

  if (move.IsEmpty()) {
    // The GUI still needs a legal move, and the engine's game is no longer known.
    search_.ReportBestMove();
    search_.ForgetEngineGame();
  }
}

void EngineLink::HandleHint(const std::string& text) {
  SearchStateRecord& s = search_.state;
  if (BeforeAwaitedPong(s)) return;
  s.hintMove = EnginePosition().ReadMove(text.c_str());
}

// "resign", "1-0", "0-1" and "1/2-1/2": the engine has ended its game, and the next search
// starts it afresh. A draw claim keeps the engine's variation for the fallback; resultCommand,
// for a resignation, tells the engine the result it did not announce itself (a result it did
// announce is not echoed: Fairy-Max dies on "result" while it ponders).
void EngineLink::HandleGameEnd(const std::string& line, bool decisive,
                               std::string_view resultCommand) {
  SearchStateRecord& s = search_.state;
  if (BeforeAwaitedPong(s)) return;
  s.statusPoll = search::StatusPoll::Off;
  s.moveNowCountdown = 0;
  config_.io.gui.Send("info string " + line);
  if (decisive) ClearEngineMoves(s);
  if (!resultCommand.empty()) config_.io.engine.Send(xboard::Result(resultCommand).text);
  s.gameEndedByEngine = true;
  // An analysis goes on until "stop", which answers it.
  if (s.searchState == SearchState::Analysing) return;
  s.searchState = SearchState::Idle;
  // Engines announce the result right after their mating move, which has answered the search.
  if (SearchOutstanding(s)) search_.ReportBestMove();
}

void EngineLink::HandleResignation(const std::string& line) {
  // The side to move in the GUI's position is the one that resigned.
  const bool whiteResigns = search::WhiteToMove(search_.state.guiGame);
  HandleGameEnd(line, true, whiteResigns ? "0-1" : "1-0");
}

// The engine refused a move of ours: its game is not the one we think it has.
void EngineLink::HandleIllegalMoveReport(const std::string& named) {
  SearchStateRecord& s = search_.state;
  if (AnswerIsLate(s) || !RejectsOurMove(s, named)) return;
  StopSearchTimers(s);
  search_.ReportBestMove();
  search_.ForgetEngineGame();
}

void EngineLink::HandlePong(const std::string& number) {
  SearchStateRecord& s = search_.state;
  if (s.awaitedPong != 0 && platform::ReadInt64(number) == s.awaitedPong) s.awaitedPong = 0;
}

}  // namespace engine
