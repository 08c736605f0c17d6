#include "engine/thinking.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

#include "config/settings.h"
#include "engine/engine_link.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "search/search_state.h"
#include "xboard/commands.h"

namespace engine {

namespace {

using search::SearchState;

constexpr std::int64_t Max64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t Min64 = std::numeric_limits<std::int64_t>::min();

bool IsWhiteSpace(char c) {
  return platform::IsWhiteSpace(c);
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Walks the words of a line in order without copying them (thinking lines come by thousands).
class WordCursor {
 public:
  explicit WordCursor(std::string_view text) : rest(text) {}
  // The next word, or empty at the end.
  std::string_view Next() {
    std::size_t begin = 0;
    while (begin < rest.size() && IsWhiteSpace(rest[begin])) ++begin;
    std::size_t end = begin;
    while (end < rest.size() && !IsWhiteSpace(rest[end])) ++end;
    std::string_view word = rest.substr(begin, end - begin);
    rest.remove_prefix(end);
    return word;
  }
  // What the cursor has not read yet.
  std::string_view Rest() const { return rest; }

 private:
  std::string_view rest;
};

// ReadMove wants a terminated text and looks at no more than its first 18 bytes, so a copy of
// up to 20 bytes reads the same as the whole word.
chess::Move ReadWord(const chess::Board& board, std::string_view word) {
  char text[21];
  std::size_t length = word.size() < 20 ? word.size() : 20;
  std::memcpy(text, word.data(), length);
  text[length] = '\0';
  return board.ReadMove(text);
}

void AppendNumber(std::string& out, std::int64_t value) {
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

// In the GUI's coordinates of board's rules (castling as Chess960 writes it, or standard chess).
void AppendMove(std::string& out, const chess::Board& board, const chess::Move& move) {
  char buffer[chess::CoordinateBufferSize];
  out.append(board.WriteCoordinates(move, buffer));
}

std::int64_t Times10(std::int64_t value) {
  if (value > Max64 / 10) return Max64;
  if (value < Min64 / 10) return Min64;
  return value * 10;
}

std::int64_t Negate(std::int64_t value) {
  return value == Min64 ? Max64 : -value;
}

std::int64_t Difference(std::int64_t a, std::int64_t b) {
  if (b < 0 && a > Max64 + b) return Max64;
  if (b > 0 && a < Min64 + b) return Min64;
  return a - b;
}

std::int64_t Depth(std::string_view word) {
  std::int64_t depth = platform::ReadInt64(word);
  return depth > 999 ? depth / 1000 : depth;
}

bool DepthLimitPassed(const ThinkingContext& context, std::int64_t depth) {
  return context.depthLimit > 0 && context.searchState == SearchState::Thinking &&
         depth > context.depthLimit;
}

std::int32_t Opponent(std::int32_t side) {
  return side == chess::White ? chess::Black : chess::White;
}

// Move numbers ("5.", "..."), marks ("!", "(+)") and the like hold no letter; a move always does.
bool MayBeMove(std::string_view word) {
  for (char c : word)
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return false;
}

bool InParentheses(std::string_view word) {
  return word.size() >= 2 && word.front() == '(' && word.back() == ')';
}

// " nps N" when the time tells a speed: a time of 0 would make one up.
void AppendSpeed(std::string& out, std::int64_t nodes, std::int64_t ms) {
  const std::int64_t nps = NodesPerSecond(nodes, ms);
  if (nps < 0) return;
  out.append(" nps ");
  AppendNumber(out, nps);
}

// The score as the GUI sees it: a mate when the MateScore rule says the number is one.
void AppendScore(std::string& out, std::int64_t score, const config::MateScoreRule& mateScore) {
  const config::UciScore shown = config::ConvertScore(score, mateScore);
  out.append(shown.mate ? " score mate " : " score cp ");
  AppendNumber(out, shown.value);
}

// The words of words the memo read the same way from the same start, taken from it: out gets
// what they appended, board and the counts move past them. How many there were.
std::size_t ReuseVariation(VariationMemo& memo, WordCursor& words, std::string& out,
                           chess::Board& board, bool started, int& count, chess::Move& first,
                           chess::Move& second) {
  if (!memo.valid || memo.started != started || memo.start.Compare(board) != 0) {
    memo.valid = true;
    memo.start = board;
    memo.started = started;
    memo.steps.clear();
    memo.words.clear();
    memo.text.clear();
    return 0;
  }
  std::size_t reused = 0;
  std::uint32_t wordsAt = 0;
  for (; reused < memo.steps.size(); ++reused) {
    WordCursor probe = words;
    const std::string_view word = probe.Next();
    const VariationMemo::Step& step = memo.steps[reused];
    if (word.empty() || word != std::string_view(memo.words).substr(wordsAt, step.wordsEnd - 1 - wordsAt))
      break;
    words = probe;
    wordsAt = step.wordsEnd;
  }
  memo.steps.resize(reused);
  memo.words.resize(wordsAt);
  if (reused == 0) {
    memo.text.clear();
    return 0;
  }
  const VariationMemo::Step& last = memo.steps.back();
  memo.text.resize(last.textEnd);
  out.append(memo.text);
  board = last.after;
  count = last.count;
  if (count >= 1) first = memo.first;
  if (count >= 2) second = memo.second;
  return reused;
}

// Appends the variation's moves read on board (which they advance) in coordinates; words that
// are no legal move there are skipped. Returns the number of moves; the first two go to first
// and second when they are given. With a memo, only the words that differ from the last
// variation read through it are read.
int AppendVariation(std::string& out, std::string_view variation, chess::Board& board, bool started,
                    chess::Move* first = nullptr, chess::Move* second = nullptr,
                    VariationMemo* memo = nullptr) {
  WordCursor words(variation);
  int count = 0;
  chess::Move firstMove, secondMove;
  const std::size_t textStart = out.size();
  if (memo != nullptr) {
    if (ReuseVariation(*memo, words, out, board, started, count, firstMove, secondMove) > 0)
      started = started || count > 0;
  }
  for (std::string_view word = words.Next(); !word.empty(); word = words.Next()) {
    const std::size_t before = out.size();
    chess::Move move = ReadWord(board, word);
    if (!move.IsEmpty()) {
      ++count;
      if (count == 1) firstMove = move;
      if (count == 2) secondMove = move;
      out.append(started ? " " : " pv ");
      AppendMove(out, board, move);
      board.PlayMove(move);
      started = true;
    }
    if (memo != nullptr && memo->steps.size() < VariationMemo::MaxWords) {
      memo->words.append(word).push_back(' ');
      memo->text.append(out, before, out.size() - before);
      memo->steps.push_back({static_cast<std::uint32_t>(memo->words.size()),
                             static_cast<std::uint32_t>(out.size() - textStart), count, board});
    }
  }
  if (memo != nullptr) {
    memo->first = firstMove;
    memo->second = secondMove;
  }
  if (first != nullptr && count >= 1) *first = firstMove;
  if (second != nullptr && count >= 2) *second = secondMove;
  return count;
}

}  // namespace

PonderLine ReadPonderLine(std::string_view variation, const chess::Board& enginePosition,
                          const chess::Move& hint) {
  PonderLine line;
  line.rest = variation;
  if (!hint.IsEmpty()) {
    line.start = PonderStart::AfterPrediction;
    line.prediction = hint;
    return line;
  }
  WordCursor words(variation);
  std::string_view word = words.Next();
  while (!word.empty() && !MayBeMove(word)) word = words.Next();
  // Sjeng also prints lines without a move; they are scored like its others.
  if (word.empty()) {
    line.start = PonderStart::BeforePrediction;
    line.rest = words.Rest();
    return line;
  }
  const bool inParentheses = InParentheses(word);
  chess::Move move =
      ReadWord(enginePosition, inParentheses ? word.substr(1, word.size() - 2) : word);
  if (move.IsEmpty()) return line;
  line.start = inParentheses ? PonderStart::AfterPrediction : PonderStart::BeforePrediction;
  line.prediction = move;
  line.rest = words.Rest();
  return line;
}

std::int64_t ScoreForGui(std::int64_t printed, std::int32_t scoredFor, std::int32_t engineSide,
                         bool whiteScore) {
  const std::int32_t wanted = whiteScore ? chess::White : engineSide;
  return scoredFor == wanted ? printed : Negate(printed);
}

chess::Move GuiPonderMove(const search::GameRecord& gui, const search::GameRecord& engine) {
  const int count = search::MoveCount(engine);
  if (search::MoveCount(gui) != count + 1 || gui.start.Compare(engine.start) != 0)
    return chess::Move();
  for (int i = 0; i < count; ++i)
    if (!chess::SameMove(gui.moves[i], engine.moves[i])) return chess::Move();
  return gui.moves[count];
}

std::int64_t NodesPerSecond(std::int64_t nodes, std::int64_t ms) {
  if (ms <= 0) return -1;
  // The same double arithmetic as always, so ordinary values give the familiar results.
  double perMs = 1000.0 / static_cast<double>(ms);
  double nps = static_cast<double>(nodes) * perMs;
  if (!(nps > 0.0)) return 0;
  if (nps >= 9223372036854775807.0) return Max64;
  return static_cast<std::int64_t>(nps);
}

void TranslateThinking(std::string_view line, const chess::Board& position,
                       const ThinkingContext& context, ThinkingResult& result,
                       VariationMemo* memo) {
  result.recognised = false;
  result.info.clear();
  result.searchState = SearchState::Idle;
  result.moveNow = false;
  result.pvMoves = 0;
  result.pvFirst.Clear();
  result.pvSecond.Clear();
  result.nodes = 0;
  result.engineScore = 0;
  result.uciScore = config::UciScore();
  WordCursor words(line);
  std::string_view ply = words.Next(), score = words.Next(), time = words.Next(),
                   nodes = words.Next();
  if (nodes.empty() || !IsDigit(ply[0]) ||
      !(IsDigit(score[0]) || score[0] == '-' || score[0] == '+') || !IsDigit(time[0]) ||
      !IsDigit(nodes[0]))
    return;
  result.recognised = true;

  // Thinking nobody asked for: the engine ponders on its own.
  const SearchState state =
      context.searchState == SearchState::Idle ? SearchState::Pondering : context.searchState;
  result.searchState = state;
  ThinkingContext effective = context;
  effective.searchState = state;
  const bool pondering = state == SearchState::Pondering;

  // A pondering engine has moved: the opponent is to move in its position. Its score is for the
  // side to move where its search starts.
  const std::int32_t toMove = position.sideToMove;
  const std::int32_t engineSide = pondering ? Opponent(toMove) : toMove;
  PonderLine ponder;
  std::int32_t scoredFor = engineSide;
  if (pondering) {
    ponder = ReadPonderLine(words.Rest(), position, context.hintMove);
    if (ponder.start == PonderStart::BeforePrediction) scoredFor = toMove;
  }

  std::string& out = result.info;
  out.reserve(64 + line.size());
  std::int64_t depth = Depth(ply);
  out.append("info depth ");
  AppendNumber(out, depth);
  result.moveNow = DepthLimitPassed(effective, depth);
  const std::int64_t printed = platform::ReadInt64(score);
  result.engineScore = scoredFor == engineSide ? printed : Negate(printed);
  result.uciScore = config::ConvertScore(result.engineScore, context.mateScore);
  AppendScore(out, ScoreForGui(printed, scoredFor, engineSide, context.whiteScore),
              context.mateScore);
  std::int64_t ms = Times10(platform::ReadInt64(time));
  out.append(" time ");
  AppendNumber(out, ms);
  std::int64_t count = platform::ReadInt64(nodes);
  result.nodes = count;
  out.append(" nodes ");
  AppendNumber(out, count);
  AppendSpeed(out, count, ms);

  chess::Board board = position;
  if (!pondering) {
    result.pvMoves = std::min(
        AppendVariation(out, words.Rest(), board, false, &result.pvFirst, &result.pvSecond, memo),
        2);
    return;
  }
  // The GUI is shown a variation only from its own position: after the move it ponders on,
  // which that position already holds, so the variation never starts with it.
  if (ponder.start == PonderStart::Unknown || context.guiPonderMove.IsEmpty() ||
      !chess::SameMove(ponder.prediction, context.guiPonderMove))
    return;
  chess::Move prediction = ponder.prediction;
  board.PlayMove(prediction);
  AppendVariation(out, ponder.rest, board, false, nullptr, nullptr, memo);
}

void TranslateStatus(std::string_view line, const chess::Board& position,
                     const ThinkingContext& context, StatusResult& result) {
  result.send = false;
  result.info.clear();
  result.moveNow = false;
  result.nodes = 0;
  WordCursor words(line);
  words.Next();  // "stat01:"
  std::string_view time = words.Next();
  if (time.empty()) return;
  result.send = true;
  std::string& out = result.info;
  out.reserve(96);
  std::int64_t ms = Times10(platform::ReadInt64(time));
  out.append("info time ");
  AppendNumber(out, ms);

  std::string_view nodes = words.Next();
  if (nodes.empty()) return;
  std::int64_t count = platform::ReadInt64(nodes);
  result.nodes = count;
  out.append(" nodes ");
  AppendNumber(out, count);
  AppendSpeed(out, count, ms);

  std::string_view ply = words.Next();
  if (ply.empty()) return;
  std::int64_t depth = Depth(ply);
  out.append(" depth ");
  AppendNumber(out, depth);
  result.moveNow = DepthLimitPassed(context, depth);

  std::string_view left = words.Next(), total = words.Next();
  if (left.empty() || total.empty()) return;
  out.append(" currmovenumber ");
  AppendNumber(out, Difference(platform::ReadInt64(total), platform::ReadInt64(left)));

  std::string_view current = words.Next();
  if (current.empty()) return;
  chess::Move move;
  if (context.searchState == SearchState::Thinking ||
      context.searchState == SearchState::Analysing) {
    move = ReadWord(position, current);
  } else {
    // Pondering: the move is shown on the GUI's position, after the move it ponders on.
    if (context.guiPonderMove.IsEmpty()) return;
    chess::Board board = position;
    chess::Move ponder = context.guiPonderMove;
    board.PlayMove(ponder);
    move = ReadWord(board, current);
  }
  if (move.IsEmpty()) return;
  out.append(" currmove ");
  AppendMove(out, position, move);
  return;
}

namespace {

ThinkingContext ContextFrom(const search::SearchStateRecord& s,
                            const config::SettingsRecord& settings) {
  ThinkingContext context;
  context.searchState = s.searchState;
  context.hintMove = s.hintMove;
  // Only a pondering engine's lines need it (idle turns into pondering on the first line).
  if (s.searchState == SearchState::Idle || s.searchState == SearchState::Pondering)
    context.guiPonderMove = GuiPonderMove(s.guiGame, s.engineGame);
  context.depthLimit = s.depthLimit;
  context.whiteScore = settings.WhiteScore;
  context.mateScore = settings.MateScore;
  return context;
}

}  // namespace

// The limits a line of the running search may reach: its node count, a mate, the depth.
void EngineLink::CheckSearchLimits(bool depthPassed, std::int64_t nodes, bool mate,
                                   std::int64_t mateMoves) {
  search::SearchStateRecord& s = search_.state;
  if (nodes > 0) s.limits.nodeCountSeen = true;
  if (s.searchFinished || s.searchState != search::SearchState::Thinking) return;
  if (s.limits.nodes > 0 && nodes >= s.limits.nodes) {
    search_.EndNow("it reached its node limit");
  } else if (mate && s.limits.mateMoves > 0 && mateMoves > 0 && mateMoves <= s.limits.mateMoves) {
    search_.EndNow("it found the mate");
  } else if (depthPassed) {
    search_.EndNow("it passed its depth");
  }
}

void EngineLink::HandleThinkingLine(std::string_view line) {
  search::SearchStateRecord& s = search_.state;
  ThinkingResult& result = thinking_;
  TranslateThinking(line, EnginePosition(), ContextFrom(s, config_.settings), result,
                    &variationMemo_);
  if (!result.recognised) return;
  s.searchState = result.searchState;
  if (result.pvMoves >= 1) s.pvFirst = result.pvFirst;
  if (result.pvMoves >= 2) s.pvSecond = result.pvSecond;
  // With searchmoves, the best score each listed move has had as the first of a variation.
  search::SearchLimitState& limits = s.limits;
  if (result.pvMoves >= 1 && s.searchState == search::SearchState::Thinking) {
    for (std::size_t i = 0; i < limits.searchMoves.size(); ++i) {
      if (!chess::SameMove(limits.searchMoves[i], result.pvFirst)) continue;
      if (!limits.searchMoveScored[i] || result.engineScore > limits.searchMoveScores[i])
        limits.searchMoveScores[i] = result.engineScore;
      limits.searchMoveScored[i] = true;
    }
  }
  config_.io.gui.Send(result.info);
  if (s.statusPoll == search::StatusPoll::Armed) {
    s.statusPoll = search::StatusPoll::Sending;
    s.limits.statusPollAt = platform::NowMs() + 1000;
  }
  CheckSearchLimits(result.moveNow, result.nodes, result.uciScore.mate, result.uciScore.value);
}

void EngineLink::HandleStatusLine(std::string_view line) {
  StatusResult& result = status_;
  TranslateStatus(line, EnginePosition(), ContextFrom(search_.state, config_.settings), result);
  if (result.send) config_.io.gui.Send(result.info);
  CheckSearchLimits(result.moveNow, result.nodes, false, 0);
}

}  // namespace engine
