#include "search/search_start.h"

#include <string_view>
#include <utility>

#include "chess/board.h"
#include "chess/move_generator.h"
#include "search/best_move.h"
#include "search/position_command.h"
#include "search/search_control.h"
#include "search/search_params.h"
#include "search/time_control.h"
#include "xboard/position_setup.h"

namespace search {

namespace {

using Kind = xboard::Command::Kind;

constexpr std::int64_t InfiniteTime = 8640000;  // 2.4 hours

// One pass of the search start; false when a Failsafe level change asks for a second pass.
class SearchStart {
 public:
  SearchStart(const std::string& line, const SearchSettings& settings, SearchStateRecord& state,
              Outputs& out)
      : p_(ReadSearchParams(line)), cfg_(settings), s_(state), out_(out) {}

  bool Run();

 private:
  void Send(xboard::Command command) {
    // Force mode: entered by "force", left by "new" and "go"; "analyze" keeps it.
    if (command.kind == Kind::Force) s_.engineInForce = true;
    if (command.kind == Kind::New || command.kind == Kind::Go) s_.engineInForce = false;
    s_.moveSentLast = false;
    ToEngine(out_, std::move(command));
  }
  void Send(Kind kind) { Send(xboard::Simple(kind)); }
  void SendMove(std::string_view text) {
    ToEngine(out_, xboard::Move(text, cfg_.usermove));
    s_.movesSent.emplace_back(text);
    s_.moveSentLast = true;
  }
  void SendForce() {
    Send(Kind::Force);
    inForce_ = true;
  }
  void NewGameSequence();
  void SendLimits();
  void SendMoves();
  void SendStart();

  SearchParams p_;
  const SearchSettings& cfg_;
  SearchStateRecord& s_;
  Outputs& out_;
  int guiMoves_ = 0;
  bool whiteToMove_ = true;
  bool inForce_ = false;
  bool newGame_ = false;
  std::int64_t sdDepth_ = -1;
};

bool SearchStart::Run() {
  GameRecord& gui = s_.guiGame;
  GameRecord& engine = s_.engineGame;
  guiMoves_ = MoveCount(gui);
  whiteToMove_ = WhiteToMove(gui);
  s_.moverTime = whiteToMove_ ? p_.wtime : p_.btime;
  s_.otherTime = whiteToMove_ ? p_.btime : p_.wtime;

  s_.searchFinished = false;
  s_.ponderSearch = p_.ponder;
  if (cfg_.showThinkingMove) s_.statusPoll = StatusPoll::Armed;
  s_.moveTime = -1;

  // A limit the engine holds is lifted by the first "sd" this search sends, not before.
  s_.depthLimit = p_.depth;
  sdDepth_ = p_.depth > 0 ? p_.depth : (s_.depthLiftPending ? 99 : -1);

  if (p_.ponder) {
    if (s_.otherTime > 0) {
      s_.ponderClock.StartCountdown(s_.otherTime);
    } else {
      s_.ponderClock.Reset();
    }
    s_.savedMovesToGo = p_.movestogo;
    return true;
  }
  // Mate or stalemate: there is nothing to ask the engine (some resign, some never answer). An
  // analysis is answered on "stop", as any analysis is.
  if (!chess::HasLegalMove(s_.guiPosition.Of(gui))) {
    s_.searchState = SearchState::Idle;
    if (!p_.infinite) BestMoveReport(s_, out_);
    return true;
  }
  if (p_.infinite) s_.moverTime = s_.otherTime = InfiniteTime;

  // After the engine ended its game, or lost track of ours, only a new game is certain.
  const bool afresh = s_.gameEndedByEngine || s_.engineGameUnknown;
  const MatchResult match =
      afresh ? MatchResult{} : MatchGames(gui, engine, p_.infinite && cfg_.useUndo);
  if (match.kind == MatchResult::TakeBack && match.takeBack > 0) {
    SendForce();
    for (int i = 0; i < match.takeBack; ++i) {
      Send(Kind::Undo);
      if (!engine.moves.empty()) engine.moves.pop_back();
    }
  } else if (match.kind == MatchResult::NewGame) {
    ClearGame(engine);
    NewGameSequence();
  }

  if (!p_.infinite) {
    LevelInputs in;
    in.moverTime = s_.moverTime;
    in.winc = p_.winc;
    in.binc = p_.binc;
    in.movestogo = p_.movestogo;
    in.guiMoves = guiMoves_;
    in.engineMoves = MoveCount(engine);
    in.whiteToMove = whiteToMove_;
    in.newGame = newGame_;
    in.levelExtend = cfg_.levelExtend;
    in.levelInForce = s_.levelInForce;
    in.searchClockLeft = s_.searchClock.Elapsed();
    const LevelDecision level = ChooseLevel(in);
    if (level.restart) {
      ClearGame(engine);
      return false;
    }
    if (level.send) Send(level.command);
    if (level.record) s_.levelInForce = level.recorded;
  }

  SendMoves();
  s_.searchState = p_.infinite && cfg_.analyze ? SearchState::Analysing : SearchState::Thinking;
  if (inForce_) SendStart();
  s_.enginePlaysBlack = !whiteToMove_;
  if (p_.infinite) {
    // Left running, its 2.4 hours would pass the next timed search's drift test.
    s_.searchClock.Reset();
  } else {
    s_.searchClock.StartCountdown(s_.moverTime);
  }
  if (s_.searchState == SearchState::Thinking && p_.movetime > 0) {
    s_.moveTime = p_.movetime;
    s_.moveClock.Start();
  }
  return true;
}

void SearchStart::NewGameSequence() {
  GameRecord& engine = s_.engineGame;
  s_.hintMove.Clear();
  s_.pvFirst.Clear();
  s_.pvSecond.Clear();
  s_.ponderMove.Clear();
  s_.gameEndedByEngine = false;
  s_.engineGameUnknown = false;

  Send(Kind::New);
  Send(Kind::Post);
  out_.push_back({Output::PonderMode, {}, {}});
  if (cfg_.engineRuns && cfg_.computer) Send(Kind::Computer);

  engine.start.CopyFrom(s_.guiGame.start);
  chess::Board standard;
  standard.ReadFen(chess::StartFen);
  if (engine.start.Compare(standard) != 0) {
    SendForce();
    char fen[chess::FenBufferSize];
    engine.start.WriteFen(fen);
    ToEngine(out_, xboard::Setup(xboard::BuildPositionSetup(cfg_.edit, fen, cfg_.san, cfg_.usermove)));
    const bool editMode = cfg_.edit != config::EditMode::Setboard;
    // The edit set-up for White to move begins with "new", which left force mode.
    if (editMode && engine.start.sideToMove == chess::White) Send(Kind::Force);
  }
  if (p_.infinite && !cfg_.analyze) {
    Send(xboard::Level(1, 1440, 0, 0));
    s_.levelInForce = Level{1, 1440, 0};
  }
  s_.enginePlaysBlack = engine.start.sideToMove == chess::White;
  newGame_ = true;
  s_.searchClock.Reset();
  s_.ponderClock.Reset();
}

void SearchStart::SendLimits() {
  if (cfg_.time) {
    if (s_.moverTime >= 0) Send(xboard::Time(s_.moverTime));
    if (s_.otherTime >= 0) Send(xboard::Otim(s_.otherTime));
  }
  if (sdDepth_ > 0) {
    Send(xboard::Depth(sdDepth_));
    s_.depthLiftPending = p_.depth > 0;
  }
  if (p_.movetime > 0) Send(xboard::MoveTime(MoveTimeSeconds(p_.movetime)));
}

void SearchStart::SendMoves() {
  GameRecord& gui = s_.guiGame;
  GameRecord& engine = s_.engineGame;
  s_.movesSent.clear();
  const int engineMoves = MoveCount(engine);
  int common = 0;
  while (common < guiMoves_ && common < engineMoves &&
         chess::SameMove(gui.moves[common], engine.moves[common]))
    ++common;
  const int fresh = guiMoves_ - engineMoves;
  if (fresh > 1) {
    SendForce();
  } else if (fresh == 0 || guiMoves_ == 0) {
    inForce_ = true;
  }
  // An engine in force mode (after an analysis, say) would not answer a single move.
  if (s_.engineInForce) inForce_ = true;
  if (p_.infinite && cfg_.analyze && !inForce_) SendForce();

  engine.moves.resize(static_cast<std::size_t>(common));
  chess::Board board = s_.enginePosition.Of(engine);
  for (int i = common; i < guiMoves_; ++i) {
    if (!inForce_ && i == guiMoves_ - 1) SendLimits();
    chess::Move move = gui.moves[i];
    char buffer[chess::MoveTextBufferSize];
    const std::string_view text =
        cfg_.san ? board.WriteMove(move, buffer, 1) : chess::MoveToCoordinates(move, buffer);
    SendMove(text);
    engine.moves.push_back(move);
    board.PlayMove(move);
  }
}

void SearchStart::SendStart() {
  if (s_.searchState == SearchState::Analysing) {
    Send(Kind::Analyze);
    return;
  }
  if (cfg_.colors) {
    if (whiteToMove_ && s_.enginePlaysBlack) Send(Kind::Black);
    if (!whiteToMove_ && !s_.enginePlaysBlack) Send(Kind::White);
  }
  SendLimits();
  if (cfg_.colors) Send(whiteToMove_ ? Kind::White : Kind::Black);
  Send(Kind::Go);
}

}  // namespace

void PlanStartSearch(const std::string& line, const SearchSettings& settings,
                     SearchStateRecord& state, Outputs& out) {
  // A restart forgets the engine's game, so the second pass takes the new-game path and
  // cannot ask for a third.
  for (int pass = 0; pass < 2; ++pass)
    if (SearchStart(line, settings, state, out).Run()) return;
}

std::string TakePonderHitLine(SearchStateRecord& state) {
  std::int64_t rest = 0;
  if (state.moverTime >= 0) {
    rest = state.ponderClock.Elapsed();
    if (rest > 0) state.ponderClock.Reset();
  }
  const std::string line = BuildPonderHitLine(state.savedMovesToGo, state.depthLimit,
                                              state.moverTime, rest, WhiteToMove(state.guiGame));
  state.savedMovesToGo = -1;
  return line;
}

bool PonderHitApplies(const SearchStateRecord& state) {
  return state.ponderSearch && !state.searchFinished;
}

SearchSettings SearchControl::CurrentSettings() const {
  const config::SettingsRecord& set = config_.settings;
  SearchSettings s;
  s.showThinkingMove = set.ShowThinkingMove;
  s.useUndo = set.UseUndo;
  // The settings choose; an engine that said it cannot analyse or take setboard is not asked to.
  s.analyze = set.Analyze && capabilities_.analyze;
  s.edit = set.Edit == config::EditMode::Setboard && !capabilities_.setboard ? config::EditMode::Edit
                                                                             : set.Edit;
  s.computer = set.Computer;
  s.levelExtend = set.LevelExtend;
  s.engineRuns = config_.EngineRuns();
  s.san = capabilities_.san;
  s.usermove = capabilities_.usermove;
  s.colors = capabilities_.colors;
  s.time = capabilities_.time;
  return s;
}

void SearchControl::StartSearch(const std::string& line) {
  Outputs out;
  PlanStartSearch(line, CurrentSettings(), state, out);
  Send(out);
}

void SearchControl::PonderHit() {
  // A "ponderhit" after the ponder search was stopped, or during another search, would start a
  // search nobody waits for and answer it with a "bestmove" the GUI never asked for.
  if (!PonderHitApplies(state)) {
    config_.io.log.Line("ponderhit with no ponder search outstanding, ignored", core::TagAdapter);
    return;
  }
  StartSearch(TakePonderHitLine(state));
}

void SearchControl::Send(const Outputs& outputs) {
  for (const Output& o : outputs) {
    switch (o.target) {
      case Output::ToEngine:
        config_.io.engine.Send(o.command.text);
        break;
      case Output::ToGui:
        config_.io.gui.Send(o.text);
        break;
      case Output::PonderMode:
        config_.SendPonderMode();
        break;
    }
  }
}

}  // namespace search
