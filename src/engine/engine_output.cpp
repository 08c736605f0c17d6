// Moves, hints, results, rejections, refusals and pongs: the engine's answers to the search.
#include <algorithm>
#include <string_view>

#include "chess/board.h"
#include "chess/move.h"
#include "chess/move_generator.h"
#include "engine/engine_link.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "search/game_record.h"
#include "search/search_limits.h"
#include "xboard/engine_lines.h"

namespace engine {

namespace {

using search::SearchState;
using search::SearchStateRecord;

// The GUI still waits for the "bestmove" of its last "go".
bool SearchOutstanding(const SearchStateRecord& s) {
  return !s.searchFinished;
}

// Whatever the engine prints before the pong of the last ping belongs to what it was told
// before that ping: a search the adapter answered for it, or its own pondering.
bool BeforeAwaitedPong(const SearchStateRecord& s) {
  return s.awaitedPong != 0;
}

// A move, result or rejection that answers a search already answered.
bool AnswerIsLate(const SearchStateRecord& s) {
  return BeforeAwaitedPong(s) || !SearchOutstanding(s);
}

// The GUI waits, but not for a move of the engine's: while the GUI ponders, during an analysis,
// or on a position with no legal move. A move then is for the side it does not play, or from a
// game the GUI has left, and would answer on the wrong board.
bool MoveUnasked(const SearchStateRecord& s) {
  return SearchOutstanding(s) && s.searchState != SearchState::Thinking;
}

void StopSearchTimers(SearchStateRecord& s) {
  s.searchClock.Stop();
  s.statusPoll = search::StatusPoll::Off;
  s.limits.moveNowAt = s.limits.answerAt = s.limits.nodeCapAt = -1;
}

// The GUI's coordinates of a move of board (castling as its rules write it).
std::string Coordinates(const chess::Board& board, const chess::Move& move) {
  char buffer[chess::CoordinateBufferSize];
  return board.WriteCoordinates(move, buffer);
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

// Without ping, the first move after the adapter answered a search for the engine is that
// search's when it is legal there: nothing else tells the two searches apart.
bool OwedToTheAbandonedSearch(SearchStateRecord& s, const std::string& text) {
  if (!s.lateMoveOwed) return false;
  s.lateMoveOwed = false;
  s.answerOwed = false;
  return !search::CurrentPosition(s.abandonedGame).ReadMove(text.c_str()).IsEmpty();
}

void ClearEngineMoves(SearchStateRecord& s) {
  s.hintMove.Clear();
  s.pvFirst.Clear();
  s.pvSecond.Clear();
  s.ponderMove.Clear();
}

// A rejection names a move the last search start sent, or names nothing right after a move.
bool RejectsOurMove(const SearchStateRecord& s, std::string_view named) {
  if (named.empty()) return s.moveSentLast;
  for (const std::string& sent : s.movesSent)
    if (sent == named) return true;
  return false;
}

bool Listed(const search::SearchLimitState& limits, const chess::Move& move) {
  if (limits.searchMoves.empty()) return true;
  for (const chess::Move& listed : limits.searchMoves)
    if (chess::SameMove(listed, move)) return true;
  return false;
}

}  // namespace

void EngineLink::NoteEngineMoved() {
  SearchStateRecord& s = search_.state;
  // A move while "?" is watched: the engine takes "?" (a move it would have made anyway, inside
  // the watch, says no more than that it does not refuse it).
  if (s.moveNowWatchAt >= 0) {
    const std::int64_t asked = s.moveNowWatchAt - search::MoveNowPatienceMs;
    capabilities_.refused.MoveNowAnswered(std::max<std::int64_t>(0, platform::NowMs() - asked));
    s.moveNowWatchAt = -1;
  }
}

// "move" and the old form "12. ... Nf3" read as it.
void EngineLink::HandleMove(const std::string& text, const std::string& line) {
  SearchStateRecord& s = search_.state;
  NoteEngineMoved();
  if (BeforeAwaitedPong(s) || OwedToTheAbandonedSearch(s, text) || !SearchOutstanding(s)) {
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

  if (move.IsEmpty()) {
    config_.io.log.Line("illegal move", core::TagEngineIn);
    s.searchState = SearchState::Idle;
    // The GUI is told in one line it can count, never the engine's line, which is no UCI; it
    // still needs a legal move, and the engine's game is no longer known.
    search_.AnswerForEngine(IllegalMoveReason(line, position));
    search_.ForgetEngineGame();
    return;
  }
  s.engineGame.moves.push_back(move);
  // After its move an engine in playing mode ponders when pondering is on.
  s.engineMayPonder = config_.settings.Ponder && !s.engineInForce;
  const std::string moveText = Coordinates(position, move);
  std::string reply = "bestmove " + moveText;

  s.ponderMove.Clear();
  if (chess::SameMove(move, s.pvFirst)) {
    chess::Move played = move;
    position.PlayMove(played);
    chess::Move ponder = LegalMoveLike(position, s.pvSecond);
    if (!ponder.IsEmpty()) {
      reply += " ponder " + Coordinates(position, ponder);
      s.ponderMove = ponder;
    }
    s.pvFirst.Clear();
    s.pvSecond.Clear();
  }
  s.hintMove.Clear();
  s.searchState = SearchState::Idle;
  if (!Listed(s.limits, move)) {
    // The engine searched moves the GUI did not list: the answer is a listed one.
    s.ponderMove.Clear();
    search_.AnswerForEngine("its move " + moveText + " is not among the searchmoves");
    return;
  }
  if (search::AnswerWaitsForTheGui(s)) {
    // A search only "stop" ends has its answer from the engine early: held until then.
    s.heldAnswer = reply;
    return;
  }
  search_.ReportEngineAnswer(reply);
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
  s.gameEndedByEngine = true;
  // The game an abandoned search's late move ended: nobody waits for it.
  if (s.lateMoveOwed) return;
  s.statusPoll = search::StatusPoll::Off;
  config_.io.gui.Send("info string " + line);
  if (decisive) ClearEngineMoves(s);
  if (!resultCommand.empty()) config_.io.engine.Send(xboard::Result(resultCommand).text);
  // An analysis goes on until "stop", which answers it; a ponder search until "ponderhit" or
  // "stop": the result is kept for them (the next search starts a new game).
  if (search::AnswerWaitsForTheGui(s)) {
    if (s.searchState == SearchState::Thinking) s.searchState = SearchState::Idle;
    return;
  }
  if (s.searchState == SearchState::Analysing) return;
  const bool asked = SearchOutstanding(s) && s.searchState == SearchState::Thinking;
  s.searchState = SearchState::Idle;
  // Engines announce the result right after their mating move, which has answered the search;
  // a result instead of a move leaves the answer to the adapter.
  if (asked) {
    search_.AnswerForEngine("it ended the game: " + line);
  } else if (SearchOutstanding(s) && s.pendingGo.empty()) {
    search_.ReportBestMove();
  }
}

void EngineLink::HandleResignation(const std::string& line) {
  // The side to move in the GUI's position is the one that resigned.
  const bool whiteResigns = search::WhiteToMove(search_.state.guiGame);
  HandleGameEnd(line, true, whiteResigns ? "0-1" : "1-0");
}

// The engine refused a move of ours: its game is not the one we think it has.
void EngineLink::HandleIllegalMoveReport(const std::string& named) {
  SearchStateRecord& s = search_.state;
  if (AnswerIsLate(s) || s.lateMoveOwed || !RejectsOurMove(s, named)) return;
  search_.ForgetEngineGame();
  if (search::AnswerWaitsForTheGui(s) || s.searchState != SearchState::Thinking) {
    // Nothing is answered before UCI allows it: "stop" or "ponderhit" find the game unknown.
    if (s.searchState == SearchState::Thinking) s.searchState = SearchState::Idle;
    return;
  }
  StopSearchTimers(s);
  s.searchState = SearchState::Idle;
  search_.AnswerForEngine("it refused the move " + named);
  search_.ForgetEngineGame();
}

void EngineLink::HandleRefusal(const std::string& text) {
  using K = xboard::Command::Kind;
  SearchStateRecord& s = search_.state;
  std::size_t at = 0;
  while (at < text.size() && !platform::CharInSet(text[at], platform::WhiteSpace)) ++at;
  const std::string word = text.substr(0, at);
  const K kind = xboard::KindOfCommandWord(word);
  // "Error (unknown command): e2e4" from an engine that reads no such move: a rejected move.
  if (kind == K::Move || (kind == K::Line && RejectsOurMove(s, text))) {
    HandleIllegalMoveReport(kind == K::Move ? platform::Trim(text.substr(at)) : text);
    return;
  }
  const bool kept = capabilities_.refused.Refuse(kind);
  config_.io.log.Line("the engine refused \"" + text + "\"" +
                          (kept ? ": not sent again this session" : ""),
                      core::TagEngineNote);
  if (kind == K::Ping) {
    // No pong will come: what is owed is told by the order of the lines again.
    if (s.awaitedPong != 0 && s.answerOwed) {
      s.lateMoveOwed = true;
      s.abandonedGame = s.engineGame;
    }
    s.awaitedPong = 0;
    return;
  }
  // The rest concerns the search running now, not one the adapter has answered already.
  if (AnswerIsLate(s) || s.lateMoveOwed) return;
  switch (kind) {
    case K::Analyze:
      // The analysis runs as a search that only "stop" ends.
      if (s.searchState == SearchState::Analysing) search_.AnalysisAsSearch();
      return;
    case K::MoveNow:
      s.moveNowWatchAt = -1;
      if (s.searchState == SearchState::Thinking && s.limits.moveNowSentAt >= 0)
        search_.EndNow(s.limits.answerReason.empty() ? "it does not take \"?\""
                                                     : s.limits.answerReason);
      return;
    case K::Go:
    case K::Setup:
    case K::Undo:
    case K::Variant:
      // It will not search, or not on our position (nor by our game's rules).
      search_.ForgetEngineGame();
      if (s.searchState == SearchState::Thinking && !search::AnswerWaitsForTheGui(s)) {
        StopSearchTimers(s);
        s.searchState = SearchState::Idle;
        search_.AnswerForEngine("it refused \"" + text + "\"");
      } else if (s.searchState == SearchState::Thinking) {
        s.searchState = SearchState::Idle;
      }
      return;
    default:
      return;
  }
}

void EngineLink::HandlePong(const std::string& number) {
  SearchStateRecord& s = search_.state;
  if (s.awaitedPong != 0 && platform::ReadInt64(number) == s.awaitedPong) {
    s.awaitedPong = 0;
    // Everything before it is said: an answer owed has come, or will not.
    s.answerOwed = false;
  }
}

void EngineLink::NoteMoveNowUnanswered() {
  const bool before = capabilities_.refused.Refused(xboard::Command::Kind::MoveNow);
  capabilities_.refused.MoveNowUnanswered();
  if (!before && capabilities_.refused.Refused(xboard::Command::Kind::MoveNow))
    config_.io.log.Line("no move in " + std::to_string(search::MoveNowPatienceMs) +
                            " ms after \"?\": the engine is taken not to answer \"?\"",
                        core::TagEngineNote);
}

}  // namespace engine
