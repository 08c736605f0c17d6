/*
 * Plays a chess engine that speaks the xboard protocol on standard output and misbehaves at random
 * rates drawn from a seed. One loop drives everything: it writes replies that are due, fires the
 * timed work (death, move, thinking line, unasked output, exit), then waits for input until the
 * nearest deadline. Commands change the board and the mode flags, and a search is only a set of
 * times after which a random move or line is made up. All output goes through one ordered queue,
 * so delayed replies never overtake each other. The run ends by leaving the process, not by
 * returning.
 */
#include "chaos_engine.h"

#include <algorithm>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "chess/board.h"
#include "chess/move.h"
#include "chess/move_generator.h"
#include "fake_os.h"
#include "seeded_random.h"

namespace fake {
namespace {

// The temper a seed gives: what the engine announces and how often it misbehaves. Rates are
// chances per occasion (a move, a thinking line, a command, a spontaneous event).
struct Temper {
  bool announces = true;  // answers "protover 2" with features
  bool doneZeroFirst = false;
  int featureLines = 1;
  // These flags only feed the feature announcement; command handling does not consult them. A seed
  // with usermove=0 still takes "usermove e2e4", and one with ping=0 still answers a ping. The san
  // flag is likewise drawn apart from notation, so the announcement and the real spelling may
  // disagree.
  bool san = false, usermove = false, setboard = true, ping = false, analyze = true;
  bool colors = true, time = true;
  int notation = 0;  // 0 coordinates, 1 SAN, 2 long algebraic, 3 any of them
  double illegalMove = 0, lateMove = 0, ignoreQuestion = 0, badPv = 0, oldMoveForm = 0;
  double slowAnswer = 0;  // a reply held back for a long while
  // Covers both the quit command and, where the io allows it, the end of input.
  bool ignoresQuit = false;
  bool pondersAlone = false;
  long long deathAt = -1;  // ms after start; -1 immortal
  int eventGapMs = 200;    // mean gap between spontaneous events
  int thinkScaleMs = 60;   // typical thinking time
};

// One queued output line: due is a MonotonicMs time, and text has no newline because Flush adds
// it.
struct Pending {
  long long due;
  std::string text;
};

// Holds the whole engine state in one thread. Randomness comes from the private base, so each draw
// shifts the ones after it: adding, removing or reordering a Chance or Range call changes what
// existing seeds do.
class ChaosEngine : private SeededRandom {
 public:
  ChaosEngine(std::uint64_t seed, const ChaosIo& io) : SeededRandom(seed), io_(io) {
    start_ = MonotonicMs();
    // Must come before Gap, which reads the event gap chosen here.
    MakeTemper();
    board_.ReadFen(chess::StartFen);
    nextEvent_ = start_ + Gap();
  }

  [[noreturn]] void Run() {
    for (;;) {
      const long long now = MonotonicMs();
      Flush(now);
      // Work is checked against the one reading of the clock taken at the top of the round. Death
      // comes before the move, so an engine whose time is up does not play a move due in the same
      // round.
      if (temper_.deathAt >= 0 && now - start_ >= temper_.deathAt) Die();
      if (thinking_ && now >= moveDue_) EmitMove();
      if ((thinking_ || analysing_ || pondering_) && now >= nextThinking_) EmitThinking();
      if (now >= nextEvent_) Spontaneous();
      if (quitAt_ >= 0 && now >= quitAt_) ExitNow(0);

      // The wait must end at the earliest pending time, so each kind of timed work checked above
      // needs its line here too; without it the work would wait for the next input or some other
      // deadline. The queue's front is enough, since due times in it never decrease.
      long long deadline = nextEvent_;
      if (!outbox_.empty()) deadline = std::min(deadline, outbox_.front().due);
      if (thinking_) deadline = std::min(deadline, moveDue_);
      if (thinking_ || analysing_ || pondering_) deadline = std::min(deadline, nextThinking_);
      if (temper_.deathAt >= 0) deadline = std::min(deadline, start_ + temper_.deathAt);
      if (quitAt_ >= 0) deadline = std::min(deadline, quitAt_);
      std::optional<std::string> line;
      // A false return means no line came, so the loop goes round for the timed work. A true
      // return with no line in it means the input has ended. The now + 1 keeps an already passed
      // deadline from asking for a wait in the past.
      if (!io_.next(line, std::max(deadline, now + 1))) continue;
      if (!line) {
        EndOfInput();
      } else {
        Handle(*line);
      }
    }
  }

 private:
  void MakeTemper() {
    Temper& t = temper_;
    t.announces = !Chance(0.05);
    t.doneZeroFirst = Chance(0.6);
    t.featureLines = static_cast<int>(Range(1, 4));
    t.san = Chance(0.3);
    t.usermove = Chance(0.4);
    t.setboard = !Chance(0.3);
    t.ping = Chance(0.5);
    t.analyze = !Chance(0.2);
    t.colors = !Chance(0.3);
    t.time = !Chance(0.1);
    t.notation = static_cast<int>(Range(0, 3));
    // Most engines mostly behave: the rates are small, and a few seeds get a wild temper.
    const double wild = Chance(0.2) ? 4.0 : 1.0;
    // With the wild factor of 4 these become 0.08 for illegal moves, 0.4 for late moves, 0.2 for
    // bad variations and 0.04 for slow answers.
    t.illegalMove = 0.02 * wild;
    t.lateMove = 0.1 * wild;
    // A quarter of the seeds ignore "?" altogether, the others one time in ten.
    t.ignoreQuestion = Chance(0.25) ? 1.0 : 0.1;
    t.badPv = 0.05 * wild;
    t.oldMoveForm = Chance(0.2) ? 0.5 : 0.0;
    t.slowAnswer = 0.01 * wild;
    t.ignoresQuit = Chance(0.15);
    t.pondersAlone = Chance(0.4);
    if (Chance(0.3)) t.deathAt = Range(300, 40000);
    // Dividing makes wild engines chattier: a draw of 40 gives a gap of 10 ms instead of 40.
    t.eventGapMs = static_cast<int>(static_cast<double>(Range(40, 600)) / wild);
    t.thinkScaleMs = static_cast<int>(Range(5, 150));
  }

  // For a setting of 200 the next event comes between 50 and 400 ms later; the smallest setting,
  // 10, gives 2 to 20 ms.
  long long Gap() { return Range(temper_.eventGapMs / 4, temper_.eventGapMs * 2); }

  // Replies keep their order; a delay holds back the reply and all that follow it.
  void Say(const std::string& text, long long delay = 0) {
    long long due = MonotonicMs() + delay;
    // Raising the due time to that of the last queued line keeps the queue sorted. If one reply is
    // due at 3000 and another is said at 10 with no delay, the second is also due at 3000. Flush
    // and the deadline in Run rely on this order, as they look only at the front.
    if (!outbox_.empty()) due = std::max(due, outbox_.back().due);
    outbox_.push_back({due, text});
    // Writes at once whatever is already due, so an undelayed reply with nothing held before it
    // does not wait for the next round of Run.
    Flush(MonotonicMs());
  }
  long long ReplyDelay() {
    if (Chance(temper_.slowAnswer)) return Range(500, 3000);
    return Chance(0.7) ? 0 : Range(1, 30);
  }
  void Flush(long long now) {
    while (!outbox_.empty() && outbox_.front().due <= now) {
      WriteStream(1, outbox_.front().text + "\n");
      outbox_.pop_front();
    }
  }

  [[noreturn]] void Die() {
    // Delays given to Say are at most 3000 ms, so a time this far ahead empties the queue: held
    // replies still go out before the process ends. The quit command does the same.
    Flush(MonotonicMs() + 100000);
    io_.note("chaos dies");
    ExitNow(Chance(0.5) ? 1 : 0);
  }

  void EndOfInput() {
    // Hanging on needs both the io's leave and a temper that ignores quit. Otherwise quitAt_ is
    // set and Run leaves the process once that time is reached.
    if (io_.mayIgnoreEof && temper_.ignoresQuit) {
      io_.note("chaos ignores the end of input");
      quitAt_ = -1;
      // Only a hard termination ends it now: wait for nothing but our own events.
      for (;;) {
        std::optional<std::string> none;
        io_.next(none, MonotonicMs() + 60000);
      }
    }
    quitAt_ = MonotonicMs() + Range(0, 200);
  }

  // --- chess ---

  std::vector<chess::Move> Legal(const chess::Board& position) {
    // Works on a copy, so callers can pass board_ itself and keep it unchanged. An empty result
    // means mate or stalemate, and callers must check for it before using Pick.
    chess::Board board = position;
    chess::MoveGenerator generator;
    chess::MoveList list;
    generator.GenerateLegal(board, list);
    std::vector<chess::Move> moves;
    for (int i = 0; i < list.count; ++i) moves.push_back(list.moves[i]);
    return moves;
  }

  bool InCheck(const chess::Board& position) {
    chess::Board board = position;
    chess::MoveGenerator generator;
    return generator.InCheck(board, board.sideToMove);
  }

  std::string Coordinates(const chess::Move& move) {
    char buffer[chess::CoordinateBufferSize];
    return chess::MoveToCoordinates(move, buffer);
  }

  // A legal move in one of the spellings engines use.
  std::string Spell(const chess::Board& position, const chess::Move& move, int notation) {
    // Drawn afresh on each call, so with notation 3 a single variation can mix spellings.
    if (notation == 3) notation = static_cast<int>(Range(0, 2));
    chess::Move copy = move;
    char buffer[chess::MoveTextBufferSize];
    switch (notation) {
      case 1:
        return position.WriteMove(copy, buffer, Chance(0.8) ? 1 : 0);
      case 2: {
        // Phalanx's long algebraic: Ng1-f3, e7xd6, e7-e8Q.
        std::string text;
        // The piece is read from its starting square, so position must be the board before the
        // move is played.
        const char letter = chess::PieceLetter(position.squares[move.from]);
        if (letter != ' ') text += letter;
        const std::string c = Coordinates(move);
        text += c.substr(0, 2);
        text += (move.flags & chess::Capture) ? 'x' : '-';
        text += c.substr(2, 2);
        // Only a promotion has a fifth character in coordinates: "e7e8q" gives 'q', raised here to
        // 'Q'.
        if (c.size() > 4) text += static_cast<char>(c[4] - 'a' + 'A');
        return text;
      }
      default:
        return Coordinates(move);
    }
  }

  // Makes up a doubtful move text: a legal move for the other side, two random squares, or an
  // entry of the fixed list. Nothing checks the result against the position, so it can happen to
  // be legal, as e1g1 is when White may castle short. If the other side has no moves, the first
  // choice falls through to the next ones.
  std::string IllegalMoveText(const chess::Board& position) {
    static const std::vector<std::string> oddities = {"e2e5",  "e1g1",  "O-O-O", "0000", "Ke8",
                                                      "a7a8q", "Nf3??", "h9h10", "e4e4", "@@@@",
                                                      "",      "Qxf7#", "e7e8k", "move", "a1a1"};
    if (Chance(0.3)) {
      // A move of the side not to move, or one from before the last move.
      chess::Board other = position;
      other.sideToMove = other.sideToMove == chess::White ? chess::Black : chess::White;
      std::vector<chess::Move> moves = Legal(other);
      if (!moves.empty()) return Coordinates(Pick(moves));
    }
    if (Chance(0.3)) {
      std::string text;
      text += static_cast<char>('a' + Range(0, 7));
      text += static_cast<char>('1' + Range(0, 7));
      text += static_cast<char>('a' + Range(0, 7));
      text += static_cast<char>('1' + Range(0, 7));
      return text;
    }
    return Pick(oddities);
  }

  // --- commands ---

  void Handle(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    // Edit mode has to be tested first because its words mean something else outside it: "." ends
    // editing here but asks for search status otherwise. Until that "." arrives every line goes to
    // Edit, even "quit".
    if (editing_) {
      Edit(words);
      return;
    }
    if (words.empty()) return;
    const std::string& command = words[0];
    const std::string arg = words.size() > 1 ? words[1] : "";
    if (command == "protover") {
      if (temper_.announces) AnnounceFeatures();
    } else if (command == "new") {
      board_.ReadFen(chess::StartFen);
      history_.clear();
      force_ = analysing_ = gameOver_ = false;
      engineSide_ = chess::Black;
      // Abort takes a late move from thinkBoard_, not board_, so such a move still belongs to the
      // old game although the board has just been reset.
      Abort();
    } else if (command == "force") {
      force_ = true;
      Abort();
    } else if (command == "go") {
      force_ = false;
      // The engine takes the side to move and thinks at once, whereas "playother" takes the side
      // not to move and waits for the opponent's move.
      engineSide_ = board_.sideToMove;
      StartThinking();
    } else if (command == "playother") {
      force_ = false;
      engineSide_ = board_.sideToMove == chess::White ? chess::Black : chess::White;
    } else if (command == "setboard") {
      board_.ReadFen(line.substr(line.find("setboard") + 8).c_str());
      history_.clear();
      Abort();
    } else if (command == "edit") {
      editing_ = true;
      editColour_ = chess::White;
    } else if (command == "undo" || command == "remove") {
      // Each history entry is the position before one move, so "undo" steps back one move and
      // "remove" two. With fewer entries it stops at the oldest.
      for (int i = command == "undo" ? 1 : 2; i > 0 && !history_.empty(); --i) {
        board_ = history_.back();
        history_.pop_back();
      }
      Abort();
    } else if (command == "?") {
      // The search is not ended here; its move is only made due within 20 ms, and Run then emits
      // it as usual.
      if (thinking_ && !Chance(temper_.ignoreQuestion)) moveDue_ = MonotonicMs() + Range(0, 20);
      if (!thinking_ && Chance(0.3)) Say("Error (unknown command): ?");
    } else if (command == ".") {
      if (thinking_ || analysing_)
        Say(StatusLine(), ReplyDelay());
      else if (Chance(0.3))
        Say("Error (unknown command): .");
    } else if (command == "analyze") {
      analysing_ = true;
      force_ = true;
      // Abort must come before thinkBoard_ is replaced, or a late move would be drawn from the
      // analysed position instead of the abandoned search.
      Abort();
      thinkBoard_ = board_;
      thinkStart_ = MonotonicMs();
      depth_ = 1;
      nextThinking_ = MonotonicMs() + Range(1, 20);
    } else if (command == "exit") {
      // force_ stays set from "analyze", so the engine does not answer moves by itself until "go",
      // "playother" or "new".
      analysing_ = false;
      if (Chance(0.2)) Say("Iteration aborted");
    } else if (command == "ping") {
      Say("pong " + arg, ReplyDelay());
    } else if (command == "result") {
      gameOver_ = true;
      Abort();
    } else if (command == "hard") {
      ponderOn_ = true;
    } else if (command == "easy") {
      ponderOn_ = false;
      pondering_ = false;
    } else if (command == "hint") {
      std::vector<chess::Move> moves = Legal(board_);
      if (!moves.empty()) Say("Hint: " + Spell(board_, Pick(moves), temper_.notation));
    } else if (command == "quit") {
      if (temper_.ignoresQuit) {
        io_.note("chaos ignores quit");
      } else {
        Flush(MonotonicMs() + 100000);
        ExitNow(0);
      }
    } else if (command == "usermove") {
      MoveIn(arg);
    } else if (IsQuietCommand(command)) {
      // Time control, thinking output, pondering and the like: nothing to do.
    } else if (!board_.ReadMove(command.c_str()).IsEmpty()) {
      // A bare move is taken whether or not usermove was announced. It is tried after the known
      // command words, so those win over a reading as a move.
      MoveIn(command);
    } else if (Chance(0.5)) {
      Say((Chance(0.5) ? "Error (unknown command): " : "Illegal move: ") + line, ReplyDelay());
    }
  }

  static bool IsQuietCommand(const std::string& command) {
    static const char* const quiet[] = {"xboard",   "accepted", "rejected", "level", "time",
                                        "otim",     "sd",       "st",       "post",  "nopost",
                                        "computer", "random",   "memory",   "cores", "white",
                                        "black",    "name",     "ics",      "bk",    "option"};
    for (const char* word : quiet)
      if (command == word) return true;
    return false;
  }

  void AnnounceFeatures() {
    std::vector<std::string> features = {"san=" + std::string(temper_.san ? "1" : "0"),
                                         "usermove=" + std::string(temper_.usermove ? "1" : "0"),
                                         "setboard=" + std::string(temper_.setboard ? "1" : "0"),
                                         "ping=" + std::string(temper_.ping ? "1" : "0"),
                                         "analyze=" + std::string(temper_.analyze ? "1" : "0"),
                                         "colors=" + std::string(temper_.colors ? "1" : "0"),
                                         "time=" + std::string(temper_.time ? "1" : "0"),
                                         "myname=\"Chaos " + std::to_string(Range(1, 99)) + "\"",
                                         "variants=\"normal,wildcastle\"",
                                         "sigint=0",
                                         "reuse=1",
                                         "option=\"Style -combo Solid /// Risky\"",
                                         "unknownfeature=7"};
    Shuffle(features);
    long long delay = ReplyDelay();
    // When this line is sent, its delay also holds back the feature lines, because the queue keeps
    // its order. Without it the drawn delay goes unused.
    if (temper_.doneZeroFirst) Say("feature done=0", delay);
    // Rounds up so that no feature is left over: 13 features on 4 lines give (13 + 3) / 4 = 4 per
    // line, sent as 4, 4, 4 and 1.
    const std::size_t perLine =
        (features.size() + static_cast<std::size_t>(temper_.featureLines) - 1) /
        static_cast<std::size_t>(temper_.featureLines);
    for (std::size_t i = 0; i < features.size(); i += perLine) {
      std::string text = "feature";
      for (std::size_t k = i; k < std::min(features.size(), i + perLine); ++k)
        text += " " + features[k];
      // done=1 may come early, with more features after it.
      if (i + perLine >= features.size() || Chance(0.1)) text += " done=1";
      Say(text, Range(0, 80));
    }
  }

  void Edit(const std::vector<std::string>& words) {
    if (words.empty()) return;
    const std::string& w = words[0];
    if (w == ".") {
      editing_ = false;
      // The edit words cannot state en passant or castling, so the first is cleared and the second
      // is derived from kings and rooks on their home squares. Older positions are dropped because
      // undo must not step back across an edit.
      board_.epSquare = chess::NoSquare;
      board_.castling = HomeRights(board_);
      history_.clear();
    } else if (w == "#") {
      for (int square = 0; square < 128; ++square) board_.squares[square] = chess::Empty;
    } else if (w == "c") {
      editColour_ = editColour_ == chess::White ? chess::Black : chess::White;
    } else if (w.size() == 3 && std::string("PNBRQK").find(w[0]) != std::string::npos &&
               w[1] >= 'a' && w[1] <= 'h' && w[2] >= '1' && w[2] <= '8') {
      // The place in "PNBRQK" plus one is the piece type, pawn 1 to king 6, and has to match the
      // numbering PieceOf expects.
      const int type = static_cast<int>(std::string("PNBRQK").find(w[0])) + 1;
      // Squares are numbered 16 to a rank: e4 is 3 * 16 + 4 = 52.
      board_.squares[(w[2] - '1') * 16 + (w[1] - 'a')] = chess::PieceOf(type, editColour_);
    }
  }

  // Uses the same numbering: 0, 4 and 7 are a1, e1 and h1, while 112, 116 and 119 are a8, e8 and
  // h8. A right is given when king and rook both stand at home.
  static std::int32_t HomeRights(const chess::Board& b) {
    std::int32_t rights = 0;
    if (b.squares[4] == chess::WhiteKing) {
      if (b.squares[7] == chess::WhiteRook) rights |= chess::CastleWK;
      if (b.squares[0] == chess::WhiteRook) rights |= chess::CastleWQ;
    }
    if (b.squares[116] == chess::BlackKing) {
      if (b.squares[119] == chess::BlackRook) rights |= chess::CastleBK;
      if (b.squares[112] == chess::BlackRook) rights |= chess::CastleBQ;
    }
    return rights;
  }

  void MoveIn(const std::string& text) {
    chess::Move move = board_.ReadMove(text.c_str());
    if (move.IsEmpty()) {
      Say("Illegal move: " + text, ReplyDelay());
      return;
    }
    // Saved before the move is played, since undo restores this very position.
    history_.push_back(board_);
    board_.PlayMove(move);
    pondering_ = false;
    Abort();
    // In analysis the new position is taken over and thinking lines go on; no move of the engine's
    // own follows.
    if (analysing_) {
      thinkBoard_ = board_;
      depth_ = 1;
      return;
    }
    if (!force_ && !gameOver_ && board_.sideToMove == engineSide_) StartThinking();
  }

  void StartThinking() {
    pondering_ = false;
    thinking_ = true;
    thinkBoard_ = board_;
    thinkStart_ = MonotonicMs();
    depth_ = 1;
    // Later draws replace earlier ones. With a scale of 60 a think usually takes up to 60 ms, one
    // time in five 60 to 480 ms, and now and then 1000 to 2500 ms whatever the scale.
    long long think = Range(0, temper_.thinkScaleMs);
    if (Chance(0.2)) think = Range(temper_.thinkScaleMs, 8 * temper_.thinkScaleMs);
    if (Chance(0.03)) think = Range(1000, 2500);
    moveDue_ = thinkStart_ + think;
    nextThinking_ = thinkStart_ + Range(0, 10);
  }

  // The search is called off; now and then its move still comes, late.
  void Abort() {
    if (thinking_ && Chance(temper_.lateMove)) {
      // Drawn from the position the search began on, so by the time it arrives the move may not
      // fit the current board. It is only sent: board_ and history_ stay as they are.
      std::vector<chess::Move> moves = Legal(thinkBoard_);
      if (!moves.empty())
        Say("move " + Spell(thinkBoard_, Pick(moves), temper_.notation), Range(0, 300));
    }
    thinking_ = false;
  }

  void EmitMove() {
    thinking_ = false;
    std::vector<chess::Move> moves = Legal(board_);
    if (moves.empty()) {
      // Mate or stalemate on the move: engines say so, resign, or keep quiet.
      if (Chance(0.7)) {
        if (InCheck(board_))
          Say(board_.sideToMove == chess::White ? "0-1 {Black mates}" : "1-0 {White mates}");
        else
          Say("1/2-1/2 {Stalemate}");
      } else if (Chance(0.5)) {
        Say("resign");
      }
      gameOver_ = true;
      return;
    }
    // The text is sent without touching board_ or history_, so in the engine's own view it is
    // still on move, and it does not think again until a command starts it.
    if (Chance(temper_.illegalMove)) {
      Say("move " + IllegalMoveText(board_));
      return;
    }
    // Usually plays the first move of the last variation shown while thinking, as a real engine
    // would. Abort does not clear pvFirst_, so it can stem from another position; if PlayMove
    // refuses it, a legal move is picked instead.
    const chess::Move move = pvFirst_.IsEmpty() || Chance(0.3) ? Pick(moves) : pvFirst_;
    chess::Move played = move;
    chess::Board before = board_;
    if (!board_.PlayMove(played)) {
      played = Pick(moves);
      board_.PlayMove(played);
    }
    history_.push_back(before);
    const std::string text = Spell(before, played, temper_.notation);
    if (Chance(temper_.oldMoveForm)) {
      // The count already includes the move just played: with two entries, White's move and the
      // engine's reply, (2 + 1) / 2 gives "1. ... e5". It starts again after "setboard" or an
      // edit, which clear the history.
      const int number = static_cast<int>(history_.size() + 1) / 2;
      Say(std::to_string(number) + ". ... " + text);
      if (Chance(0.5)) Say("My move is : " + text);
    } else {
      Say("move " + text);
    }
    pvFirst_.Clear();
    if (Legal(board_).empty() && InCheck(board_) && Chance(0.8))
      Say(board_.sideToMove == chess::White ? "0-1 {Black mates}" : "1-0 {White mates}");
    if (ponderOn_ && temper_.pondersAlone) {
      pondering_ = true;
      // The opponent is on move here, so the lines shown are guesses at the reply. Pondering ends
      // with the next accepted move, with "easy" or when a new search starts.
      thinkBoard_ = board_;
      depth_ = 1;
      nextThinking_ = MonotonicMs() + Range(0, 20);
      if (Chance(0.3)) {
        std::vector<chess::Move> replies = Legal(board_);
        if (!replies.empty()) Say("Hint: " + Spell(board_, Pick(replies), temper_.notation));
      }
    }
  }

  // A variation of legal moves from position, spelled as the temper says, with move numbers
  // and marks now and then.
  std::string Variation(const chess::Board& position, int length, chess::Move* first) {
    chess::Board board = position;
    std::string text;
    const bool numbers = Chance(0.2);
    for (int i = 0; i < length; ++i) {
      std::vector<chess::Move> moves = Legal(board);
      if (moves.empty()) break;
      chess::Move move = Pick(moves);
      // Hands the opening move back to the caller; it stays empty if the position has no legal
      // moves.
      if (i == 0 && first != nullptr) *first = move;
      // Numbers count from the start of the variation, not of the game. With White first, i = 0
      // and 2 give 1 and 2; with Black first, i = 1 and 3 do.
      if (numbers && board.sideToMove == chess::White) text += std::to_string(i / 2 + 1) + ". ";
      text += Spell(board, move, temper_.notation) + " ";
      if (Chance(0.05)) text += Pick(std::vector<std::string>{"!", "(+)", "<O-O>", "?!"}) + " ";
      board.PlayMove(move);
    }
    return text;
  }

  std::string BadVariation() {
    std::string text;
    for (long long i = Range(1, 8); i > 0; --i) {
      chess::Board any;
      any.ReadFen(chess::StartFen);
      // Mixes texts made for the searched position with texts made for the starting position.
      text += IllegalMoveText(Chance(0.5) ? thinkBoard_ : any) + " ";
    }
    return text;
  }

  std::string Number() {
    // Twenty digits do not fit in 64 bits, which is why the number is built as text. The ordinary
    // range also goes past a signed 32-bit value.
    if (Chance(0.02)) return "99999999999999999999";
    if (Chance(0.02)) return "-" + std::to_string(Range(1, 99999999));
    return std::to_string(Range(0, 4000000000LL));
  }

  // Builds a line of ply, score, time in hundredths of a second, nodes and variation, with odd
  // values now and then: 1230 ms shows as 123, and depth 12 may show as 12000. It also has a side
  // effect: during a search the first move of a good variation is kept in pvFirst_ for EmitMove.
  std::string ThinkingLine(bool longVariation) {
    const long long cs = (MonotonicMs() - thinkStart_) / 10;
    std::string score = std::to_string(Range(-300, 300));
    if (Chance(0.05)) score = Pick(std::vector<std::string>{"100001", "29999", "-99999", "9999"});
    if (Chance(0.02)) score = "+" + std::to_string(Range(0, 50));
    std::string ply = std::to_string(depth_);
    if (Chance(0.03)) ply = std::to_string(depth_ * 1000);
    if (Chance(0.03)) ply += ".";
    const std::string nodes = Chance(0.1) ? Number() : std::to_string(depth_ * Range(100, 90000));
    std::string line =
        Chance(0.3) ? " " + ply + "     " + score + "        " : ply + " " + score + " ";
    line += std::to_string(cs) + " " + nodes + " ";
    if (Chance(temper_.badPv)) {
      line += BadVariation();
    } else {
      chess::Move first;
      line += Variation(
          thinkBoard_,
          longVariation ? static_cast<int>(Range(100, 400)) : static_cast<int>(Range(1, 10)),
          &first);
      if (thinking_ && !first.IsEmpty()) pvFirst_ = first;
    }
    return line;
  }

  void EmitThinking() {
    // Depth never falls during a search and stops growing at 60.
    if (Chance(0.7) && depth_ < 60) ++depth_;
    Say(ThinkingLine(false));
    nextThinking_ = MonotonicMs() + Range(1, 40);
  }

  std::string StatusLine() {
    std::vector<chess::Move> moves = Legal(thinkBoard_);
    std::string line = "stat01: " + std::to_string((MonotonicMs() - thinkStart_) / 10) + " " +
                       Number() + " " + std::to_string(depth_);
    // The line may end after the depth or after the move counts, so a reader meets shorter forms
    // too. The second early return also keeps Pick from an empty list.
    if (Chance(0.1)) return line;
    const long long total = static_cast<long long>(moves.size());
    line += " " + std::to_string(Range(0, total)) + " " + std::to_string(total);
    if (Chance(0.1) || moves.empty()) return line;
    line += " " + (Chance(temper_.badPv) ? IllegalMoveText(thinkBoard_)
                                         : Spell(thinkBoard_, Pick(moves), temper_.notation));
    return line;
  }

  std::string Garbage(long long length) {
    std::string text;
    for (long long i = 0; i < length; ++i) {
      char c = static_cast<char>(Next() & 0xff);
      // A newline would cut the text into two output lines. Nine in ten become spaces, so a long
      // text still breaks in two now and then.
      if (c == '\n' && Chance(0.9)) c = ' ';
      text += c;
    }
    return text;
  }

  // What the engine does unasked.
  void Spontaneous() {
    // The next event is set first, so whatever is sent below cannot stop the series. The kind is a
    // percentage: below 15 is short garbage, 15 to 19 a very long line, and 64 upwards one of the
    // fixed oddities. Results, moves and features sent here are only text: they change neither the
    // board nor gameOver_ nor the temper.
    nextEvent_ = MonotonicMs() + Gap();
    const long long kind = Range(0, 99);
    if (kind < 15) {
      Say(Garbage(Range(1, 120)));
    } else if (kind < 20) {
      Say(Chance(0.5) ? Garbage(Range(5000, 70000)) : ThinkingLine(true));
    } else if (kind < 35) {
      Say(ThinkingLine(false));
    } else if (kind < 42) {
      std::vector<chess::Move> moves = Legal(board_);
      if (!moves.empty()) Say("Hint: " + Spell(board_, Pick(moves), temper_.notation));
    } else if (kind < 47) {
      Say(Pick(std::vector<std::string>{"1-0 {White mates}", "0-1 {Black mates}", "resign",
                                        "1/2-1/2 {Draw by repetition}", "resign now", "1-0",
                                        "0-1 {White resigns}"}));
    } else if (kind < 52) {
      std::vector<chess::Move> moves = Legal(board_);
      Say("move " + (moves.empty() || Chance(0.5) ? IllegalMoveText(board_)
                                                  : Spell(board_, Pick(moves), temper_.notation)));
    } else if (kind < 55) {
      Say("Illegal move: " + IllegalMoveText(board_));
    } else if (kind < 58) {
      Say("feature " + Pick(std::vector<std::string>{"done=1", "done=0", "san=1", "ping=1",
                                                     "myname=\"Renamed\"", "setboard=0"}));
    } else if (kind < 62) {
      Say("pong " + std::to_string(Range(0, 20)));
    } else if (kind < 64) {
      Say("stat01: " + Garbage(Range(0, 40)));
    } else {
      Say(Pick(std::vector<std::string>{"tellics say hello", "# searching", "telluser hi",
                                        "Error (unknown command): x", "12. ... ", "1. ...",
                                        "MOVE e2e4", "Move e2e4", "   ", "\t", "0 0 0 0"}));
    }
  }

  // Kept by reference, so the caller's object must live as long as the engine runs.
  const ChaosIo& io_;
  Temper temper_;
  long long start_ = 0;
  // board_ is the game as the engine sees it; thinkBoard_ is the position its search output is
  // about, and stays behind when board_ changes until a new search, analysis or pondering begins.
  chess::Board board_, thinkBoard_;
  std::vector<chess::Board> history_;
  std::deque<Pending> outbox_;
  bool force_ = false, analysing_ = false, thinking_ = false, pondering_ = false;
  // gameOver_ stops automatic replies to moves and is cleared only by "new"; "go" starts a search
  // regardless.
  bool gameOver_ = false, editing_ = false, ponderOn_ = true;
  int engineSide_ = chess::Black, editColour_ = chess::White;
  long long moveDue_ = 0, nextThinking_ = 0, nextEvent_ = 0, thinkStart_ = 0, quitAt_ = -1;
  long long depth_ = 1;
  chess::Move pvFirst_;
};

}  // namespace

// Does not return, because Run leaves only by ending the process.
void RunChaosEngine(std::uint64_t seed, const ChaosIo& io) {
  ChaosEngine engine(seed, io);
  engine.Run();
}

}  // namespace fake
