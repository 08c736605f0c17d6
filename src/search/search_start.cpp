#include "search/search_start.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "chess/board.h"
#include "chess/move_generator.h"
#include "platform/clock.h"
#include "search/best_move.h"
#include "search/position_command.h"
#include "search/search_control.h"
#include "search/search_limits.h"
#include "search/search_params.h"
#include "search/time_control.h"
#include "xboard/position_setup.h"

namespace search {

namespace {

using Kind = xboard::Command::Kind;

constexpr std::int64_t InfiniteTime = 8640000;  // 2.4 hours
// No GUI means a clock of more than ten days, and engines keep milliseconds in 32 bits:
// HoiChess quits on "level 0 2147483647 0". The engine is told at most this.
constexpr std::int64_t MaxEngineClock = 864000000;

// Neither side can ever mate: the kings and at most one knight or bishop. The game is over by
// rule, and HoiChess quits when it is asked to search a game that is over.
bool NoMatePossible(const chess::Board& board) {
  int minors = 0;
  for (int square = 0; square < 128; ++square) {
    if (!chess::OnBoard(square)) continue;
    const std::int32_t piece = board.squares[square];
    if (piece == chess::Empty) continue;
    const std::int32_t type = piece > 6 ? piece - 6 : piece;
    if (type == chess::King) continue;
    if (type != chess::Knight && type != chess::Bishop) return false;
    if (++minors > 1) return false;
  }
  return true;
}

// One pass of the search start; false when a Failsafe level change asks for a second pass.
class SearchStart {
 public:
  SearchStart(const std::string& line, const SearchSettings& settings, SearchStateRecord& state,
              Outputs& out, std::int64_t goAtMs)
      : p_(ReadSearchParams(line)), cfg_(settings), s_(state), out_(out), goAt_(goAtMs) {}

  bool Run();

 private:
  void Send(xboard::Command command) {
    // Force mode: entered by "force", left by "new" and "go"; "analyze" keeps it.
    if (command.kind == Kind::Force) s_.engineInForce = true;
    if (command.kind == Kind::New || command.kind == Kind::Go) s_.engineInForce = false;
    // "force" and "new" end the engine's own pondering.
    if (command.kind == Kind::Force || command.kind == Kind::New) s_.engineMayPonder = false;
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
  void ReadLimits();
  void ReadSearchMoves();
  void NewGameSequence();
  // The GUI's game cannot go to this engine: answered at once, and the engine is told nothing.
  void Refuse();
  void SendLimits();
  void SendMoves();
  void SendRootMoves();
  void SendStart();
  void SetDeadlines();

  SearchParams p_;
  const SearchSettings& cfg_;
  SearchStateRecord& s_;
  Outputs& out_;
  std::int64_t goAt_ = 0;
  int guiMoves_ = 0;
  bool whiteToMove_ = true;
  bool inForce_ = false;
  bool newGame_ = false;
  bool analysis_ = false;
  std::int64_t sdDepth_ = -1;
  std::int64_t guiClock_ = -1;  // the mover's clock as the GUI gave it, less a restart's wait
  EngineLimits limits_;
};

bool SearchStart::Run() {
  GameRecord& gui = s_.guiGame;
  GameRecord& engine = s_.engineGame;
  if (SearchRefused(s_, cfg_)) {
    if (gui.refusedAt == 0) ToGui(out_, "info string Chess960 not played: " + cfg_.chess960Refusal);
    Refuse();
    return true;
  }
  guiMoves_ = MoveCount(gui);
  whiteToMove_ = WhiteToMove(gui);
  // After a restart of the engine the search starts later than the GUI's "go": the clocks have
  // run meanwhile.
  const std::int64_t waited = std::max<std::int64_t>(0, cfg_.nowMs - goAt_);
  auto less = [&](std::int64_t clock) { return clock >= 0 ? std::max<std::int64_t>(0, clock - waited) : clock; };
  guiClock_ = less(whiteToMove_ ? p_.wtime : p_.btime);
  s_.moverTime = std::min(guiClock_, MaxEngineClock);
  s_.otherTime = std::min(whiteToMove_ ? p_.btime : p_.wtime, MaxEngineClock);
  p_.winc = std::min(p_.winc, MaxEngineClock);
  p_.binc = std::min(p_.binc, MaxEngineClock);

  s_.searchFinished = false;
  s_.ponderSearch = p_.ponder;
  s_.heldAnswer.clear();
  s_.pendingGo.clear();
  s_.goAt = goAt_;
  s_.limits = SearchLimitState{};
  if (cfg_.showThinkingMove) s_.statusPoll = StatusPoll::Armed;
  // A mate search the adapter cannot read mates for runs until the GUI stops it.
  s_.infiniteSearch = p_.infinite || (p_.mateGiven && p_.mate > 0 && !cfg_.mateScore);

  // A limit the engine holds is lifted by the first "sd" this search sends, not before.
  s_.depthLimit = p_.depth;

  if (p_.ponder) {
    if (s_.otherTime > 0) {
      s_.ponderClock.StartCountdown(s_.otherTime);
    } else {
      s_.ponderClock.Reset();
    }
    s_.savedMovesToGo = p_.movestogo;
    s_.keptPonderLimits = KeptPonderLimits(p_);
    return true;
  }
  s_.keptPonderLimits.clear();
  ReadSearchMoves();
  // Mate or stalemate, or no mate possible: there is nothing to ask the engine (some resign,
  // some never answer, one quits). An analysis is answered on "stop", as any analysis is.
  const chess::Board& position = s_.guiPosition.Of(gui);
  if (!chess::HasLegalMove(position) || NoMatePossible(position)) {
    s_.searchState = SearchState::Idle;
    if (!s_.infiniteSearch) BestMoveReport(s_, out_);
    return true;
  }
  analysis_ = s_.infiniteSearch && cfg_.analyze;
  if (s_.infiniteSearch) s_.moverTime = s_.otherTime = InfiniteTime;
  ReadLimits();
  sdDepth_ = limits_.sd > 0 ? limits_.sd : (s_.depthLiftPending ? 99 : -1);
  if (limits_.engineClock >= 0) {
    // The engine's own limit must fit the GUI's: its clock is no longer than the move may take.
    s_.moverTime = s_.moverTime >= 0 ? std::min(s_.moverTime, limits_.engineClock)
                                     : limits_.engineClock;
    s_.otherTime = s_.otherTime >= 0 ? s_.otherTime : limits_.engineClock;
  }

  // After the engine ended its game, or lost track of ours, only a new game is certain; so too
  // when an "nps" is to end, which only "new" does.
  const bool npsEnds = s_.npsInForce && limits_.nps < 0;
  const bool afresh = s_.gameEndedByEngine || s_.engineGameUnknown || npsEnds;
  const MatchResult match =
      afresh ? MatchResult{} : MatchGames(gui, engine, s_.infiniteSearch && cfg_.useUndo);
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
  // An engine pondering on its own may print a move for the game it ponders on when our
  // commands arrive: "force" ends its pondering, and all it says before the pong of the ping
  // after it belongs to the game before.
  if (s_.engineMayPonder && cfg_.ping) {
    SendForce();
    s_.awaitedPong = ++s_.lastPing;
    ToEngine(out_, xboard::Ping(s_.lastPing));
  }

  // A level also ends an "st" in force (LevelInputs::newGame then sends one whatever the drift).
  if (!s_.infiniteSearch) {
    LevelInputs in;
    in.moverTime = s_.moverTime;
    in.winc = p_.winc;
    in.binc = p_.binc;
    in.movestogo = p_.movestogo;
    in.guiMoves = guiMoves_;
    in.engineMoves = MoveCount(engine);
    in.whiteToMove = whiteToMove_;
    in.newGame = newGame_ || (s_.moveTimeInForce && limits_.st < 0);
    in.levelExtend = cfg_.levelExtend;
    in.levelInForce = s_.levelInForce;
    in.searchClockLeft = s_.searchClock.Elapsed();
    const LevelDecision level = ChooseLevel(in);
    if (level.restart) {
      ClearGame(engine);
      return false;
    }
    if (level.send) {
      Send(level.command);
      s_.moveTimeInForce = false;
    }
    if (level.record) s_.levelInForce = level.recorded;
  }

  SendMoves();
  s_.searchState = analysis_ ? SearchState::Analysing : SearchState::Thinking;
  if (inForce_) SendStart();
  if (!s_.limits.searchMoves.empty() && !cfg_.exclude)
    ToGui(out_, "info string the engine takes no searchmoves: Kolvex answers with a listed move");
  s_.enginePlaysBlack = !whiteToMove_;
  if (s_.infiniteSearch) {
    // Left running, its 2.4 hours would pass the next timed search's drift test.
    s_.searchClock.Reset();
  } else {
    s_.searchClock.StartCountdown(s_.moverTime);
  }
  SetDeadlines();
  return true;
}

void SearchStart::Refuse() {
  s_.searchClock.Stop();
  s_.statusPoll = StatusPoll::Off;
  s_.ponderSearch = false;
  s_.infiniteSearch = false;
  s_.heldAnswer.clear();
  s_.pendingGo.clear();
  s_.goAt = goAt_;
  // No deadline or searchmoves list of an earlier search may act on this one.
  s_.limits = SearchLimitState{};
  s_.searchState = SearchState::Idle;
  s_.searchFinished = true;
  ToGui(out_, "bestmove 0000");
}

void SearchStart::ReadSearchMoves() {
  // Moves that are not legal here, or not moves at all, are passed over; with none left the
  // search is an ordinary one.
  const chess::Board position = CurrentPosition(s_.guiGame);
  for (const std::string& word : p_.searchmoves) {
    chess::Move move = position.ReadMove(word.substr(0, 32).c_str());
    if (move.IsEmpty()) continue;
    bool known = false;
    for (const chess::Move& listed : s_.limits.searchMoves) known = known || chess::SameMove(listed, move);
    if (!known) s_.limits.searchMoves.push_back(move);
  }
  s_.limits.searchMoveScores.assign(s_.limits.searchMoves.size(), 0);
  s_.limits.searchMoveScored.assign(s_.limits.searchMoves.size(), false);
}

void SearchStart::ReadLimits() {
  LimitInputs in;
  // A node or mate limit of nothing asks for an answer at once, as a move time of 0 does.
  in.movetime = p_.movetimeGiven ? p_.movetime : -1;
  in.nodes = p_.nodesGiven && p_.nodes > 0 ? p_.nodes : -1;
  in.mate = p_.mateGiven && p_.mate > 0 ? p_.mate : -1;
  in.depth = p_.depth;
  in.unboundedSearch = s_.infiniteSearch && !analysis_;
  in.mateScore = cfg_.mateScore;
  in.moveNow = cfg_.moveNow;
  in.moveTimeRefused = cfg_.moveTimeRefused;
  in.depthRefused = cfg_.depthRefused;
  in.nps = cfg_.nps;
  limits_ = ChooseEngineLimits(in);
}

void SearchStart::SetDeadlines() {
  SearchLimitState& limits = s_.limits;
  DeadlineInputs in;
  in.goAtMs = goAt_;
  in.moveNowRefused = cfg_.moveNow == MoveNowTaken::No;
  in.moveNowLatencyMs = cfg_.moveNowLatency;
  const std::int64_t ownEnd = OwnLimitEnd(limits_);
  limits.ownLimitEndAt = ownEnd < 0 ? -1 : goAt_ + ownEnd;
  if (p_.movetimeGiven) in.movetimeMs = std::max<std::int64_t>(0, p_.movetime);
  // A node or mate limit of nothing: at once.
  if ((p_.nodesGiven && p_.nodes <= 0) || (p_.mateGiven && p_.mate <= 0)) in.movetimeMs = 0;
  if (!s_.infiniteSearch) {
    in.clockMs = guiClock_;
    if (limits_.nodeCap >= 0 && !limits_.nodeCapIfSilent) in.capMs = limits_.nodeCap;
  } else {
    // Only "stop" ends it: no limit of time, and none of nodes or moves to mate.
    in.movetimeMs = -1;
  }
  if (s_.searchState != SearchState::Thinking) return;
  const Deadlines d = MoveDeadline(in);
  limits.moveNowAt = d.moveNowAt;
  limits.answerAt = d.answerAt;
  // Told as the first limit to run out.
  struct Candidate {
    std::int64_t ms;
    const char* reason;
  } candidates[] = {{in.movetimeMs, "its move time ran out"},
                    {in.clockMs, "its clock ran out"},
                    {in.capMs, "its node limit, kept as a time limit"}};
  std::int64_t first = -1;
  for (const Candidate& c : candidates) {
    if (c.ms < 0 || (first >= 0 && c.ms >= first)) continue;
    first = c.ms;
    limits.answerReason = c.reason;
  }
  if (!s_.infiniteSearch) {
    limits.nodes = limits_.nodeTrigger ? p_.nodes : -1;
    limits.mateMoves = limits_.mateTrigger ? p_.mate : -1;
    if (limits_.nodeCapIfSilent) {
      limits.nodeCapIfSilent = true;
      limits.nodeCapAt = goAt_ + limits_.nodeCap;
    }
  }
  if (limits_.approximateNodes && !s_.infiniteSearch)
    ToGui(out_, "info string the engine does not stop on \"?\": the node limit is kept as a time "
                "limit of " + std::to_string(limits_.nodeCap) + " ms, approximately");
}

void SearchStart::NewGameSequence() {
  GameRecord& engine = s_.engineGame;
  s_.hintMove.Clear();
  s_.pvFirst.Clear();
  s_.pvSecond.Clear();
  s_.ponderMove.Clear();
  s_.gameEndedByEngine = false;
  s_.engineGameUnknown = false;
  // "new" ends an "nps", and "sd" and "st" go with the game for some engines: a new game sends
  // them again as this search needs them.
  s_.npsInForce = false;
  s_.npsRate = -1;

  // A Chess960 game is one of its variant, set up by setboard from whatever position: only a
  // FEN carries its castling rights. Without it no variant is named (some engines leave a game
  // on any "variant", others take one they do not play and play standard chess).
  const bool chess960 = s_.guiGame.start.chess960;
  Send(Kind::New);
  if (chess960) Send(xboard::Variant(xboard::Chess960Variant));
  if (!cfg_.postRefused) Send(Kind::Post);
  out_.push_back({Output::PonderMode, {}, {}});
  if (cfg_.engineRuns && cfg_.computer && !cfg_.computerRefused) Send(Kind::Computer);

  engine.start.CopyFrom(s_.guiGame.start);
  chess::Board standard;
  standard.ReadFen(chess::StartFen);
  // The standard start needs no set-up, unless its clock or move number are others.
  const bool standardStart = engine.start.Compare(standard) == 0 &&
                             engine.start.halfmoveClock == 0 && engine.start.fullmoveNumber == 1;
  if (chess960 || !standardStart) {
    SendForce();
    char fen[chess::FenBufferSize];
    engine.start.WriteFen(fen);
    const config::EditMode form = chess960 ? config::EditMode::Setboard : cfg_.edit;
    ToEngine(out_, xboard::Setup(xboard::BuildPositionSetup(form, fen, cfg_.san, cfg_.usermove)));
    const bool editMode = form != config::EditMode::Setboard;
    // The edit set-up for White to move begins with "new", which left force mode.
    if (editMode && engine.start.sideToMove == chess::White) Send(Kind::Force);
  }
  if (s_.infiniteSearch && !analysis_ && limits_.st < 0) {
    // No "st" for a search without end: the longest level there is.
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
    s_.depthLiftPending = limits_.sd > 0;
  }
  if (limits_.nps > 0 && (!s_.npsInForce || s_.npsRate != limits_.nps)) {
    Send(xboard::Nps(limits_.nps));
    s_.npsInForce = true;
    s_.npsRate = limits_.nps;
  }
  if (limits_.st > 0) {
    Send(xboard::MoveTime(limits_.st));
    s_.moveTimeInForce = true;
  }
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
  // An analysis, and a search on some root moves, begin in force mode: the moves first.
  const bool rootMoves = !s_.limits.searchMoves.empty() && cfg_.exclude;
  if ((analysis_ || rootMoves) && !inForce_) SendForce();

  engine.moves.resize(static_cast<std::size_t>(common));
  chess::Board board = s_.enginePosition.Of(engine);
  for (int i = common; i < guiMoves_; ++i) {
    if (!inForce_ && i == guiMoves_ - 1) SendLimits();
    chess::Move move = gui.moves[i];
    SendMove(xboard::EngineMoveText(board, move, cfg_.san, cfg_.castlingForm));
    engine.moves.push_back(move);
    board.PlayMove(move);
  }
}

void SearchStart::SendRootMoves() {
  if (s_.limits.searchMoves.empty() || !cfg_.exclude) return;
  chess::Board board = CurrentPosition(s_.engineGame);
  Send(xboard::ExcludeAll());
  for (chess::Move move : s_.limits.searchMoves)
    Send(xboard::Include(xboard::EngineMoveText(board, move, cfg_.san, cfg_.castlingForm)));
  s_.limits.searchMovesTold = true;
}

void SearchStart::SendStart() {
  SendRootMoves();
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

void PlanAnalysisAsSearch(const SearchSettings& settings, SearchStateRecord& state, Outputs& out) {
  if (state.searchFinished || state.searchState != SearchState::Analysing) return;
  LimitInputs in;
  in.unboundedSearch = true;
  in.moveNow = settings.moveNow;
  in.moveTimeRefused = settings.moveTimeRefused;
  const EngineLimits limits = ChooseEngineLimits(in);
  // The engine is in force mode on the position since "analyze": it plays the side to move.
  const bool whiteToMove = WhiteToMove(state.guiGame);
  if (settings.time) {
    ToEngine(out, xboard::Time(InfiniteTime));
    ToEngine(out, xboard::Otim(InfiniteTime));
  }
  if (limits.st > 0) {
    ToEngine(out, xboard::MoveTime(limits.st));
    state.moveTimeInForce = true;
  } else {
    ToEngine(out, xboard::Level(1, 1440, 0, 0));
    state.levelInForce = Level{1, 1440, 0};
  }
  if (settings.colors) ToEngine(out, whiteToMove ? Kind::White : Kind::Black);
  ToEngine(out, Kind::Go);
  state.engineInForce = false;
  state.enginePlaysBlack = !whiteToMove;
  state.searchState = SearchState::Thinking;
}

bool SearchRefused(const SearchStateRecord& state, const SearchSettings& settings) {
  return state.guiGame.refusedAt != 0 ||
         (state.guiGame.start.chess960 && !settings.chess960Refusal.empty());
}

void PlanStartSearch(const std::string& line, const SearchSettings& settings,
                     SearchStateRecord& state, Outputs& out, std::int64_t goAtMs) {
  // A restart forgets the engine's game, so the second pass takes the new-game path and
  // cannot ask for a third.
  for (int pass = 0; pass < 2; ++pass)
    if (SearchStart(line, settings, state, out, goAtMs).Run()) return;
}

std::string TakePonderHitLine(SearchStateRecord& state) {
  std::int64_t rest = 0;
  if (state.moverTime >= 0) {
    rest = state.ponderClock.Elapsed();
    if (rest > 0) state.ponderClock.Reset();
  }
  const std::string line =
      BuildPonderHitLine(state.savedMovesToGo, state.depthLimit, state.moverTime, rest,
                         WhiteToMove(state.guiGame), state.keptPonderLimits);
  state.savedMovesToGo = -1;
  state.keptPonderLimits.clear();
  return line;
}

bool PonderHitApplies(const SearchStateRecord& state) {
  return state.ponderSearch && !state.searchFinished;
}

SearchSettings SearchControl::CurrentSettings() const {
  const config::SettingsRecord& set = config_.settings;
  const xboard::Refusals& refused = capabilities_.refused;
  SearchSettings s;
  s.showThinkingMove = set.ShowThinkingMove;
  s.useUndo = set.UseUndo && !refused.Refused(Kind::Undo);
  // The settings choose; an engine that said it cannot analyse or take setboard is not asked to.
  s.analyze = set.Analyze && capabilities_.analyze && !refused.Refused(Kind::Analyze);
  const bool setboard = capabilities_.setboard && !refused.Refused(Kind::Setup);
  s.edit = set.Edit == config::EditMode::Setboard && !setboard ? config::EditMode::Edit : set.Edit;
  s.computer = set.Computer;
  s.levelExtend = set.LevelExtend;
  s.engineRuns = config_.EngineRuns();
  s.san = capabilities_.san;
  s.usermove = capabilities_.usermove;
  s.colors = capabilities_.colors && !refused.Refused(Kind::White) && !refused.Refused(Kind::Black);
  s.time = capabilities_.time && !refused.Refused(Kind::Time) && !refused.Refused(Kind::Otim);
  s.ping = capabilities_.ping && !refused.Refused(Kind::Ping);
  s.ponder = set.Ponder;
  s.mateScore = set.MateScore.set;
  s.exclude = capabilities_.exclude && !refused.Refused(Kind::Exclude);
  s.nps = capabilities_.nps && !refused.Refused(Kind::Nps);
  s.moveNow = refused.Refused(Kind::MoveNow)    ? MoveNowTaken::No
               : refused.MoveNowKnownToWork() ? MoveNowTaken::Yes
                                              : MoveNowTaken::Unknown;
  s.moveNowLatency = refused.MoveNowLatency();
  s.moveTimeRefused = refused.Refused(Kind::MoveTime);
  s.depthRefused = refused.Refused(Kind::Depth);
  s.postRefused = refused.Refused(Kind::Post);
  s.computerRefused = refused.Refused(Kind::Computer);
  s.nowMs = platform::NowMs();
  s.castlingForm = config_.definition.castlingForm;
  if (!setboard) {
    s.chess960Refusal = "the engine takes no setboard, and edit cannot carry Chess960's castling";
  } else if (refused.Refused(Kind::Variant)) {
    s.chess960Refusal = "the engine refused \"variant fischerandom\"";
  } else if (capabilities_.variantsAnnounced &&
             !xboard::ListsVariant(capabilities_.variants, xboard::Chess960Variant)) {
    s.chess960Refusal = "the engine's variants feature lists no fischerandom";
  }
  return s;
}

TimerSettings SearchControl::CurrentTimerSettings() const {
  const xboard::Refusals& refused = capabilities_.refused;
  TimerSettings t;
  t.ping = capabilities_.ping && !refused.Refused(Kind::Ping);
  t.moveNowRefused = refused.Refused(Kind::MoveNow);
  t.statusRefused = refused.Refused(Kind::Status);
  t.includeRefused = refused.Refused(Kind::Include);
  return t;
}

void SearchControl::Start(const std::string& line, std::int64_t goAtMs, std::int64_t nowMs) {
  // One "now" for the whole start: a clock read again a millisecond later would take that
  // millisecond off the GUI's clock as if the search had waited.
  SearchSettings settings = CurrentSettings();
  settings.nowMs = nowMs;
  // An engine still deep in a search the adapter answered for it, and deaf to "?", would
  // answer every later search late: it is started again, and this "go" waits for it (as any
  // "go" does while it starts).
  // A search refused outright is answered at once: it waits for no engine.
  const bool refused = SearchRefused(state, settings);
  const bool restart = !refused && settings.engineRuns && links_.restartEngine &&
                       EngineMustRestart(state, settings.moveNow == MoveNowTaken::No, nowMs);
  const SearchParams p = ReadSearchParams(line);
  state.goLine = line;
  if (!refused && (restart || state.engineRestarting) && !p.ponder) {
    state.searchFinished = false;
    state.ponderSearch = false;
    state.searchState = SearchState::Idle;
    state.infiniteSearch = p.infinite;
    state.heldAnswer.clear();
    state.limits = SearchLimitState{};
    state.goAt = goAtMs;
    state.pendingGo = line;
    if (!p.infinite) {
      DeadlineInputs in;
      in.goAtMs = goAtMs;
      in.moveNowRefused = true;
      if (p.movetimeGiven) in.movetimeMs = std::max<std::int64_t>(0, p.movetime);
      in.clockMs = WhiteToMove(state.guiGame) ? p.wtime : p.btime;
      state.limits.answerAt = MoveDeadline(in).answerAt;
      state.limits.answerReason = "the engine was being started again";
    }
    if (restart)
      links_.restartEngine("it has not answered a search that Kolvex answered for it " +
                           std::to_string(nowMs - state.answerOwedSince) + " ms ago");
    return;
  }
  Outputs out;
  PlanStartSearch(line, settings, state, out, goAtMs);
  Send(out);
  state.startSentCount = config_.io.engine.Sent();
}

void SearchControl::StartSearch(const std::string& line) {
  const std::int64_t now = platform::NowMs();
  Start(line, now, now);
}

void SearchControl::RestartIfStuck(std::int64_t nowMs) {
  // The running search went to the engine while it still owed another's answer, and the engine
  // has just shown it will not stop that one: started again, it gets this search anew.
  SearchStateRecord& s = state;
  const bool queuedBehind = !s.searchFinished && !s.ponderSearch && !s.goLine.empty() &&
                            (s.searchState == SearchState::Thinking ||
                             s.searchState == SearchState::Analysing);
  if (!queuedBehind || !links_.restartEngine ||
      !EngineMustRestart(s, capabilities_.refused.Refused(Kind::MoveNow), nowMs))
    return;
  const std::int64_t answerAt = s.limits.answerAt;
  const std::string reason = s.limits.answerReason;
  s.searchState = SearchState::Idle;
  s.limits = SearchLimitState{};
  s.limits.answerAt = answerAt;
  s.limits.answerReason = reason;
  s.pendingGo = s.goLine;
  links_.restartEngine("it has not answered a search that Kolvex answered for it " +
                       std::to_string(nowMs - s.answerOwedSince) + " ms ago, and the next one waits behind it");
}

void SearchControl::AnalysisAsSearch() {
  Outputs out;
  PlanAnalysisAsSearch(CurrentSettings(), state, out);
  Send(out);
}

void SearchControl::EngineReplaced() {
  SearchStateRecord& s = state;
  s.awaitedPong = 0;
  s.lateMoveOwed = false;
  s.answerOwed = false;
  s.moveNowWatchAt = -1;
  s.engineGameUnknown = true;
  s.engineInForce = false;
  s.engineMayPonder = false;
  s.depthLiftPending = false;
  s.moveTimeInForce = false;
  s.npsInForce = false;
  s.npsRate = -1;
  s.limits.searchMovesTold = false;
  s.engineRestarting = true;
  if (s.searchState != SearchState::Idle) s.searchState = SearchState::Idle;
}

void SearchControl::ResumeAfterRestart() {
  state.engineRestarting = false;
  if (state.pendingGo.empty() || state.searchFinished) {
    state.pendingGo.clear();
    return;
  }
  const std::string line = state.pendingGo;
  state.pendingGo.clear();
  Start(line, state.goAt, platform::NowMs());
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
  const xboard::Refusals& refused = capabilities_.refused;
  for (const Output& o : outputs) {
    switch (o.target) {
      case Output::ToEngine:
        if (refused.Refused(o.command.kind)) {
          config_.io.log.Line("not sent, the engine refused it before: " + o.command.text,
                              core::TagEngineNote);
          break;
        }
        config_.io.engine.Send(o.command.text);
        break;
      case Output::ToGui:
        config_.io.gui.Send(o.text);
        break;
      case Output::PonderMode:
        config_.SendPonderMode();
        break;
      case Output::ToLog:
        config_.io.log.Line(o.text, core::TagAdapter);
        break;
    }
  }
}

}  // namespace search
