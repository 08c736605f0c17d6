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

// "move" and the old form "12. ... Nf3" rewritten to it.
void HandleMove(const std::string& line) {
  if (AnswerIsLate()) {
    core::LogLine("late move, not reported", core::TagEngineNote);
    return;
  }
  StopSearchTimers();
  chess::Board position = EnginePosition();
  chess::Move move = position.ReadMove(platform::Token(line, 2).c_str());

  std::string reply;
  if (move.IsEmpty()) {
    core::LogLine("illegal move", core::TagEngineIn);
    reply = line;
  } else {
    S().engineGame.moves.push_back(move);
    reply = "bestmove " + Coordinates(move);
  }

  S().ponderMoveConfirmed = false;
  S().ponderMove.Clear();
  if (!move.IsEmpty() && chess::SameMove(move, S().pvFirst)) {
    chess::Move played = move;
    position.PlayMove(played);
    chess::Move ponder = LegalMoveLike(position, S().pvSecond);
    if (!ponder.IsEmpty()) {
      reply += " ponder " + Coordinates(ponder);
      S().ponderMove = ponder;
      S().ponderMoveConfirmed = true;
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
  S().ponderMoveConfirmed = chess::SameMove(S().hintMove, S().ponderMove);
}

void ClearEngineMoves() {
  S().hintMove.Clear();
  S().pvFirst.Clear();
  S().pvSecond.Clear();
  S().ponderMove.Clear();
}

// "resign", "1-0", "0-1" and "1/2-1/2". resultCommand is what the engine is told; empty for the
// draw, which ends nothing here.
void HandleGameEnd(const std::string& line, std::string_view resultCommand) {
  if (BeforeAwaitedPong()) return;
  S().statusPoll = 0;
  S().moveNowCountdown = 0;
  S().searchState = search::Idle;
  core::SendToGui("info string " + line);
  if (!resultCommand.empty()) {
    ClearEngineMoves();
    core::SendToEngine(resultCommand);
    S().gameEndedByEngine = true;
  }
  // Engines announce the result right after their mating move, which has answered the search.
  if (SearchOutstanding()) search::ReportBestMove();
}

void HandleResignation(const std::string& line) {
  // The side to move in the GUI's position is the one that resigned.
  bool whiteResigns = search::WhiteToMove(S().guiGame);
  HandleGameEnd(line, whiteResigns ? "result 0-1" : "result 1-0");
}

// The engine refused a move or command of ours: its game is not the one we think it has.
void HandleIllegalMoveReport() {
  if (AnswerIsLate()) return;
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
  } else if (first == "resign" && platform::Token(line, 2).empty()) {
    HandleResignation(line);
  } else if (first == "1-0" || first == "0-1") {
    HandleGameEnd(line, first == "1-0" ? "result 1-0" : "result 0-1");
  } else if (first == "1/2-1/2") {
    HandleGameEnd(line, "");
  } else if (first == "feature") {
    HandleFeatureLine(line);
  } else if (first == "pong") {
    HandlePong(line);
  } else if (std::string_view(line).starts_with("Illegal move")) {
    HandleIllegalMoveReport();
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
