#include "engine/engine_output.h"

#include <string_view>

#include "chess/board.h"
#include "chess/move.h"
#include "chess/move_generator.h"
#include "core/adapter_state.h"
#include "core/channels.h"
#include "core/traffic_log.h"
#include "engine/engine_position.h"
#include "engine/engine_startup.h"
#include "engine/thinking.h"
#include "platform/text.h"
#include "search/best_move.h"
#include "search/game_record.h"
#include "search/search_start.h"
#include "search/search_state.h"

namespace engine {

namespace {

search::SearchStateRecord& S() {
  return search::State;
}

// The GUI still waits for the "bestmove" of its last "go".
bool SearchOutstanding() {
  return !S().searchFinished;
}

// After the move timer's fallback the engine got "new" and "ping N": whatever it prints before
// "pong N" belongs to the game it was told to leave.
bool BeforeAwaitedPong() {
  return S().awaitedPong != 0;
}

// A move, result or rejection that answers a search the adapter has already answered itself.
bool AnswerIsLate() {
  return BeforeAwaitedPong() || !SearchOutstanding();
}

// The GUI waits, but the engine was asked for nothing: while the GUI ponders, or analyses a
// position with no legal move. A move then is for the side it does not play, or from a game the
// GUI has left, and would answer on the wrong board.
bool MoveUnasked() {
  return SearchOutstanding() && S().searchState != search::Thinking &&
         S().searchState != search::Analysing;
}

void StopSearchTimers() {
  S().searchClock.Stop();
  S().statusPoll = 0;
  S().moveNowCountdown = 0;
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
bool OwedToTheAbandonedSearch(const std::string& text) {
  if (!S().lateMoveOwed) return false;
  S().lateMoveOwed = false;
  return !search::CurrentPosition(S().abandonedGame).ReadMove(text.c_str()).IsEmpty();
}

// "move" and the old form "12. ... Nf3" rewritten to it.
void HandleMove(const std::string& line) {
  const std::string text = platform::Token(line, 2);
  if (OwedToTheAbandonedSearch(text) || AnswerIsLate()) {
    core::LogLine("late move, not reported", core::TagEngineNote);
    return;
  }
  if (MoveUnasked()) {
    core::LogLine("move nobody asked for, not reported", core::TagEngineNote);
    // The engine's game has moved on without us: the next search starts a new one.
    S().engineGameUnknown = true;
    return;
  }
  StopSearchTimers();
  chess::Board position = EnginePosition();
  chess::Move move = position.ReadMove(text.c_str());

  std::string reply;
  if (move.IsEmpty()) {
    core::LogLine("illegal move", core::TagEngineIn);
    reply = line;
  } else {
    S().engineGame.moves.push_back(move);
    reply = "bestmove " + Coordinates(move);
  }

  S().ponderMove.Clear();
  if (!move.IsEmpty() && chess::SameMove(move, S().pvFirst)) {
    chess::Move played = move;
    position.PlayMove(played);
    chess::Move ponder = LegalMoveLike(position, S().pvSecond);
    if (!ponder.IsEmpty()) {
      reply += " ponder " + Coordinates(ponder);
      S().ponderMove = ponder;
    }
    S().pvFirst.Clear();
    S().pvSecond.Clear();
  }
  core::SendToGui(reply);
  S().hintMove.Clear();
  S().searchState = search::Idle;
  S().searchFinished = true;

  if (move.IsEmpty()) {
    // The GUI still needs a legal move, and the engine's game is no longer known.
    search::ReportBestMove();
    search::ForgetEngineGame();
  }
}

void HandleHint(const std::string& line) {
  if (BeforeAwaitedPong()) return;
  S().hintMove = EnginePosition().ReadMove(platform::Token(line, 2).c_str());
}

void ClearEngineMoves() {
  S().hintMove.Clear();
  S().pvFirst.Clear();
  S().pvSecond.Clear();
  S().ponderMove.Clear();
}

// "resign", "1-0", "0-1" and "1/2-1/2": the engine has ended its game, and the next search
// starts it afresh. A draw claim keeps the engine's variation for the fallback; resultCommand,
// for a resignation, tells the engine the result it did not announce itself (a result it did
// announce is not echoed: Fairy-Max dies on "result" while it ponders).
void HandleGameEnd(const std::string& line, bool decisive, std::string_view resultCommand) {
  if (BeforeAwaitedPong()) return;
  S().statusPoll = 0;
  S().moveNowCountdown = 0;
  core::SendToGui("info string " + line);
  if (decisive) ClearEngineMoves();
  if (!resultCommand.empty()) core::SendToEngine(resultCommand);
  S().gameEndedByEngine = true;
  // An analysis goes on until "stop", which answers it.
  if (S().searchState == search::Analysing) return;
  S().searchState = search::Idle;
  // Engines announce the result right after their mating move, which has answered the search.
  if (SearchOutstanding()) search::ReportBestMove();
}

void HandleResignation(const std::string& line) {
  // The side to move in the GUI's position is the one that resigned.
  bool whiteResigns = search::WhiteToMove(S().guiGame);
  HandleGameEnd(line, true, whiteResigns ? "result 0-1" : "result 1-0");
}

// "resign" alone, or with a comment after it: "resign { refuses own move }".
bool IsResignation(const std::string& line) {
  const std::string second = platform::Token(line, 2);
  return second.empty() || second[0] == '{';
}

// The text an "Illegal move" line names: "Illegal move: e2e4", "Illegal move (in check): Nf3";
// empty when it names nothing.
std::string_view NamedText(std::string_view line) {
  std::string_view rest = line.substr(std::string_view("Illegal move").size());
  auto trim = [&rest] {
    while (!rest.empty() && platform::CharInSet(rest.front(), platform::WhiteSpace))
      rest.remove_prefix(1);
    while (!rest.empty() && platform::CharInSet(rest.back(), platform::WhiteSpace))
      rest.remove_suffix(1);
  };
  trim();
  if (!rest.empty() && rest.front() == '(') {
    const std::size_t close = rest.find(')');
    rest = close == std::string_view::npos ? std::string_view() : rest.substr(close + 1);
    trim();
  }
  if (!rest.empty() && rest.front() == ':') rest.remove_prefix(1);
  trim();
  if (rest.starts_with("usermove ")) {
    rest.remove_prefix(std::string_view("usermove ").size());
    trim();
  }
  return rest;
}

// A rejection names a move the last search start sent, or names nothing right after a move.
// Phalanx answers "sd 5" with "Illegal move: sd 5", which rejects no move.
bool RejectsOurMove(std::string_view line) {
  const std::string_view named = NamedText(line);
  if (named.empty()) return S().moveSentLast;
  for (const std::string& sent : S().movesSent)
    if (sent == named) return true;
  return false;
}

// The engine refused a move of ours: its game is not the one we think it has.
void HandleIllegalMoveReport(const std::string& line) {
  if (AnswerIsLate() || !RejectsOurMove(line)) return;
  StopSearchTimers();
  search::ReportBestMove();
  search::ForgetEngineGame();
}

void HandlePong(const std::string& line) {
  if (S().awaitedPong != 0 && platform::ReadInt64(platform::Token(line, 2)) == S().awaitedPong)
    S().awaitedPong = 0;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

bool HandleEngineLine(const std::string& rawLine, std::uint32_t) {
  std::string line = platform::Trim(rawLine);
  if (line.empty()) return true;
  core::StateGuard guard(core::StateLock());
  core::LogLine(line, core::TagEngineIn);

  if ((IsDigit(line[0]) || line[0] == '.') && platform::Token(line, 2) == "...")
    line = "move " + platform::Token(line, 3);

  const std::string first = platform::Token(line, 1);
  if (first == "move") {
    HandleMove(line);
  } else if (first == "Hint:") {
    HandleHint(line);
  } else if (first == "resign" && IsResignation(line)) {
    HandleResignation(line);
  } else if (first == "1-0" || first == "0-1") {
    HandleGameEnd(line, true, "");
  } else if (first == "1/2-1/2") {
    HandleGameEnd(line, false, "");
  } else if (first == "feature") {
    HandleFeatureLine(line);
  } else if (first == "pong") {
    HandlePong(line);
  } else if (std::string_view(line).starts_with("Illegal move")) {
    HandleIllegalMoveReport(line);
  } else if (S().searchFinished || BeforeAwaitedPong()) {
    // Nobody asked: greetings, chatter, and thinking while the engine ponders on its own.
  } else if (first == "stat01:") {
    HandleStatusLine(line);
  } else {
    HandleThinkingLine(line);
  }
  return true;
}

}  // namespace engine
